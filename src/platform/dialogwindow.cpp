#include "platform/dialogwindow.h"

#include "platform/helpfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager puts around a window of `size`, guessed from a framed window.
QSize framedSize(const QWidget *window, const QWidget *framed)
{
    if (window->frameGeometry().size() != window->size() || !framed)
        return window->frameGeometry().size();
    return window->size() + framed->frameGeometry().size() - framed->size();
}

QPoint centredAt(const QPoint &centre, const QSize &frame)
{
    return centre - QPoint(frame.width() / 2, frame.height() / 2);
}

QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the window once more when its frame becomes known: only then can its frame be centred
// exactly. The toolkit tells of no event for that, so it is looked for a few times a second,
// for a while after the window is first shown: on a busy machine the window manager frames it
// seconds after the program shows it, and a window left where it was first put may not be
// centred at all.
class CentreWhenFramed : public QObject
{
public:
    explicit CentreWhenFramed(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        auto *look = new QTimer(this);
        connect(look, &QTimer::timeout, this, &CentreWhenFramed::check);
        look->start(40);
    }

private:
    void check()
    {
        if (!m_window->isVisible())
            return;
        if (!m_shown.isValid())
            m_shown.start();
        if (m_shown.hasExpired(FramingMs)) {
            deleteLater();
            return;
        }
        if (m_window->frameGeometry().size() == m_window->size())
            return;
        const QPoint place
                = centredAt(screenArea(m_window).center(), m_window->frameGeometry().size());
        if (place != m_window->pos())
            m_window->move(place);
        deleteLater();
    }

    static constexpr int FramingMs = 15000;
    QWidget *m_window;
    QElapsedTimer m_shown;
};

class DialogKeys : public QObject
{
public:
    DialogKeys(QWidget *dialog, QWidget *mainWindow, QPushButton *defaultButton,
               std::function<void()> escape)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_mainWindow(mainWindow)
        , m_default(defaultButton)
        , m_escape(std::move(escape))
    {
        // Keys the dialog's controls leave unused come up to the dialog itself.
        dialog->installEventFilter(this);
        m_default->setDefault(true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Escape:
            m_escape();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
            QPushButton *button = focused && m_dialog->isAncestorOf(focused) ? focused : m_default;
            if (button->isEnabled())
                button->click();
            return true;
        }
        case Qt::Key_F1:
            ShowProgramHelp(m_mainWindow);
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_dialog;
    QWidget *m_mainWindow;
    QPushButton *m_default;
    std::function<void()> m_escape;
};

} // namespace

void BindDialogKeys(QWidget *dialog, QWidget *mainWindow, QPushButton *defaultButton,
                    std::function<void()> escape)
{
    new DialogKeys(dialog, mainWindow, defaultButton, std::move(escape));
}

void MakeMainWindowDialog(QWidget *dialog, QWidget *mainWindow)
{
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    // Both platform windows are made now; a transient parent set after the first map is
    // ignored by some window managers.
    mainWindow->winId();
    dialog->winId();
    dialog->windowHandle()->setTransientParent(mainWindow->windowHandle());
}

void CentreOnMainWindow(QWidget *dialog, QWidget *mainWindow)
{
    const QPoint frame
            = centredAt(mainWindow->frameGeometry().center(), framedSize(dialog, mainWindow));
    if (dialog->frameGeometry().size() != dialog->size()) {
        // A framed window's position is its frame's.
        dialog->move(frame);
        return;
    }
    // Before its first showing a window is placed by its client area: inside the frame it will
    // get, as far in as the main window's frame reaches.
    const QRect main = mainWindow->frameGeometry();
    dialog->move(frame + mainWindow->geometry().topLeft() - main.topLeft());
}

void CentreOnScreen(QWidget *window)
{
    const QRect area = screenArea(window);
    if (area.isEmpty())
        return;
    window->move(centredAt(area.center(), framedSize(window, nullptr)));
    if (window->frameGeometry().size() == window->size())
        new CentreWhenFramed(window);
}

void CloseMainWindowDialogs(std::initializer_list<QWidget *> dialogs)
{
    for (QWidget *dialog : dialogs) {
        if (dialog && dialog->isVisible())
            dialog->close();
    }
}
