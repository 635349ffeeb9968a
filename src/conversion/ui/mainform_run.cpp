// The conversion run's side of the window: Start and Stop, the locking of the controls, and the
// binding of a run object's reports to the bars, the labels and the task list.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "tasks/intake.h"

#include "tasks/tasklist.h"

#include "base/newinifiles.h"
#include "conversion/argumentbuilder.h"
#include "conversion/conversionrun.h"
#include "conversion/progressreport.h"
#include "platform/platform.h"
#include "profiles/profilecatalogue.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/taskpane.h"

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
    if (Tasks().Count() > 0 || Batch().Intake().Busy())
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
    // A second run cannot start inside the first; files still coming in join the run.
    if (Batch().State() != RunState::Idle)
        return;
    // Taking the focus commits a value still being edited in the output grid.
    m_taskPane->FocusList();
    QString message;
    switch (Batch().Start(&message)) {
    case TBatch::StartResult::NoOutputFolder:
        Platform::MessageBox(this,
                             QStringLiteral("The output path does not exist. Please specify "
                                            "another one."),
                             QStringLiteral("Output path does not exist"),
                             Platform::MessageIcon::Information, Platform::MessageButtons::Ok);
        edtOutputdir->setFocus();
        break;
    case TBatch::StartResult::NoProfile:
        Platform::MessageBox(this, QStringLiteral("Please choose a profile."),
                             QStringLiteral("No profile"), Platform::MessageIcon::Information,
                             Platform::MessageButtons::Ok);
        break;
    case TBatch::StartResult::ProfileUnreadable:
        Platform::MessageBox(this, message, QGuiApplication::applicationDisplayName(),
                             Platform::MessageIcon::Error, Platform::MessageButtons::Ok);
        break;
    case TBatch::StartResult::Started:
    case TBatch::StartResult::Busy:
    case TBatch::StartResult::NoTasks:
        break;
    }
}

void TMainForm::tbtnStopClick()
{
    Batch().Stop();
}

void TMainForm::StopRunForClose()
{
    Batch().StopForClose();
}

// The task pane locks and unlocks its own controls as the run starts and ends.
void TMainForm::LockControls()
{
    sbtnStopClick();
    imgStart->hide();
    imgStop->show();
}

void TMainForm::UnlockControls()
{
    imgStart->show();
    imgStop->hide();
}

void TMainForm::RunConversion()
{
    LockControls();
    labConvertingFile->clear();
    labElapsed->clear();
    labRemaining->clear();
    labFileCount->clear();
    RunningRows.clear();
    RunProgress(0, 0);
    panBottomCenter->hide();
    panBottomLeft->show();
    timerTime->start();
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

void TMainForm::RunTasksChanged(int first, int last)
{
    if (!Batch().Running())
        return;
    for (int row = first; row <= last; ++row) {
        if (Tasks().At(row).status == TaskStatus::Converting)
            RunningRows.insert(row);
        else
            RunningRows.remove(row);
    }
    // Between two tasks the panel keeps naming the last ones.
    if (!RunningRows.isEmpty())
        labFileCount->setText(FileCountText(RunningRows.values(), Tasks().Count()));
}

void TMainForm::EndRun()
{
    timerTime->stop();
    panBottomLeft->hide();
    panBottomCenter->show();
}
