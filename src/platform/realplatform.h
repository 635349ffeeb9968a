#pragma once

#include "platform/messageicons.h"
#include "platform/platform.h"

namespace Platform {

// The mark our message box shows for a kind of message.
MessageMark MessageMarkOf(MessageIcon icon);

// The services as the operating system and Qt give them.
class RealServices : public Services
{
public:
    int messageBox(QWidget *owner, const QString &text, const QString &caption, MessageIcon icon,
                   MessageButtons buttons) override;
    void showMessage(const QString &text) override;
    bool shellOpen(QWidget *owner, const QString &target) override;
    bool canShellOpen(const QString &file) override;
    void showHelpPages(QWidget *owner, const QString &page) override;
    bool browseForFolder(QWidget *owner, const QString &title, const QString &root,
                         QString &folder) override;
    QStringList getOpenFileNames(QWidget *owner, const QString &filter) override;
    QString getSaveFileName(QWidget *owner, const QString &defaultExt, const QString &filter,
                            const QString &folder) override;
    void powerOff() override;
    void showBalloonTip(QWidget *window, int icon, const QString &title,
                        const QString &text) override;
};

} // namespace Platform
