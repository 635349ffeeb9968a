#pragma once

#include "app/mainform.h"

#include <memory>

// The program's four windows, created in their fixed order (main window, About box, settings
// dialog, size dialog) and destroyed together: the dialogs belong to the main window, which
// destroys them first. Tests create them the same way.
class ProgramWindows
{
public:
    explicit ProgramWindows(const StartupInfo &startup);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    TMainForm &Main() const { return *m_main; }
    // What the windows show and edit; it outlives them.
    TBatch &Batch() const { return *m_batch; }

private:
    std::unique_ptr<TBatch> m_batch;
    TMainForm *m_main;
};

// Program entry: creates the windows and runs the message loop until the main window closes.
int RunApplication(int argc, char *argv[]);
