/*
 * The real services behind Platform: Qt message boxes with the program's own drawn icons, the
 * desktop opener, the file and folder dialogs, the system power-off command and the balloon tip.
 * Each dialog runs modally with exec() and returns once the user has answered. Paths coming back
 * from the file and folder dialogs are converted to native separators. Outside Windows,
 * canShellOpen asks xdg-mime for a default application, because opening a file gives no answer
 * beforehand.
 */
#include "platform/realplatform.h"

#include "platform/balloontip.h"
#include "platform/helpwindow.h"
#include "platform/messageicons.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace Platform {

MessageMark MessageMarkOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return MessageMark::Question;
    case MessageIcon::Warning:
        return MessageMark::Warning;
    case MessageIcon::Error:
        return MessageMark::Error;
    case MessageIcon::None:
    case MessageIcon::Information:
        break;
    }
    // None also lands here, but messageBox calls this only when there is an icon.
    return MessageMark::Information;
}

int RealServices::messageBox(QWidget *owner, const QString &text, const QString &caption,
                             MessageIcon icon, MessageButtons buttons)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None:
        qtIcon = QMessageBox::NoIcon;
        break;
    case MessageIcon::Information:
        qtIcon = QMessageBox::Information;
        break;
    case MessageIcon::Question:
        qtIcon = QMessageBox::Question;
        break;
    case MessageIcon::Warning:
        qtIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        qtIcon = QMessageBox::Critical;
        break;
    }
    QMessageBox box(qtIcon, caption, text,
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok,
                    owner);
    // Our own icons: the toolkit's stock pictures clash with the skin.
    if (qtIcon != QMessageBox::NoIcon)
        box.setIconPixmap(MessageIconPicture(MessageMarkOf(icon), 32));
    // Yes and No map to their ids; any other result, Ok included, becomes IdOk, so this function
    // never returns IdCancel.
    const int answer = box.exec();
    if (answer == QMessageBox::Yes)
        return IdYes;
    if (answer == QMessageBox::No)
        return IdNo;
    return IdOk;
}

void RealServices::showMessage(const QString &text)
{
    // Callers give no owner, so the box belongs to whichever window is active, if any.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool RealServices::shellOpen(QWidget *, const QString &target)
{
    // AssumeLocalFile turns a bare path into a file URL, while text with a scheme such as https
    // stays a web address.
    const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    return QDesktopServices::openUrl(url);
}

bool RealServices::canShellOpen(const QString &file)
{
#ifdef Q_OS_WIN
    // On Windows every file is taken as openable and no query is made.
    Q_UNUSED(file)
    return true;
#else
    // The desktop's opener starts whatever is registered for the type, or fails on its own
    // later; only the registry of default applications says beforehand.
    const QString type = QFileInfo(file).isDir()
            ? QStringLiteral("inode/directory")
            : QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
    // The query may take at most three seconds; a query still running is killed and counted as no
    // program, so the caller falls back instead of blocking.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // A program counts as known only when xdg-mime exits normally with code 0 and prints a
    // non-blank name.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && !query.readAllStandardOutput().trimmed().isEmpty();
#endif
}

void RealServices::showHelpPages(QWidget *owner, const QString &page)
{
    THelpWindow::Instance()->ShowPage(page, owner);
}

bool RealServices::browseForFolder(QWidget *owner, const QString &title, const QString &root,
                                   QString &folder)
{
    // An empty folder, which is what BrowseForFolder leaves when the start folder is unusable,
    // starts the dialog at root instead.
    QFileDialog dialog(owner, title, folder.isEmpty() ? root : folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

QStringList RealServices::getOpenFileNames(QWidget *owner, const QString &filter)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(FilterToNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        files << QDir::toNativeSeparators(file);
    return files;
}

QString RealServices::getSaveFileName(QWidget *owner, const QString &defaultExt,
                                      const QString &filter, const QString &folder)
{
    QFileDialog dialog(owner);
    dialog.setDirectory(folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks no overwrite question, so any such question is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(FilterToNameFilters(filter));
    QString suffix = defaultExt;
    // For example, ".avi" and "avi" both become "avi", which the dialog appends when the typed
    // name has no suffix.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

void RealServices::powerOff()
{
#ifdef Q_OS_WIN
    // The command runs detached, and its start result is ignored, so this returns without knowing
    // whether the machine will power off.
    QProcess::startDetached(QStringLiteral("shutdown"),
                            {QStringLiteral("/s"), QStringLiteral("/t"), QStringLiteral("0")});
#else
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
#endif
}

// The balloon at the pointer when the pointer is over the window (the click that asked for it);
// otherwise, as after a key, below the window's left part.
void RealServices::showBalloonTip(QWidget *window, int icon, const QString &title,
                                  const QString &text)
{
    QPoint at = QCursor::pos();
    // With no window, the pointer position is used. Otherwise, for example, a 300x200 window
    // outside the pointer gets the tip 24 pixels in from its left edge at its bottom edge, while a
    // window 30 pixels wide gets it 15 pixels in.
    if (window && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(at))
        at = window->mapToGlobal(QPoint(qMin(24, window->width() / 2), window->height()));
    TBalloonTip::ShowAt(window, at, icon, title, text);
}

} // namespace Platform
