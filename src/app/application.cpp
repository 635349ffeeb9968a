#include "app/application.h"

#include "app/aboutform.h"
#include "app/dialogwindow.h"
#include "app/keptqueue.h"
#include "app/programlook.h"
#include "platform/closesignals.h"
#include "profiles/ui/sizeform.h"
#include "settings/ui/settingform.h"

#include <QApplication>

ProgramWindows::ProgramWindows(const StartupInfo &startup)
{
    ApplyProgramLook();
    new TMainForm(startup);
    new TAboutForm;
    new TSettingForm;
    new TSizeForm;
}

ProgramWindows::~ProgramWindows()
{
    delete SizeForm;
    SizeForm = nullptr;
    delete SettingForm;
    SettingForm = nullptr;
    delete AboutForm;
    AboutForm = nullptr;
    delete MainForm; // clears MainForm itself
}

int RunApplication(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupInfo startup;
    startup.programFile = QApplication::applicationFilePath();
    startup.parameters = QApplication::arguments().mid(1);
    startup.queueFolder = TKeptQueue::DefaultFolder();
    ProgramWindows windows(startup);
    // A kill, a logout or Ctrl+C in the terminal closes without a question, and keeps the task
    // list for the next start.
    TCloseSignals closeSignals;
    QObject::connect(&closeSignals, &TCloseSignals::closeRequested, MainForm, [] {
        MainForm->CloseForSignal();
        // Before the window is first shown there is no last window to close.
        QCoreApplication::quit();
    });
    // Where the window manager would put it depends on the windows already open.
    CentreOnScreen(MainForm);
    MainForm->show();
    return app.exec();
}
