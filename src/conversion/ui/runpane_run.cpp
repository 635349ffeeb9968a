// The conversion run's side of the window: Start and Stop, and the binding of a run's reports
// to the bars, the labels and the clock.
#include "conversion/ui/runpane.h"

#include "conversion/batch.h"
#include "conversion/progressreport.h"
#include "platform/picturebutton.h"
#include "platform/platform.h"
#include "profiles/profilecatalogue.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"
#include "tasks/ui/taskpane.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

void TRunPane::imgStartClick()
{
    if (tasks().Count() > 0 || m_batch.Intake().Busy())
        tbtnStartClick();
}

void TRunPane::imgStopClick()
{
    imgStop->hide();
    imgStart->show();
    tbtnStopClick();
}

void TRunPane::tbtnStartClick()
{
    // A second run cannot start inside the first; files still coming in join the run.
    if (m_batch.State() != RunState::Idle)
        return;
    emit startRequested();
    // The messages belong to the window as a whole.
    QWidget *owner = window();
    QString message;
    switch (m_batch.Start(&message)) {
    case TBatch::StartResult::NoOutputFolder:
        Platform::MessageBox(owner,
                             QStringLiteral("The output path does not exist. Please specify "
                                            "another one."),
                             QStringLiteral("Output path does not exist"),
                             Platform::MessageIcon::Information, Platform::MessageButtons::Ok);
        emit outputFolderMissing();
        break;
    case TBatch::StartResult::NoProfile:
        Platform::MessageBox(owner, QStringLiteral("Please choose a profile."),
                             QStringLiteral("No profile"), Platform::MessageIcon::Information,
                             Platform::MessageButtons::Ok);
        break;
    case TBatch::StartResult::ProfileUnreadable:
        Platform::MessageBox(owner, message, QGuiApplication::applicationDisplayName(),
                             Platform::MessageIcon::Error, Platform::MessageButtons::Ok);
        break;
    case TBatch::StartResult::Started:
    case TBatch::StartResult::Busy:
    case TBatch::StartResult::NoTasks:
        break;
    }
}

void TRunPane::tbtnStopClick()
{
    m_batch.Stop();
}

void TRunPane::StopRunForClose()
{
    m_batch.StopForClose();
}

void TRunPane::LockControls()
{
    imgStart->hide();
    imgStop->show();
}

void TRunPane::UnlockControls()
{
    imgStart->show();
    imgStop->hide();
}

void TRunPane::RunConversion()
{
    LockControls();
    labConvertingFile->clear();
    labElapsed->clear();
    labRemaining->clear();
    labFileCount->clear();
    RunningRows.clear();
    RunProgress(0, 0);
    m_idlePanel.hide();
    panBottomLeft->show();
    timerTime->start();
}

void TRunPane::RunProgress(int current, int total)
{
    pgbCurrent->setValue(current);
    pgbTotal->setValue(total);
    // The labels show what the bars hold, never more than 100 or less than 0.
    labCurProgress->setText(PercentText(pgbCurrent->value()));
    labTotalProgress->setText(PercentText(pgbTotal->value()));
}

void TRunPane::RunConverting(const QString &files)
{
    // A long name is cut in the middle, so its end, the type, stays in view; the whole of it
    // is the tooltip.
    labConvertingFile->setText(labConvertingFile->fontMetrics().elidedText(
            files, Qt::ElideMiddle, labConvertingFile->contentsRect().width()));
    labConvertingFile->setToolTip(files);
}

void TRunPane::RunTasksChanged(int first, int last)
{
    if (!m_batch.Running())
        return;
    for (int row = first; row <= last; ++row) {
        if (tasks().At(row).status == TaskStatus::Converting)
            RunningRows.insert(row);
        else
            RunningRows.remove(row);
    }
    // Between two tasks the panel keeps naming the last ones.
    if (!RunningRows.isEmpty())
        labFileCount->setText(FileCountText(RunningRows.values(), tasks().Count()));
}

void TRunPane::EndRun()
{
    timerTime->stop();
    panBottomLeft->hide();
    m_idlePanel.show();
}

void TRunPane::timerTimeTimer()
{
    TRunClock &clock = m_batch.Clock();
    clock.Tick(pgbTotal->value());
    labElapsed->setText(SecondsToTimeCode(clock.elapsed));
    labRemaining->setText(SecondsToTimeCode(clock.remaining));
}
