/*
 * Routes every call that leaves the program through one Services object: the replacement installed
 * by setServices when there is one, otherwise a RealServices made on first use and kept for the
 * whole process. Most functions only forward the call. OpenFolder adds a warning message,
 * BrowseForFolder clears an unusable start folder, and FilterToNameFilters converts the stored
 * filter form for Qt's file dialogs.
 */
#include "platform/platform.h"

#include "platform/realplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {

namespace {
Services *g_replacement = nullptr;
} // namespace

Services &services()
{
    if (g_replacement)
        return *g_replacement;
    // As a function-local static it is built only on the first call without a replacement, so a
    // test that installs its fake first never constructs it.
    static RealServices real;
    return real;
}

void setServices(Services *replacement)
{
    g_replacement = replacement;
}

int MessageBox(QWidget *owner, const QString &text, const QString &caption, MessageIcon icon,
               MessageButtons buttons)
{
    return services().messageBox(owner, text, caption, icon, buttons);
}

void ShowMessage(const QString &text)
{
    services().showMessage(text);
}

bool ShellOpen(QWidget *owner, const QString &target)
{
    return services().shellOpen(owner, target);
}

bool OpenFolder(QWidget *owner, const QString &folder)
{
    // canShellOpen is asked first, so the message appears both when no file manager is registered
    // and when shellOpen refuses.
    if (services().canShellOpen(folder) && services().shellOpen(owner, folder))
        return true;
    // This goes through MessageBox and so through services(), which means an installed fake
    // records it too.
    MessageBox(owner,
               QStringLiteral("The folder \"%1\" cannot be opened: the desktop has no program "
                              "that shows folders.")
                       .arg(QDir::toNativeSeparators(folder)),
               QStringLiteral("Cannot open folder"), MessageIcon::Warning, MessageButtons::Ok);
    return false;
}

void ShowHelpPages(QWidget *owner, const QString &page)
{
    services().showHelpPages(owner, page);
}

bool CanShellOpen(const QString &file)
{
    return services().canShellOpen(file);
}

bool BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder.clear();
    return services().browseForFolder(owner, title, root, folder);
}

void PowerOff()
{
    services().powerOff();
}

void ShowBalloonTip(QWidget *window, int icon, const QString &title, const QString &text)
{
    services().showBalloonTip(window, icon, title, text);
}

void ProcessMessages()
{
    // Handles all pending events once and returns; it does not wait for new ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QStringList FilterToNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Entries are read in pairs, and a final description without a pattern part is dropped. For
    // example, "Videos (*.avi;*.mkv)|*.avi;*.mkv|All|*.*" gives "Videos (*.avi *.mkv)" and "All
    // (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        // The stored descriptions carry their patterns in parentheses already; Qt wants them
        // once, separated by blanks.
        const int open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description.truncate(open);
        // SkipEmptyParts drops the gaps left by doubled or trailing semicolons, as in "*.a;;*.b;".
        const QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        result << description.trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' '))
                        + QLatin1Char(')');
    }
    return result;
}

} // namespace Platform
