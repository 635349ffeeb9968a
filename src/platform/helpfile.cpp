/*
 * Keeps the program's help file path in one process-wide string and turns it into something to
 * show. ShowProgramHelp asks HelpTarget for a file the shell can open and hands it to the shell.
 * If that fails, it shows the HTML index through Platform::ShowHelpPages. Only when that index is
 * missing too does it report a warning.
 */
#include "platform/helpfile.h"

#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString g_helpFile;

} // namespace

QString ApplicationHelpFile()
{
    return g_helpFile;
}

void SetApplicationHelpFile(const QString &helpFile)
{
    g_helpFile = helpFile;
}

QString HelpHtmlFile(const QString &helpFile)
{
    return QFileInfo(helpFile).dir().filePath(QStringLiteral("help/index.html"));
}

QString HelpTarget(const QString &helpFile)
{
    // Each candidate must both exist and have a shell program. For example, with only
    // help/index.html present and openable, the compiled file is skipped and the HTML path is
    // returned.
    if (QFileInfo(helpFile).isFile() && Platform::CanShellOpen(helpFile))
        return helpFile;
    const QString html = HelpHtmlFile(helpFile);
    if (QFileInfo(html).isFile() && Platform::CanShellOpen(html))
        return html;
    return {};
}

void ShowProgramHelp(QWidget *owner)
{
    const QString target = HelpTarget(g_helpFile);
    // An empty target and a shell that refused the request both fall through to the program's own
    // pages.
    if (!target.isEmpty() && Platform::ShellOpen(owner, target))
        return;
    // A desktop without a program for the help still shows it: in a window of our own.
    const QString html = HelpHtmlFile(g_helpFile);
    if (QFileInfo(html).isFile()) {
        Platform::ShowHelpPages(owner, html);
        return;
    }
    Platform::MessageBox(owner,
                         QStringLiteral("The help cannot be shown: \"%1\" is missing.")
                                 .arg(QDir::toNativeSeparators(html)),
                         QStringLiteral("Help"), Platform::MessageIcon::Warning,
                         Platform::MessageButtons::Ok);
}
