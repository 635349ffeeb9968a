#include "tasks/ui/tasklistmodel.h"

#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

TTaskListModel::TTaskListModel(TTaskList &tasks, QObject *parent)
    : QAbstractTableModel(parent)
    , m_tasks(tasks)
{
    connect(&tasks, &TTaskList::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&tasks, &TTaskList::rowsInserted, this, [this] { endInsertRows(); });
    connect(&tasks, &TTaskList::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&tasks, &TTaskList::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&tasks, &TTaskList::aboutToBeReset, this, [this] { beginResetModel(); });
    connect(&tasks, &TTaskList::wasReset, this, [this] { endResetModel(); });
    connect(&tasks, &TTaskList::tasksChanged, this, [this](int first, int last) {
        emit dataChanged(index(first, 0), index(last, VisibleColumns - 1));
    });
}

int TTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_tasks.Count();
}

int TTaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : VisibleColumns;
}

QVariant TTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.Count())
        return {};
    const TTask &task = m_tasks.At(index.row());
    if (role == Qt::DisplayRole) {
        // The caption, then the first three sub-items.
        return TaskText(task, index.column() == 0 ? tfInputFile : index.column() - 1);
    }
    if (role == Qt::ToolTipRole && !task.hint.isEmpty())
        return task.hint;
    return {};
}

QVariant TTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[VisibleColumns] = {"Input File", "Length", "Size", "Status"};
    return section >= 0 && section < VisibleColumns ? QString::fromLatin1(titles[section])
                                                    : QVariant();
}

Qt::ItemFlags TTaskListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
