/*
 * Stands in for the platform services in tests. Each call appends its arguments to a public record
 * list, and each dialog takes its answer from the front of a queue the test filled. An empty queue
 * gives the cancel-like result: IdNo for a Yes/No box, false for a folder dialog, and an empty
 * list or string for file dialogs. reset clears answers, records, the failure switch and the hook,
 * so each test starts from nothing. fakePlatform holds the single instance.
 */
#include "fakeplatform.h"

#include <QFileInfo>

int FakePlatform::messageBox(QWidget *owner, const QString &text, const QString &caption,
                             Platform::MessageIcon icon, Platform::MessageButtons buttons)
{
    const Message message {owner, text, caption, icon, buttons};
    // The message is appended before onMessage runs, so a hook that looks at messages already
    // finds this one last.
    messages << message;
    if (onMessage)
        onMessage(message);
    // Only Yes/No boxes take a queued answer. Every other button set returns IdOk without touching
    // the queue, so answers meant for a later question are not used up by an OK box.
    if (buttons == Platform::MessageButtons::YesNo)
        return messageAnswers.isEmpty() ? Platform::IdNo : messageAnswers.dequeue();
    return Platform::IdOk;
}

void FakePlatform::showMessage(const QString &text)
{
    plainMessages << text;
}

bool FakePlatform::shellOpen(QWidget *, const QString &target)
{
    shellOpens << target;
    return !shellOpenFails;
}

bool FakePlatform::canShellOpen(const QString &file)
{
    const QFileInfo info(file);
    // A folder has no suffix to match, so folders are checked against the "/" entry. Suffixes
    // compare without case: with {"chm"} listed, "help.CHM" cannot be opened, while a folder still
    // can.
    if (info.isDir())
        return !shellCannotOpen.contains(QStringLiteral("/"));
    return !shellCannotOpen.contains(info.suffix(), Qt::CaseInsensitive);
}

void FakePlatform::showHelpPages(QWidget *, const QString &page)
{
    helpPages << page;
}

bool FakePlatform::browseForFolder(QWidget *, const QString &title, const QString &root,
                                   QString &folder)
{
    // The starting folder is recorded before a chosen answer overwrites it.
    folderRequests << FolderRequest {title, root, folder};
    const QString answer = folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    // An empty string, whether queued or from an empty queue, means Cancel and leaves folder as
    // the caller passed it.
    if (answer.isEmpty())
        return false;
    folder = answer;
    return true;
}

QStringList FakePlatform::getOpenFileNames(QWidget *, const QString &filter)
{
    openFileFilters << filter;
    return openFileAnswers.isEmpty() ? QStringList() : openFileAnswers.dequeue();
}

QString FakePlatform::getSaveFileName(QWidget *, const QString &defaultExt, const QString &filter,
                                      const QString &folder)
{
    // Kept as one string, "defaultExt|filter", so a test compares both in a single check.
    saveRequests << defaultExt + QLatin1Char('|') + filter;
    saveFolders << folder;
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

void FakePlatform::powerOff()
{
    ++powerOffCount;
}

void FakePlatform::showBalloonTip(QWidget *window, int icon, const QString &title,
                                  const QString &text)
{
    tips << Tip {window, icon, title, text};
}

void FakePlatform::reset()
{
    messageAnswers.clear();
    folderAnswers.clear();
    openFileAnswers.clear();
    saveFileAnswers.clear();
    shellCannotOpen.clear();
    messages.clear();
    plainMessages.clear();
    shellOpens.clear();
    helpPages.clear();
    shellOpenFails = false;
    folderRequests.clear();
    openFileFilters.clear();
    saveRequests.clear();
    saveFolders.clear();
    powerOffCount = 0;
    tips.clear();
    // The hook is dropped too, so a lambda that captured a finished test's locals is never called
    // again.
    onMessage = nullptr;
}

FakePlatform &fakePlatform()
{
    // A function-local static, made on the first call and shared by every test in the process.
    static FakePlatform fake;
    return fake;
}
