#pragma once

#include <QAbstractTableModel>

class TTaskList;

// The task list as the list view shows it: one row per task, the columns "Input File",
// "Length", "Size" and "Status" with the task's texts ("Size" as the picture is shown, where the
// probe found it), and the task's hint with the probe's whole line as the row's tooltip. It holds
// no tasks of its own: it follows the task list's changes as they are announced.
class TTaskListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int VisibleColumns = 4;

    explicit TTaskListModel(TTaskList &tasks, QObject *parent = nullptr);

    TTaskList &Tasks() const { return m_tasks; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TTaskList &m_tasks;
};
