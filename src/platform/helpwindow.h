#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The help's HTML pages in a window of the program's own, for a desktop that has no program to
// show them: the pages' links lead from page to page and their pictures show, as in a browser.
// Links out of the help (web addresses) go to the shell.
class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows `page` (an HTML file) and makes the window visible and active. One window serves
    // every request: a second one only moves it to the page. A window not yet shown opens in
    // the middle of the screen `near` is on, whole.
    void ShowPage(const QString &page, QWidget *near = nullptr);
    // The window of ShowHelpPages, made at the first request and kept until the program ends.
    static THelpWindow *Instance();

    QTextBrowser *Browser() const { return m_browser; }

private:
    void updateTitle();

    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_home = nullptr;
    QUrl m_homeUrl;
};
