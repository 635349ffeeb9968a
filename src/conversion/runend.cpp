#include "conversion/runend.h"

EndSteps EndStepsFor(RunEnd how, int failed, int count, const EndChoices &choices)
{
    EndSteps steps;
    switch (how) {
    case RunEnd::Completed:
        if (choices.turnOff || choices.exit) {
            steps.powerOff = choices.turnOff;
            steps.close = true;
            break;
        }
        steps.caption = QStringLiteral("Complete");
        steps.message = failed == 0
                ? QStringLiteral("The coversion is completed successfully.")
                : QStringLiteral("The conversion is finished, but %1 of %2 tasks failed.")
                          .arg(failed)
                          .arg(count);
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
