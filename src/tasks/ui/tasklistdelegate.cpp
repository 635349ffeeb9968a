#include "tasks/ui/tasklistdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The band behind the running row and the stripe at its left edge, in the skin's blues.
const QColor RunningBand(222, 236, 252);
const QColor RunningStripe(49, 106, 197);
constexpr int StripeWidth = 3;
// A selected row keeps its colours: a faint band under an outline, so a status's colour and
// the running row's band both stay readable under the selection.
const QColor SelectionBand(236, 242, 250);
const QColor SelectionOutline(49, 106, 197);
// Above and below the text, so rows read as rows and not as a block of lines.
constexpr int RowAir = 4;

} // namespace

QColor StatusColor(const QString &status)
{
    if (status == QLatin1String("Complete"))
        return QColor(30, 122, 52);
    if (status == QLatin1String("Failed"))
        return QColor(180, 35, 24);
    if (status == QLatin1String("Stop"))
        return QColor(168, 86, 0);
    if (status == QLatin1String("Converting"))
        return RunningStripe;
    return {};
}

bool IsRunningStatus(const QString &status)
{
    return status == QLatin1String("Converting");
}

QString TaskToolTip(const QString &path, const QString &length, const QString &size,
                    const QString &hint)
{
    QStringList lines {path};
    QStringList probed;
    if (!length.isEmpty())
        probed << QStringLiteral("Length %1").arg(length);
    if (!size.isEmpty())
        probed << QStringLiteral("Size %1").arg(size);
    if (!probed.isEmpty())
        lines << probed.join(QStringLiteral(", "));
    if (!hint.isEmpty())
        lines << hint;
    return lines.join(QLatin1Char('\n'));
}

TTaskListDelegate::TTaskListDelegate(int statusColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_statusColumn(statusColumn)
{ }

int TTaskListDelegate::RowHeight(const QFontMetrics &metrics)
{
    return metrics.height() + 2 * RowAir;
}

QString TTaskListDelegate::status(const QModelIndex &index) const
{
    return index.sibling(index.row(), m_statusColumn).data().toString();
}

QSize TTaskListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QFont bold = option.font;
    bold.setBold(true);
    // The running row is bold; every row is as tall, so the list does not jump.
    size.setHeight(qMax(size.height(), RowHeight(QFontMetrics(bold))));
    return size;
}

void TTaskListDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The file name is the end of the path: cut in the middle, both stay in view.
    option->textElideMode = index.column() == 0 ? Qt::ElideMiddle : Qt::ElideRight;
    const QString rowStatus = status(index);
    // The selection is drawn here, not by the style, whose solid band hid the colours.
    const bool selected = option->state & QStyle::State_Selected;
    option->state &= ~QStyle::State_Selected;
    if (selected)
        option->backgroundBrush = SelectionBand;
    if (IsRunningStatus(rowStatus)) {
        option->font.setBold(true);
        option->backgroundBrush = RunningBand;
    }
    const QColor color = StatusColor(rowStatus);
    if (index.column() == m_statusColumn && color.isValid()) {
        option->palette.setColor(QPalette::Text, color);
        option->font.setBold(true);
    }
}

void TTaskListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QRect cell = option.rect;
    if (index.column() == 0 && IsRunningStatus(status(index)))
        painter->fillRect(QRect(cell.topLeft(), QSize(StripeWidth, cell.height())), RunningStripe);
    if (!(option.state & QStyle::State_Selected))
        return;
    // One outline around the whole row: each cell draws its part of it.
    painter->save();
    painter->setPen(SelectionOutline);
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == 0)
        painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (index.column() == index.model()->columnCount(index.parent()) - 1)
        painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
}

bool TTaskListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto cell
            = [&index](int column) { return index.sibling(index.row(), column).data().toString(); };
    const QString hint = index.sibling(index.row(), 0).data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), TaskToolTip(cell(0), cell(1), cell(2), hint), view,
                       view->visualRect(index));
    return true;
}
