/*
 * Shows a frameless balloon with a tail, an optional message icon, a bold title and one line of
 * text. ShowAt is the only way to make one: it closes any current balloon, records the new one in
 * g_current, and places it so the tail points at the given spot. It then starts a single-shot
 * lifetime timer and a 100 ms pointer watch. The balloon closes at any mouse press anywhere, seen
 * through an application-wide event filter. It also closes when its window hides or is gone, or
 * when the pointer leaves that window after having been over it. With WA_DeleteOnClose, closing
 * deletes it and clears g_current.
 */
#include "platform/balloontip.h"

#include "platform/messageicons.h"
#include "platform/platform.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {

// A QPointer, so it turns null once the balloon is deleted and Current never returns a dangling
// pointer.
QPointer<TBalloonTip> g_current;

constexpr int Margin = 8;
constexpr int TailHeight = 10;
constexpr int TailX = 18; // where the tail's tip sits, from the balloon's left edge
constexpr int IconSize = 16;
// The skin's strong blue: the balloon stands out from any window under it.
const QColor OutlineColor(49, 106, 197);

// Any value other than the three tip kinds gives a null icon, and both the layout and the painting
// then leave no room for one.
QIcon tipIcon(int icon)
{
    switch (icon) {
    case Platform::TipInfo:
        return MessageIconPicture(MessageMark::Information, IconSize);
    case Platform::TipWarning:
        return MessageIconPicture(MessageMark::Warning, IconSize);
    case Platform::TipError:
        return MessageIconPicture(MessageMark::Error, IconSize);
    default:
        return {};
    }
}

QFont titleFont(const QFont &base)
{
    QFont bold = base;
    bold.setBold(true);
    return bold;
}

} // namespace

int TBalloonTip::LifetimeMs = 6000;

TBalloonTip::TBalloonTip(QWidget *window, int icon, const QString &title, const QString &text)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_window(window)
    , m_icon(icon)
    , m_title(title)
    , m_text(text)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    const QFontMetrics plain(font());
    const QFontMetrics bold(titleFont(font()));
    const int iconWidth = tipIcon(icon).isNull() ? 0 : IconSize + 6;
    // For example, with an icon (16 + 6 = 22), a 100-pixel title and a 150-pixel text: max(122,
    // 150) + 16 = 166. The minimum of TailX + 24 = 42 keeps the tail, which spans 12 to 28, on the
    // body of a short balloon.
    const int width = qMax(iconWidth + bold.horizontalAdvance(title), plain.horizontalAdvance(text))
            + 2 * Margin;
    // The same rows that paintEvent lays out: tail, margin, a title row at least as tall as the
    // icon, a 4-pixel gap, one text line and a closing margin.
    const int height
            = TailHeight + Margin + qMax(IconSize, bold.height()) + 4 + plain.height() + Margin;
    setFixedSize(qMax(width, TailX + 24), height);
    // The mask holds the outline's pixels too, so the edge is drawn and not cut away.
    QBitmap mask(size());
    // Pixels left at color0 fall outside the widget's shape; only those painted color1 by the path
    // remain.
    mask.fill(Qt::color0);
    QPainter shape(&mask);
    shape.setPen(QPen(Qt::color1, 1));
    shape.setBrush(Qt::color1);
    shape.drawPath(outline());
    shape.end();
    setMask(mask);

    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &QWidget::close);
    m_pointerWatch.setInterval(100);
    connect(&m_pointerWatch, &QTimer::timeout, this, &TBalloonTip::checkPointer);
}

void TBalloonTip::ShowAt(QWidget *window, const QPoint &globalPos, int icon, const QString &title,
                         const QString &text)
{
    HideCurrent();
    auto *tip = new TBalloonTip(window, icon, title, text);
    g_current = tip;
    // The tail's tip sits at TailX across and at the top edge, so this puts it 2 pixels below the
    // spot. Clamping to the screen may move the body sideways, and the tail then no longer points
    // exactly at the spot.
    QPoint at = globalPos + QPoint(-TailX, 2);
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), area.right() - tip->width()));
    }
    tip->move(at);
    // If the pointer is already over the window, leaving it closes the balloon at once; otherwise
    // the watch waits for it to arrive first.
    tip->m_pointerWasInside = window
            && QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(QCursor::pos());
    tip->show();
    tip->m_lifetime.start(LifetimeMs);
    tip->m_pointerWatch.start();
    // Watched from the next turn of the event loop on, so the press that showed the balloon,
    // still on its way to its widgets, does not count as the next click.
    QTimer::singleShot(0, tip, [tip] { qApp->installEventFilter(tip); });
}

TBalloonTip *TBalloonTip::Current()
{
    return g_current;
}

void TBalloonTip::HideCurrent()
{
    if (g_current)
        g_current->close();
}

// The body's rounded rectangle starts below the tail. The tail's base reaches 2 pixels into the
// body, so their union has no seam.
QPainterPath TBalloonTip::outline() const
{
    // On pixel centres, so a one-pixel pen fills whole pixels along the edges.
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, TailHeight + 0.5, width() - 1, height() - TailHeight - 1), 6,
                        6);
    QPainterPath tail;
    tail.moveTo(TailX, 0);
    tail.lineTo(TailX - 6, TailHeight + 2);
    tail.lineTo(TailX + 10, TailHeight + 2);
    tail.closeSubpath();
    return path.united(tail);
}

void TBalloonTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OutlineColor, 1));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawPath(outline());

    int x = Margin;
    const int top = TailHeight + Margin;
    const QIcon icon = tipIcon(m_icon);
    const QFontMetrics bold(titleFont(font()));
    const int titleHeight = qMax(IconSize, bold.height());
    if (!icon.isNull()) {
        // The icon is centred vertically in the title row.
        icon.paint(&painter, QRect(x, top + (titleHeight - IconSize) / 2, IconSize, IconSize));
        x += IconSize + 6;
    }
    painter.setPen(QColor(29, 43, 58));
    painter.setFont(titleFont(font()));
    painter.drawText(QRect(x, top, width() - x - Margin, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    painter.setFont(font());
    // The text line starts below the title row and the 4-pixel gap, matching the height worked out
    // in the constructor.
    painter.drawText(QRect(Margin, top + titleHeight + 4, width() - 2 * Margin,
                           QFontMetrics(font()).height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

// It watches the whole application, so a press anywhere closes the balloon, even one on the
// balloon itself or on a window frame. The event is still passed on, so the click also reaches its
// target.
bool TBalloonTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        close();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs every 100 ms from the pointer watch.
void TBalloonTip::checkPointer()
{
    if (!m_window || !m_window->isVisible()) {
        close();
        return;
    }
    const QRect area(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    if (area.contains(QCursor::pos()))
        m_pointerWasInside = true;
    else if (m_pointerWasInside)
        close();
}
