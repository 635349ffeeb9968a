/*
 * A picture button that draws one of three pixmaps, chosen by Tag. The mouse event handlers only
 * emit signals; the owner's handlers then call MouseMove, MouseDown and MouseUp, which change Tag
 * and repaint through draw. Left-button presses and releases are also passed to QAbstractButton,
 * so clicks still work.
 */
#include "platform/picturebutton.h"

#include <QMouseEvent>
#include <QPainter>

TPictureButton::TPictureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // NoFocus: the button never takes keyboard focus, by click or by Tab.
    setFocusPolicy(Qt::NoFocus);
}

void TPictureButton::SetPictures(const QPixmap &normal, const QPixmap &hover,
                                 const QPixmap &pressed)
{
    m_pictures[0] = normal;
    m_pictures[1] = hover;
    m_pictures[2] = pressed;
    update();
}

QPixmap TPictureButton::Picture(int index) const
{
    // An index outside 0..2 gives a null pixmap instead of reading past the array.
    return index >= 0 && index < 3 ? m_pictures[index] : QPixmap();
}

void TPictureButton::draw(int index)
{
    Tag = index;
    update();
}

void TPictureButton::MouseMove()
{
    if (Tag == 0)
        draw(1);
}

void TPictureButton::MouseDown()
{
    if (Tag != 2)
        draw(2);
}

void TPictureButton::MouseUp()
{
    if (Tag == 2)
        draw(1);
}

void TPictureButton::ResetToNormal()
{
    // A hidden button keeps its state.
    if (isVisible() && Tag != 0)
        draw(0);
}

void TPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Tag indexes the array directly here, so it must stay within 0..2.
    painter.drawPixmap(rect(), m_pictures[Tag]);
}

void TPictureButton::mouseMoveEvent(QMouseEvent *event)
{
    // While pressed the moves come here wherever the pointer is; the picture stays pressed.
    if (rect().contains(event->position().toPoint()))
        emit mouseMove();
    QAbstractButton::mouseMoveEvent(event);
    // Not passed on: the panel around the button would take the move as the pointer leaving.
    event->accept();
}

void TPictureButton::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown();
    // mouseDown is emitted for every mouse button. Only the left button reaches QAbstractButton;
    // the others are accepted, so they neither click nor go to the parent.
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(event);
    else
        event->accept();
}

void TPictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp();
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mouseReleaseEvent(event);
    else
        event->accept();
}
