#pragma once

#include <QString>

// The HTML form of the help document, shipped beside the compiled one: "help/index.html" in the
// help file's folder.
QString HelpHtmlFile(const QString &helpFile);

// What the Help command opens: the compiled help file when it exists and the shell has a
// program for it, otherwise the HTML form when that exists; empty when neither can be opened.
QString HelpTarget(const QString &helpFile);
