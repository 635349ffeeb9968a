/*
 * Draws the program's pictures in code with QPainter: the large Start and Stop picture buttons,
 * the line glyphs for icons, the About box's background, the logo from an SVG resource and the
 * panel backdrop. bigButton paints either picture button from a base colour and a state, and
 * stateColors picks its face and edge colours for that state. glyphPixmap sets up a round-capped
 * pen and lets drawGlyph scale a 16-unit drawing to the pixel size; Glyph makes a normal and a
 * faded disabled form from two such pixmaps. ProgramIcon and AboutPicture both go through
 * ProgramLogo.
 */
#include "platform/artwork.h"

#include "platform/programlook.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

struct ButtonColors
{
    QColor face;
    QColor edge;
};

// State 1 lightens the face by 15% and gives a still lighter edge; state 2 darkens both. Any other
// value, 0 included, keeps the base face with an edge 25% darker.
ButtonColors stateColors(const QColor &base, int state)
{
    switch (state) {
    case 1:
        return {base.lighter(115), base.lighter(150)};
    case 2:
        return {base.darker(118), base.darker(140)};
    default:
        return {base, base.darker(125)};
    }
}

QPixmap bigButton(const QColor &base, int state, const QString &caption, bool play)
{
    QPixmap pixmap(133, 65);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const ButtonColors colors = stateColors(base, state);
    // Pressed, the face sinks by a pixel.
    const int sink = state == 2 ? 1 : 0;
    // The 2.5-pixel inset leaves room for the 1.5-pixel edge inside the 133 x 65 pixmap: the face
    // ends at 130.5 on the right, and at 62.5 at the bottom even when it sinks.
    const QRectF face(2.5, 2.5 + sink, 128, 59);
    // Top to bottom, from 12% lighter down to the plain face.
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, colors.face.lighter(112));
    shade.setColorAt(1, colors.face);
    painter.setPen(QPen(colors.edge, 1.5));
    painter.setBrush(shade);
    painter.drawRoundedRect(face, 10, 10);

    // The symbol in a light circle on the left, the caption on the right.
    const QPointF centre(34, 32.5 + sink);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(centre, 17, 17);
    painter.setBrush(colors.face.darker(105));
    if (play) {
        // The points sit at -5, +10 and -5 across, so the triangle's centroid falls on the
        // circle's centre.
        QPainterPath triangle;
        triangle.moveTo(centre + QPointF(-5, -9));
        triangle.lineTo(centre + QPointF(10, 0));
        triangle.lineTo(centre + QPointF(-5, 9));
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        // A 14 x 14 square centred on the circle, with slightly rounded corners.
        painter.drawRoundedRect(QRectF(centre - QPointF(7, 7), QSizeF(14, 14)), 2, 2);
    }
    QFont font = DialogFont();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The caption's box starts at 56, clear of the circle (which ends at 51), and moves down with
    // the face when pressed.
    painter.drawText(QRectF(56, sink, 72, 65), Qt::AlignCenter, caption);
    return pixmap;
}

// The scale stays on the painter after the call, so glyphPixmap gives each glyph a fresh painter.
void drawGlyph(QPainter &p, GlyphKind kind, qreal s)
{
    // Drawn on a 16-unit grid, scaled to the size.
    p.scale(s / 16.0, s / 16.0);
    switch (kind) {
    case GlyphKind::AddFile:
        p.drawPolyline(QPolygonF({{9, 1.5},
                                  {3, 1.5},
                                  {3, 14.5},
                                  {13, 14.5},
                                  {13, 5.5},
                                  {9, 1.5},
                                  {9, 5.5},
                                  {13, 5.5}}));
        p.drawLine(QPointF(8, 8), QPointF(8, 12.5));
        p.drawLine(QPointF(5.75, 10.25), QPointF(10.25, 10.25));
        break;
    case GlyphKind::AddDir:
        p.drawPolygon(
                QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
        break;
    case GlyphKind::Settings:
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        // Eight teeth, one every 45 degrees, each a radial stroke from radius 4.5 out to 6.8; save
        // and restore keep the rotations from adding up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, -4.5), QPointF(0, -6.8));
            p.restore();
        }
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        break;
    case GlyphKind::Delete:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case GlyphKind::Clear:
        p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
        p.drawPolyline(QPolygonF({{6, 4}, {6, 2}, {10, 2}, {10, 4}}));
        p.drawPolyline(QPolygonF({{4, 4}, {5, 14}, {11, 14}, {12, 4}}));
        p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
        break;
    case GlyphKind::MoveUp:
        p.drawLine(QPointF(8, 13.5), QPointF(8, 3));
        p.drawPolyline(QPolygonF({{3.5, 7.5}, {8, 3}, {12.5, 7.5}}));
        break;
    case GlyphKind::MoveDown:
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13));
        p.drawPolyline(QPolygonF({{3.5, 8.5}, {8, 13}, {12.5, 8.5}}));
        break;
    case GlyphKind::About:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
        p.drawPoint(QPointF(8, 4.6));
        break;
    case GlyphKind::Help:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        // Angles are in sixteenths of a degree: the arc starts at the left (180 degrees) and
        // sweeps 250 degrees clockwise, the negative sign giving the direction.
        p.drawArc(QRectF(5.5, 3.5, 5, 5), 180 * 16, -250 * 16);
        p.drawLine(QPointF(8.6, 8.4), QPointF(8, 9.6));
        p.drawPoint(QPointF(8, 11.8));
        break;
    // The player's marks are solid shapes.
    case GlyphKind::Play:
        // Filled with the pen's own colour, so the outline and the inside are one shape.
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({{4.5, 2.5}, {13, 8}, {4.5, 13.5}}));
        break;
    case GlyphKind::Pause:
        p.setBrush(p.pen().color());
        p.drawRect(QRectF(4, 3, 2.5, 10));
        p.drawRect(QRectF(9.5, 3, 2.5, 10));
        break;
    case GlyphKind::Stop:
        p.setBrush(p.pen().color());
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    }
}

QPixmap glyphPixmap(GlyphKind kind, int size, const QColor &color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // A non-cosmetic pen scales with the painter, so the 1.4-unit line is 2.8 pixels wide in a
    // 32-pixel glyph.
    pen.setCosmetic(false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    drawGlyph(painter, kind, size);
    return pixmap;
}

} // namespace

// The same teal as the run panel's Resume button; `true` gives it the play triangle.
QPixmap StartPicture(int state)
{
    return bigButton(QColor(46, 139, 120), state, QStringLiteral("Start"), true);
}

// `false` gives the square stop mark.
QPixmap StopPicture(int state)
{
    return bigButton(QColor(196, 84, 72), state, QStringLiteral("Stop"), false);
}

QIcon Glyph(GlyphKind kind, int size, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(glyphPixmap(kind, size, color), QIcon::Normal);
    // The disabled form is the same drawing at alpha 90 of 255.
    QColor faded = color;
    faded.setAlpha(90);
    icon.addPixmap(glyphPixmap(kind, size, faded), QIcon::Disabled);
    return icon;
}

QPixmap AboutPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sky runs from a pale blue at the top to white at the bottom; filling the whole rectangle
    // covers the pixmap, so it needs no transparent fill first.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(236, 244, 253));
    sky.setColorAt(1, QColor(255, 255, 255));
    painter.fillRect(pixmap.rect(), sky);
    // A band in the program's blues across the top, with two soft waves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(46, 88, 140));
    painter.drawRect(0, 0, size.width(), 12);
    // The wave starts at the band's lower edge on the left and curves down to 26 on the right. It
    // closes back along the top edge, and its translucent light blue is laid over the band.
    QPainterPath wave;
    wave.moveTo(0, 12);
    wave.cubicTo(size.width() * 0.3, 40, size.width() * 0.6, -4, size.width(), 26);
    wave.lineTo(size.width(), 0);
    wave.lineTo(0, 0);
    painter.setBrush(QColor(91, 172, 242, 110));
    painter.drawPath(wave);
    // The logo at the left of the program's name, clear of the texts and the button.
    painter.drawPixmap(20, 36, ProgramLogo(64));
    painter.setPen(QPen(QColor(202, 227, 255), 1));
    // A thin light line across the picture at 136, with 24 pixels left clear at each end.
    painter.drawLine(24, 136, size.width() - 24, 136);
    return pixmap;
}

QPixmap ProgramLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/vantrel.svg"));
    QPainter painter(&pixmap);
    // The drawing is stretched to the square of `size` pixels.
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramLogo(size));
    return icon;
}

QPixmap PanelBackdrop(const QSize &size)
{
    // The window's own blue, with no edge of its own: the panel reaches the window's right edge
    // and a shade of its own showed it sticking out of the frame around the other panels.
    QPixmap pixmap(size);
    pixmap.fill(QColor(46, 88, 140));
    return pixmap;
}
