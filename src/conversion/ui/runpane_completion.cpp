// What the window does when a run has ended: the end actions the settings dialog's check boxes
// choose for a completed run (power off, close the program, or report and open the output
// folder), or the message of a stopped run or of an encoder that could not be started.
#include "conversion/ui/runpane.h"

#include "conversion/batch.h"
#include "platform/platform.h"

#include <QTimer>

void TRunPane::RunEnded(RunEnd how, int failed, int count)
{
    timerTime->stop();
    const EndSteps steps = m_batch.EndStepsFor(how, failed, count);
    // Told at the next start: the window that would show the statuses goes now.
    if (steps.close)
        KeepUnreportedFailures();
    if (steps.powerOff)
        Platform::PowerOff();
    if (steps.close) {
        emit closeRequested();
    } else {
        if (!steps.message.isEmpty())
            Platform::MessageBox(window(), steps.message, steps.caption,
                                 steps.failure ? Platform::MessageIcon::Warning
                                               : Platform::MessageIcon::Information,
                                 Platform::MessageButtons::Ok);
        if (!steps.plainMessage.isEmpty())
            Platform::ShowMessage(steps.plainMessage);
        if (steps.openFolder)
            Platform::OpenFolder(window(), m_batch.FolderToOpen());
        EndRun();
    }
    UnlockControls();
}
