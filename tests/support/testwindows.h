#pragma once

#include "app/application.h"
#include "conversion/batch.h"

class TAboutForm;
class TBatch;
class TSettingForm;
class TSizeForm;

// The program's windows made for a test, as the program makes them. While they live, the test
// reaches them by the names below; the program itself holds no window in a global.
class TestWindows : public ProgramWindows
{
public:
    explicit TestWindows(const StartupInfo &startup);
    ~TestWindows();
};

TMainForm *CurrentMainForm();
// The batch the windows alive now show and edit, reached without going through a window.
TBatch &TheBatch();
TAboutForm *CurrentAboutForm();
TSettingForm *CurrentSettingForm();
TSizeForm *CurrentSizeForm();

// A window of the TestWindows alive now, looked up at each use (null when there is none, or
// when the window was deleted).
template<typename Window, Window *(*Find)()>
class WindowRef
{
public:
    Window *get() const { return Find(); }
    Window *operator->() const { return Find(); }
    operator Window *() const { return Find(); }
};

inline const WindowRef<TMainForm, CurrentMainForm> MainForm;
inline const WindowRef<TAboutForm, CurrentAboutForm> AboutForm;
inline const WindowRef<TSettingForm, CurrentSettingForm> SettingForm;
inline const WindowRef<TSizeForm, CurrentSizeForm> SizeForm;

// A control of the main window, found by its object name wherever the window keeps it; null
// when there is no window or no such control.
template<typename Control>
Control *WindowControl(const char *name)
{
    TMainForm *form = CurrentMainForm();
    return form ? form->findChild<Control *>(QLatin1String(name)) : nullptr;
}

// One of the main window's parts, by its class.
template<typename Part>
Part *WindowPart()
{
    TMainForm *form = CurrentMainForm();
    return form ? form->findChild<Part *>() : nullptr;
}

// Chooses the profile of that name in the main window's list as code does: the list's position,
// then the profile pane's cmbProfileChange. False when the list has no such profile (the list
// then chooses none).
bool ChooseWindowProfile(const QString &name);
