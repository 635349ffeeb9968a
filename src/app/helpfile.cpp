/*
 * Chooses what Help opens: the given file first, then help/index.html in its folder, each only if
 * it is a file the shell can open.
 */
#include "app/helpfile.h"

#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

QString HelpHtmlFile(const QString &helpFile)
{
    return QFileInfo(helpFile).dir().filePath(QStringLiteral("help/index.html"));
}

QString HelpTarget(const QString &helpFile)
{
    if (QFileInfo(helpFile).isFile() && Platform::CanShellOpen(helpFile))
        return helpFile;
    const QString html = HelpHtmlFile(helpFile);
    if (QFileInfo(html).isFile() && Platform::CanShellOpen(html))
        return html;
    return {};
}
