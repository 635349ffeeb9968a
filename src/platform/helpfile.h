#pragma once

#include <QString>

class QWidget;

// The HTML form of the help document, shipped beside the compiled one: "help/index.html" in the
// help file's folder.
QString HelpHtmlFile(const QString &helpFile);

// What the Help command asks the shell to open: the compiled help file when it exists and the
// shell has a program for it, otherwise the HTML form when that exists and the shell has a
// program for it; empty when the shell can open neither (the program then shows the HTML form
// in its own window).
QString HelpTarget(const QString &helpFile);

// The application's help file, which F1 in a dialog and the Help command show; set once the
// program knows its folder.
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString &helpFile);

// The Help command: the help through the shell, or in the program's own window where the shell
// cannot show it; a message owned by `owner` when the help is missing.
void ShowProgramHelp(QWidget *owner);
