/*
 * Exposes the task list to Qt views without copying it: each TTaskList announcement is forwarded
 * as the matching model notification, and every data request reads the task at that row anew, with
 * column 0 the input file and later columns shifted by one.
 */
#include "tasks/ui/tasklistmodel.h"

#include "tasks/mediainfo.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

TTaskListModel::TTaskListModel(TTaskList &tasks, QObject *parent)
    : QAbstractTableModel(parent)
    , m_tasks(tasks)
{
    // Each begin call needs its end call, so the task list must emit these signals in pairs around
    // every change.
    connect(&tasks, &TTaskList::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&tasks, &TTaskList::rowsInserted, this, [this] { endInsertRows(); });
    connect(&tasks, &TTaskList::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&tasks, &TTaskList::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&tasks, &TTaskList::aboutToBeReset, this, [this] { beginResetModel(); });
    connect(&tasks, &TTaskList::wasReset, this, [this] { endResetModel(); });
    connect(&tasks, &TTaskList::tasksChanged, this, [this](int first, int last) {
        // A change to rows first..last repaints every visible column of those rows.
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
    // A row past the list's count yields an empty value rather than reading outside it.
    if (!index.isValid() || index.row() >= m_tasks.Count())
        return {};
    const TTask &task = m_tasks.At(index.row());
    // Column 0 shows the input file, so a task field's column is that field plus one.
    const bool sizeColumn = index.column() == 1 + tfFrameSize;
    if (role == Qt::DisplayRole) {
        // The size the picture is shown at, from what the probe found; the probe's cut text
        // where it found nothing.
        const QString size = sizeColumn ? SizeColumnText(task.media) : QString();
        // An empty size text falls through to the task's own text for this column.
        if (!size.isEmpty())
            return size;
        // The caption, then the first three sub-items.
        return TaskText(task, index.column() == 0 ? tfInputFile : index.column() - 1);
    }
    if (role == Qt::ToolTipRole) {
        // The row's hint, then the probe's whole line for those who want it.
        QStringList lines {task.hint, SizeColumnLine(task.media)};
        // An empty hint or probe line is dropped; with both empty, no tooltip is returned.
        lines.removeAll(QString());
        if (!lines.isEmpty())
            return lines.join(QLatin1Char('\n'));
    }
    return {};
}

QVariant TTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[VisibleColumns] = {"Input File", "Length", "Size", "Status"};
    // Sections outside 0..3 get no title.
    return section >= 0 && section < VisibleColumns ? QString::fromLatin1(titles[section])
                                                    : QVariant();
}

Qt::ItemFlags TTaskListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
