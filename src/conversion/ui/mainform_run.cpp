// The conversion run's side of the window: Start and Stop, the locking of the controls, and the
// binding of a run object's reports to the bars, the labels and the task list.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "tasks/intake.h"

#include "tasks/tasklist.h"

#include "conversion/argumentbuilder.h"
#include "conversion/conversionrun.h"
#include "conversion/progressreport.h"
#include "platform/platform.h"
#include "profiles/newinifiles.h"
#include "profiles/profilecatalogue.h"
#include "profiles/ui/valuelisteditor.h"
#include "settings/appglobals.h"
#include "settings/ui/settingform.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

void TMainForm::imgStartClick()
{
    if (Tasks().Count() > 0)
        tbtnStartClick();
}

void TMainForm::imgStopClick()
{
    imgStop->hide();
    imgStart->show();
    tbtnStopClick();
}

void TMainForm::tbtnStartClick()
{
    // The bars and the task statuses are single: a second run cannot start inside the first,
    // nor between two probes of a folder being added.
    if (RunState != 0 || Adding())
        return;
    // Taking the focus commits a value still being edited in the output grid.
    ltvTask->setFocus();
    if (!QFileInfo(edtOutputdir->text()).isDir()) {
        Platform::MessageBox(this,
                             QStringLiteral("The output path does not exist. Please specify "
                                            "another one."),
                             QStringLiteral("Output path does not exist"),
                             Platform::MessageIcon::Information, Platform::MessageButtons::Ok);
        edtOutputdir->setFocus();
        return;
    }
    if (Tasks().Count() == 0)
        return;
    // Without a profile every task would fail the same way.
    if (cmbProfile->currentText().isEmpty()) {
        Platform::MessageBox(this, QStringLiteral("Please choose a profile."),
                             QStringLiteral("No profile"), Platform::MessageIcon::Information,
                             Platform::MessageButtons::Ok);
        return;
    }
    LockControls();
    QString arguments;
    try {
        arguments = ProfileArguments();
    } catch (const EIniFileError &error) {
        // A profile that cannot be read would convert without its settings: say so instead.
        Platform::MessageBox(this, error.message(), QGuiApplication::applicationDisplayName(),
                             Platform::MessageIcon::Error, Platform::MessageButtons::Ok);
        UnlockControls();
        return;
    }
    RunConversion(arguments);
}

void TMainForm::tbtnStopClick()
{
    if (RunState != 1)
        return;
    RunState = 2;
    if (Run)
        Run->Stop();
}

void TMainForm::StopRunForClose()
{
    // Once the run has ended, closing is one of its end actions: nothing left to stop.
    if (Run)
        Run->Stop(RunEnd::Closed);
}

void TMainForm::LockControls()
{
    sbtnStopClick();
    for (QWidget *control : std::initializer_list<QWidget *> {
                 sbtnAddFile, sbtnAddDir, sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions})
        control->setEnabled(false);
    imgStart->hide();
    imgStop->show();
    // The list shows the run; only its commands are locked.
    ltvTask->SetLocked(true);
}

void TMainForm::UnlockControls()
{
    for (QWidget *control : std::initializer_list<QWidget *> {
                 sbtnAddFile, sbtnAddDir, sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions})
        control->setEnabled(true);
    ltvTask->SetLocked(false);
    imgStart->show();
    imgStop->hide();
}

QString TMainForm::ProfileArguments() const
{
    QString arguments;
    BuildProfileArguments(
            ProfilePath(cmbProfile->currentText()),
            [this](int grid, const QString &name) {
                const TValueListEditor *editor = Grid(grid);
                return editor ? editor->Values(name) : QString();
            },
            arguments);
    return arguments;
}

void TMainForm::RunConversion(const QString &profileArguments)
{
    labConvertingFile->clear();
    labElapsed->clear();
    labRemaining->clear();
    labFileCount->clear();
    RunningRows.clear();
    RunProgress(0, 0);
    panBottomCenter->hide();
    panBottomLeft->show();

    RunState = 1;
    ElapsedSeconds = 0;
    RemainingSeconds = 0;
    timerTime->start();

    RunSettings settings;
    settings.encoderPath = Batch().EncoderPath();
    settings.profileArguments = profileArguments;
    settings.outputFolder = edtOutputdir->text();
    settings.profileExt = ProfileExt;
    settings.simultaneous = SettingForm->GeneralPage().simultaneous;
    settings.renameChosen = [] { return SettingForm->rdbRename->isChecked(); };
    settings.probeTimeoutMs = Batch().Intake().CurrentSettings().probeTimeoutMs;
    Run = new TConversionRun(Tasks(), settings, this);
    connect(Run, &TConversionRun::taskStatusChanged, this, &TMainForm::RunTaskStatus);
    connect(Run, &TConversionRun::progressChanged, this, &TMainForm::RunProgress);
    connect(Run, &TConversionRun::convertingChanged, this, &TMainForm::RunConverting);
    connect(Run, &TConversionRun::ended, this, &TMainForm::RunEnded);
    Run->Start();
}

void TMainForm::RunTaskStatus(int row, const QString &status, const QString &hint)
{
    Tasks().SetStatus(row, StatusFromText(status), hint);
    if (status == QLatin1String("Converting"))
        RunningRows.insert(row);
    else
        RunningRows.remove(row);
    // Between two tasks the panel keeps naming the last ones.
    if (!RunningRows.isEmpty())
        labFileCount->setText(FileCountText(RunningRows.values(), Tasks().Count()));
}

void TMainForm::RunProgress(int current, int total)
{
    pgbCurrent->setValue(current);
    pgbTotal->setValue(total);
    // The labels show what the bars hold, never more than 100 or less than 0.
    labCurProgress->setText(PercentText(pgbCurrent->value()));
    labTotalProgress->setText(PercentText(pgbTotal->value()));
}

void TMainForm::RunConverting(const QString &files)
{
    // A long name is cut in the middle, so its end, the type, stays in view; the whole of it
    // is the tooltip.
    labConvertingFile->setText(labConvertingFile->fontMetrics().elidedText(
            files, Qt::ElideMiddle, labConvertingFile->contentsRect().width()));
    labConvertingFile->setToolTip(files);
}

void TMainForm::EndRun()
{
    timerTime->stop();
    panBottomLeft->hide();
    panBottomCenter->show();
    RunState = 0;
}
