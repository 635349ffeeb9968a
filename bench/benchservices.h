// The platform for the benchmarks that drive the main window: no dialog opens, message boxes
// are answered and counted, and anything else the program asks of the desktop is counted as
// unexpected, so a benchmark can tell it measured the path it meant to.
#pragma once

#include "platform/platform.h"

#include <QStringList>

#include <functional>

namespace Bench {

class Services : public Platform::Services
{
public:
    explicit Services(int answer)
        : m_answer(answer)
    { }

    QStringList messages;
    int messageBoxes = 0;
    int unexpected = 0;
    // Called after each message box is counted.
    std::function<void()> onMessageBox;

    int messageBox(QWidget *, const QString &text, const QString &, Platform::MessageIcon,
                   Platform::MessageButtons) override
    {
        messages << text;
        ++messageBoxes;
        if (onMessageBox)
            onMessageBox();
        return m_answer;
    }
    void showMessage(const QString &text) override
    {
        messages << text;
        ++unexpected;
    }
    bool shellOpen(QWidget *, const QString &) override { return ++unexpected, false; }
    bool canShellOpen(const QString &) override { return false; }
    void showHelpPages(QWidget *, const QString &) override { ++unexpected; }
    bool browseForFolder(QWidget *, const QString &, const QString &, QString &) override
    {
        return ++unexpected, false;
    }
    QStringList getOpenFileNames(QWidget *, const QString &) override
    {
        return ++unexpected, QStringList();
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return ++unexpected, QString();
    }
    void powerOff() override { ++unexpected; }
    void showBalloonTip(QWidget *, int, const QString &, const QString &) override { ++unexpected; }

private:
    int m_answer;
};

} // namespace Bench
