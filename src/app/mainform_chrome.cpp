// The main window's chrome: the picture buttons' hover and pressed pictures.
#include "app/mainform.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Mouse events of a widget that has no handler of its own to override.
class MouseWatch : public QObject
{
public:
    // Parented to the watched widget, so the watch is deleted with it; the handler receives the
    // type of each mouse move, press and release.
    MouseWatch(QWidget *widget, std::function<void(QEvent::Type)> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    // Returns false in every case, so the widget still handles each event itself; the watch only
    // observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_handler(event->type());
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void(QEvent::Type)> m_handler;
};

} // namespace

// Forwards the two picture buttons' mouse signals to their handlers, and watches panBottomRight
// and Image3 so that a mouse move over either resets both buttons. The watches are made with new
// but owned by the widgets they watch, so nothing here frees them.
void TMainForm::bindChromeHandlers()
{
    connect(imgStart, &TPictureButton::mouseMove, this, &TMainForm::imgStartMouseMove);
    connect(imgStart, &TPictureButton::mouseDown, this, &TMainForm::imgStartMouseDown);
    connect(imgStart, &TPictureButton::mouseUp, this, &TMainForm::imgStartMouseUp);
    connect(imgStop, &TPictureButton::mouseMove, this, &TMainForm::imgStopMouseMove);
    connect(imgStop, &TPictureButton::mouseDown, this, &TMainForm::imgStopMouseDown);
    connect(imgStop, &TPictureButton::mouseUp, this, &TMainForm::imgStopMouseUp);
    new MouseWatch(panBottomRight, [this](QEvent::Type type) {
        if (type == QEvent::MouseMove)
            panBottomRightMouseMove();
    });
    new MouseWatch(Image3, [this](QEvent::Type type) {
        if (type == QEvent::MouseMove)
            Image3MouseMove();
    });
}

// This handler and the five below it only pass the event on to the button, which changes its own
// picture.
void TMainForm::imgStartMouseMove()
{
    imgStart->MouseMove();
}

void TMainForm::imgStartMouseDown()
{
    imgStart->MouseDown();
}

void TMainForm::imgStartMouseUp()
{
    imgStart->MouseUp();
}

void TMainForm::imgStopMouseMove()
{
    imgStop->MouseMove();
}

void TMainForm::imgStopMouseDown()
{
    imgStop->MouseDown();
}

void TMainForm::imgStopMouseUp()
{
    imgStop->MouseUp();
}

// A mouse move over this panel returns both buttons to their normal picture, whatever hover or
// pressed state they were left in.
void TMainForm::panBottomRightMouseMove()
{
    imgStart->ResetToNormal();
    imgStop->ResetToNormal();
}

// The same reset as for panBottomRight, for moves over Image3.
void TMainForm::Image3MouseMove()
{
    imgStart->ResetToNormal();
    imgStop->ResetToNormal();
}
