/*
 * A top-level help browser: a text browser with Back, Forward and Contents buttons, whose enabled
 * states follow the browser's history signals, and a title taken from the page. Instance makes one
 * shared window on first use and schedules its deletion when the application is about to quit.
 * ShowPage sizes and centres the window only while it is hidden, sets the Contents target, loads
 * the page and brings the window forward.
 */
#include "platform/helpwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Pages of the help open here; web addresses leave it for the desktop's browser.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    m_back = new QToolButton(this);
    m_back->setText(QStringLiteral("Back"));
    m_forward = new QToolButton(this);
    m_forward->setText(QStringLiteral("Forward"));
    m_home = new QToolButton(this);
    m_home->setText(QStringLiteral("Contents"));
    // Both start disabled because there is no history yet; the browser's backwardAvailable and
    // forwardAvailable signals enable them later.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // Contents loads m_homeUrl, which only ShowPage sets.
    connect(m_home, &QToolButton::clicked, this, [this] { m_browser->setSource(m_homeUrl); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // Links followed inside the browser also retitle the window.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::updateTitle);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_home);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(820, 640);
}

void THelpWindow::ShowPage(const QString &page, QWidget *near)
{
    // Only a window not on show is placed, so a window the user has moved or resized stays as it
    // is for later pages.
    if (!isVisible()) {
        const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // Room left for the window manager's frame.
            const QRect room = screen->availableGeometry().adjusted(24, 48, -24, -24);
            resize(size().boundedTo(room.size()));
            move(room.center() - QPoint(width() / 2, height() / 2));
        }
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    // The pages' contents link back to the folder's index.
    m_homeUrl = QUrl::fromLocalFile(
            QFileInfo(page).absoluteDir().filePath(QStringLiteral("index.html")));
    // In a folder without index.html, the requested page itself becomes the Contents target.
    if (!QFileInfo(m_homeUrl.toLocalFile()).isFile())
        m_homeUrl = url;
    m_browser->setSource(url);
    updateTitle();
    show();
    raise();
    activateWindow();
}

THelpWindow *THelpWindow::Instance()
{
    // QPointer becomes null once the window is deleted, so a later call builds a new window
    // instead of returning a dangling one.
    static QPointer<THelpWindow> window;
    if (!window) {
        window = new THelpWindow;
        // The program still ends when its main window closes, the help open or not.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return window;
}

void THelpWindow::updateTitle()
{
    const QString page = m_browser->documentTitle();
    const QString program = QApplication::applicationName();
    // For example, a page titled "Options" in a program named "Foo" gives "Options - Foo Help". A
    // page with no title, or one titled "Foo", gives just "Foo Help".
    setWindowTitle(page.isEmpty() || page == program
                           ? program + QStringLiteral(" Help")
                           : page + QStringLiteral(" - ") + program + QStringLiteral(" Help"));
}
