#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button that is a picture: three pictures (0 normal, 1 hover, 2 pressed) and its state, the
// index of the picture it shows, in Tag. It reports the pointer's moves over it and the
// presses and releases of a press on it; the owner's handlers then move the state:
//   the pointer moves over it in state 0            -> 1
//   any mouse button is pressed on it, state not 2  -> 2
//   the press is released, wherever the pointer is  -> 1 (from 2)
//   ResetToNormal() (the pointer is over the panel around it) -> 0, when visible
// A left click released over the button is a click, as for any button.
class TPictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TPictureButton(QWidget *parent = nullptr);

    void SetPictures(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed);
    QPixmap Picture(int index) const;
    // The picture on show: the one of the current state.
    int Tag = 0;

    void MouseMove();
    void MouseDown();
    void MouseUp();
    void ResetToNormal();

signals:
    void mouseMove();
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void draw(int index);

    QPixmap m_pictures[3];
};
