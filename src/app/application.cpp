#include "app/application.h"

#include "app/aboutform.h"
#include "app/keptqueue.h"
#include "conversion/batch.h"
#include "platform/closesignals.h"
#include "platform/dialogwindow.h"
#include "platform/programlook.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "settings/ui/settingform.h"

#include <QApplication>

ProgramWindows::ProgramWindows(const StartupInfo &startup)
    : m_batch(std::make_unique<TBatch>())
{
    ApplyProgramLook();
    m_main = new TMainForm(startup, *m_batch);
    auto *about = new TAboutForm(*m_main, m_main->Batch().Place().version);
    TProfilePane &profilePane = m_main->ProfilePane();
    auto *settings = new TSettingForm(*m_batch, profilePane, m_main->OutputFolderBox(), *m_main);
    m_main->AdoptDialogs(about, settings, new TSizeForm(profilePane, *m_main));
}

ProgramWindows::~ProgramWindows()
{
    delete m_main;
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
    TMainForm &mainForm = windows.Main();
    QObject::connect(&closeSignals, &TCloseSignals::closeRequested, &mainForm, [&mainForm] {
        mainForm.CloseForSignal();
        // Before the window is first shown there is no last window to close.
        QCoreApplication::quit();
    });
    // Where the window manager would put it depends on the windows already open.
    CentreOnScreen(&mainForm);
    mainForm.show();
    return app.exec();
}
