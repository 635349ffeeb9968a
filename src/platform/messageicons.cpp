/*
 * Paints message icons at any pixel size. Every coordinate is on a 32-unit grid scaled to the
 * requested size. A filled disc or triangle in the mark's colour is drawn first, with a darker
 * outline, and the white mark is drawn over it with a round-capped pen.
 */
#include "platform/messageicons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor markColor(MessageMark mark)
{
    switch (mark) {
    case MessageMark::Warning:
        return QColor(214, 140, 28);
    case MessageMark::Error:
        return QColor(196, 64, 52);
    case MessageMark::Information:
    case MessageMark::Question:
        break;
    }
    // Information and Question share the blue, as does any value the switch does not name.
    return QColor(49, 106, 197);
}

} // namespace

QPixmap MessageIconPicture(MessageMark mark, int size)
{
    QPixmap pixmap(size, size);
    // Filled transparent first, so the corners outside the disc or triangle stay clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid.
    painter.scale(size / 32.0, size / 32.0);
    const QColor color = markColor(mark);
    painter.setPen(QPen(color.darker(130), 1));
    painter.setBrush(color);
    if (mark == MessageMark::Warning) {
        QPainterPath triangle;
        triangle.moveTo(16, 2.5);
        triangle.lineTo(30, 28.5);
        triangle.lineTo(2, 28.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    }
    // With round caps, drawPoint gives a round dot as wide as the pen, which forms the dots of the
    // information, question and warning marks.
    QPen mark3(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark3);
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case MessageMark::Information:
        painter.drawLine(QPointF(16, 14), QPointF(16, 24));
        painter.drawPoint(QPointF(16, 8.5));
        break;
    case MessageMark::Question: {
        QPainterPath hook;
        hook.moveTo(11.5, 11.5);
        hook.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 11.5);
        hook.cubicTo(20.5, 15, 16, 15, 16, 19);
        painter.drawPath(hook);
        painter.drawPoint(QPointF(16, 24));
        break;
    }
    case MessageMark::Warning:
        painter.drawLine(QPointF(16, 11), QPointF(16, 19.5));
        painter.drawPoint(QPointF(16, 24.5));
        break;
    case MessageMark::Error:
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    return pixmap;
}
