#include "tasks/ui/tasklistview.h"

#include "tasks/tasklist.h"
#include "tasks/ui/tasklistdelegate.h"
#include "tasks/ui/tasklistmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// "Input File" never shrinks below this, however wide the other columns are set.
constexpr int MinFileColumnWidth = 60;
constexpr int StatusColumn = 3;

} // namespace

TAdvListView::TAdvListView(TTaskListModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_items(model)
{
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TTaskListDelegate(StatusColumn, this));
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // A scroll bar coming or going changes the room the columns have.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TAdvListView::fillWidth);
    connect(&model->Tasks(), &TTaskList::selectionMarkChanged, this, &TAdvListView::markChanged);
    connect(&model->Tasks(), &TTaskList::selectionMarksChanged, this, &TAdvListView::marksChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAdvListView::viewSelectionChanged);
}

void TAdvListView::SetColumnWidth(int column, int width)
{
    setColumnWidth(column, width);
    fillWidth();
}

void TAdvListView::fillWidth()
{
    const QHeaderView *columns = header();
    int others = 0;
    for (int column = 1; column < columns->count(); ++column)
        others += columns->sectionSize(column);
    setColumnWidth(0, qMax(MinFileColumnWidth, viewport()->width() - others));
}

void TAdvListView::SetLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (locked) {
        m_menuPolicy = contextMenuPolicy();
        setContextMenuPolicy(Qt::NoContextMenu);
    } else {
        setContextMenuPolicy(m_menuPolicy);
    }
}

void TAdvListView::keyPressEvent(QKeyEvent *event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
    emit keyDown(event->key(), event->modifiers());
    QTreeView::keyPressEvent(event);
}

void TAdvListView::mousePressEvent(QMouseEvent *event)
{
    if (m_locked)
        event->accept();
    else
        QTreeView::mousePressEvent(event);
}

void TAdvListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_locked)
        event->accept();
    else
        QTreeView::mouseDoubleClickEvent(event);
}

void TAdvListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_locked)
        event->accept();
    else
        QTreeView::mouseMoveEvent(event);
}

void TAdvListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_locked)
        event->accept();
    else
        QTreeView::mouseReleaseEvent(event);
}

void TAdvListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fillWidth();
}

void TAdvListView::markChanged(int row, bool selected)
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QModelIndex index = m_items->index(row, 0);
    selectionModel()->select(
            index,
            (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                    | QItemSelectionModel::Rows);
    m_syncing = false;
}

// Only the rows in the changed ranges: walking every row on every change made each command
// on a long list cost the square of its length.
void TAdvListView::viewSelectionChanged(const QItemSelection &selected,
                                        const QItemSelection &deselected)
{
    if (m_syncing)
        return;
    m_syncing = true;
    // Whole rows are selected, so a row is in at most one of the two.
    for (const QItemSelectionRange &range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_items->Tasks().SetSelected(row, false);
    }
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_items->Tasks().SetSelected(row, true);
    }
    m_syncing = false;
}

// The selection is rebuilt from the marks in two steps, each cheap for the selection model: it
// compares an old and a new selection range by range, which costs the product of their sizes
// unless one of them is empty. Ranges span every column, so no row-wise widening is needed.
void TAdvListView::marksChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection selection;
    const int lastColumn = m_items->columnCount() - 1;
    const TTaskList &tasks = m_items->Tasks();
    const int count = tasks.Count();
    for (int row = 0; row < count; ++row) {
        if (!tasks.Selected(row))
            continue;
        int last = row;
        while (last + 1 < count && tasks.Selected(last + 1))
            ++last;
        selection.append(
                QItemSelectionRange(m_items->index(row, 0), m_items->index(last, lastColumn)));
        row = last;
    }
    selectionModel()->clearSelection();
    selectionModel()->select(selection, QItemSelectionModel::Select);
    m_syncing = false;
}
