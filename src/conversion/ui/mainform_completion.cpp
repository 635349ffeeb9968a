// What the window does when a run has ended: the end actions the settings dialog's check boxes
// choose for a completed run (power off, close the program, or report and open the output
// folder), or the message of a stopped run or of an encoder that could not be started.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "platform/platform.h"

#include <QTimer>

void TMainForm::RunEnded(RunEnd how, int failed, int count)
{
    timerTime->stop();
    const EndSteps steps = Batch().EndStepsFor(how, failed, count);
    // Told at the next start: the window that would show the statuses goes now.
    if (steps.close)
        KeepUnreportedFailures();
    if (steps.powerOff)
        Platform::PowerOff();
    if (steps.close) {
        close();
    } else {
        if (!steps.message.isEmpty())
            Platform::MessageBox(this, steps.message, steps.caption,
                                 steps.failure ? Platform::MessageIcon::Warning
                                               : Platform::MessageIcon::Information,
                                 Platform::MessageButtons::Ok);
        if (!steps.plainMessage.isEmpty())
            Platform::ShowMessage(steps.plainMessage);
        if (steps.openFolder)
            Platform::OpenFolder(this, Batch().FolderToOpen());
        EndRun();
    }
    UnlockControls();
}
