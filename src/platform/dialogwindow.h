#pragma once

#include <functional>
#include <initializer_list>

class QPushButton;
class QWidget;

// The About box, the settings dialog and the size dialog are windows of the main window: the
// window manager keeps them above it (so a click on the disabled main window cannot bury them),
// they do not keep the program alive, and they open centred on it. The relation must exist
// before a window is first mapped, so it is made when the dialog is created.
void MakeMainWindowDialog(QWidget *dialog, QWidget *mainWindow);

// Centres the dialog's frame on the main window's frame. Before its first showing a dialog has
// no frame yet; the main window's shows what the window manager will put around it.
void CentreOnMainWindow(QWidget *dialog, QWidget *mainWindow);

// Centres the window's frame on the screen it is on. Called before the first showing, it
// centres as well as the frame can be guessed, and puts the window right once the window
// manager has framed it.
void CentreOnScreen(QWidget *window);

// The keys a dialog answers as people expect: Escape does what `escape` does (the dialog's
// Cancel, or OK where there is nothing to cancel); Enter presses the focused button, or else
// `defaultButton`, which is drawn as the default; F1 opens the help, as the main window's Help
// does. A key that a control uses itself (Escape in an open list, Enter in a grid's editor) stays
// with that control.
void BindDialogKeys(QWidget *dialog, QWidget *mainWindow, QPushButton *defaultButton,
                    std::function<void()> escape);

// The main window is closing: every dialog of it goes with it.
void CloseMainWindowDialogs(std::initializer_list<QWidget *> dialogs);
