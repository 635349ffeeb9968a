#pragma once

#include <QString>

// How a conversion run ended.
enum class RunEnd {
    Completed, // every task was tried: the end actions follow
    Stopped, // the user's Stop
    Closed, // stopped because the main window closes
    StartFailed, // an encoder could not be started
};

// The settings dialog's end-action choices at the moment the run ends.
struct EndChoices
{
    bool turnOff = false;
    bool exit = false;
    bool openDir = false;
};

// What the main window does once a run has ended, in this order: power off, close, the message
// box, the plain message, the output folder. A window that does not close goes back to idle.
struct EndSteps
{
    bool powerOff = false;
    bool close = false; // the program ends; the run's state and panels are left as they are
    QString message; // a message box with `caption`, when not empty
    QString caption;
    bool failure = false; // the box tells of failed tasks: a warning, not an information
    QString plainMessage; // the standard message dialog, when not empty
    bool openFolder = false;
};

// A completed run powers off (and closes), or closes, or reports and opens the output folder
// when so chosen; a report that counts `failed` of `count` tasks as failed says so, in its
// caption and mark too, rather than calling the batch a success. A stopped run says it was
// cancelled, a run stopped by the close says nothing, and a run whose encoder could not be started
// says that; none of them takes an end action.
EndSteps EndStepsFor(RunEnd how, int failed, int count, const EndChoices &choices);
