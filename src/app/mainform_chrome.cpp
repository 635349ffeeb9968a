// The main window's chrome: the task list's columns following its width.
#include "app/mainform.h"

#include "app/mainformchrome.h"
#include "tasks/ui/tasklistview.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

#include <cfenv>
#include <cmath>

namespace {

// Mouse events of a widget that has no handler of its own to override.
class MouseWatch : public QObject
{
public:
    MouseWatch(QWidget *widget, std::function<void(QEvent::Type)> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Resize:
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

QVector<int> SpreadColumnWidths(const QVector<int> &widths, int delta)
{
    static const double factors[] = {0.49, 0.17, 0.15, 0.19};
    QVector<int> spread = widths;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    for (int column = 0; column < spread.size() && column < 4; ++column)
        spread[column] = int(std::nearbyint(widths.at(column) + delta * factors[column]));
    std::fesetround(previous);
    return spread;
}

void TMainForm::bindChromeHandlers()
{
    new MouseWatch(ltvTask, [this](QEvent::Type type) {
        if (type == QEvent::Resize)
            ltvTaskResize();
    });
}

void TMainForm::ltvTaskResize()
{
    const int width = ltvTask->width();
    const int delta = width - ltvTask->Tag;
    ltvTask->Tag = width;
    if (delta == 0)
        return;
    QVector<int> widths;
    for (int column = 0; column < 4; ++column)
        widths << ltvTask->columnWidth(column);
    widths = SpreadColumnWidths(widths, delta);
    for (int column = 0; column < 4; ++column)
        ltvTask->SetColumnWidth(column, widths.at(column));
}
