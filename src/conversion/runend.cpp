/*
 * Turns how a run ended, how many of its tasks failed and the end choices of that moment into the
 * steps the main window takes. Only a completed run takes end actions; powering off or closing
 * leaves out the message box and the output folder.
 */
#include "conversion/runend.h"

EndSteps EndStepsFor(RunEnd how, int failed, int count, const EndChoices &choices)
{
    EndSteps steps;
    switch (how) {
    case RunEnd::Completed:
        // Powering off also closes; either choice leaves caption and message empty.
        if (choices.turnOff || choices.exit) {
            steps.powerOff = choices.turnOff;
            steps.close = true;
            break;
        }
        // Any failed task changes the caption and message and marks the box as a warning.
        if (failed == 0) {
            steps.caption = QStringLiteral("Complete");
            steps.message = QStringLiteral("The coversion is completed successfully.");
        } else {
            steps.caption = QStringLiteral("Failed tasks");
            steps.message
                    = QStringLiteral("The conversion is finished, but %1 of %2 %3 failed.")
                              .arg(failed)
                              .arg(count)
                              .arg(count == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
            steps.failure = true;
        }
        steps.openFolder = choices.openDir;
        break;
    case RunEnd::Stopped:
        steps.caption = QStringLiteral("Cancel");
        steps.message = QStringLiteral("The Coversion is canceled.");
        break;
    case RunEnd::Closed:
        break;
    case RunEnd::StartFailed:
        steps.plainMessage = QStringLiteral("Error on CreateProcess()");
        break;
    }
    return steps;
}
