#pragma once

class QWidget;

// The About box, the settings dialog and the size dialog are windows of the main window: the
// window manager keeps them above it (so a click on the disabled main window cannot bury them),
// they do not keep the program alive, and they open centred on it. The relation must exist
// before a window is first mapped, so it is made when the dialog is created.
void MakeMainWindowDialog(QWidget *dialog);

// Centres the dialog on the main window's frame.
void CentreOnMainWindow(QWidget *dialog);

// The main window is closing: every dialog goes with it.
void CloseMainWindowDialogs();
