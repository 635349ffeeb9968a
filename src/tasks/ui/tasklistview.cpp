#include "tasks/ui/tasklistview.h"

#include "tasks/tasklist.h"
#include "tasks/ui/tasklistmodel.h"

#include <QHeaderView>
#include <QKeyEvent>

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
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    connect(&model->Tasks(), &TTaskList::selectionMarkChanged, this, &TAdvListView::markChanged);
    connect(&model->Tasks(), &TTaskList::selectionMarksChanged, this, &TAdvListView::marksChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAdvListView::viewSelectionChanged);
}

void TAdvListView::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    QTreeView::keyPressEvent(event);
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
