/*
 * Makes a control show its tooltip just below its bottom edge: a filter object, owned by the
 * control, catches the control's tooltip events and shows the text itself.
 */
#include "platform/tooltips.h"

#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace {

class ToolTipBelow : public QObject
{
public:
    explicit ToolTipBelow(QWidget *control)
        : QObject(control)
        , m_control(control)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || m_control->toolTip().isEmpty())
            return false;
        // Shows the tip two pixels below the control's left corner; a control with no tip text
        // lets the event pass on untouched.
        QToolTip::showText(m_control->mapToGlobal(QPoint(0, m_control->height() + 2)),
                           m_control->toolTip(), m_control);
        return true;
    }

private:
    QWidget *m_control;
};

} // namespace

void ShowToolTipBelow(QWidget *control)
{
    new ToolTipBelow(control);
}
