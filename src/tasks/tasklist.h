#pragma once

#include "tasks/task.h"

#include <QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A task as a removal took it: its row at that moment and its selection mark.
struct TTakenTask
{
    int row = 0;
    TTask task;
    bool selected = false;
};

// The task list: the tasks in the order a run converts them, and which of them are selected.
// Every way of adding, removing, moving and changing tasks goes through here; windows show it
// and the command-line converter drives it. Changes are announced in the manner of Qt's item
// models (an "about to" signal before rows come or go, one after), so a view's model can follow
// without copying the tasks.
class TTaskList : public QObject
{
    Q_OBJECT
public:
    explicit TTaskList(QObject *parent = nullptr);
    ~TTaskList() override;

    int Count() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // The task at `row`; an empty task (id 0) for a row that holds none.
    const TTask &At(int row) const;
    // The row of the task with this id, -1 when the list has none.
    int RowOf(quint64 id) const;
    std::vector<TTask> Tasks() const;

    // Appends the task with a new id; returns its row.
    int Append(TTask task);
    // Inserts the tasks at `row` (0 to Count()), in their order. Tasks with an id keep it, so a
    // task taken out and put back is the same task; the others get new ids.
    void Insert(int row, std::vector<TTask> tasks);
    // Changes one task in place. Its id stays whatever `change` does.
    void Change(int row, const std::function<void(TTask &)> &change);
    void SetStatus(int row, TaskStatus status, const QString &hint = QString());
    // Every task's status and hint at once, as one change.
    void SetAllStatuses(TaskStatus status, const QString &hint = QString());

    // The tasks in rows `first` to `last`, as one removal.
    void RemoveRows(int first, int last);
    // Every task at once, as one removal.
    void Clear();
    // Deletes the selected tasks, each run of neighbouring rows as one removal; many runs (rows
    // picked one by one across a long list) go in one pass, as a reset.
    void RemoveSelected();
    // Moves each run of selected rows one place up (step -1) or down (step 1): the task beside
    // the run takes its other end, and marks travel with their tasks. A run at the edge it moves
    // towards stays, whole and in its order. One change of tasks and one of the marks are
    // announced per command.
    void MoveSelected(int step);

    // The selected tasks, or all, as RemoveSelected() and Clear() would take them: in list order.
    std::vector<TTakenTask> SelectedTasks() const;
    std::vector<TTakenTask> AllTasks() const;
    // Puts tasks back where they were taken from, in ascending order of their rows, with their
    // ids and marks: each goes to its row as the list stands once those before it are back, or
    // to the end when the list has become shorter.
    void PutBack(std::vector<TTakenTask> tasks);
    // Puts the tasks in the order of `ids`; tasks the order does not name follow, as they stand.
    // Marks travel with their tasks.
    void Arrange(const std::vector<quint64> &ids);
    std::vector<quint64> Ids() const;

    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int FirstSelected() const; // -1 when none is
    int SelectedCount() const;

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToBeReset();
    void wasReset();
    // Tasks in these rows changed, in place.
    void tasksChanged(int first, int last);
    void selectionMarkChanged(int row, bool selected);
    // The marks of many rows changed at once; take them all afresh.
    void selectionMarksChanged();

private:
    struct Row
    {
        TTask task;
        bool selected = false;
    };
    bool valid(int row) const { return row >= 0 && row < Count(); }
    // First and last row of each run of selected rows, in list order.
    std::vector<std::pair<int, int>> selectedRuns() const;

    // By pointer, so that removing and moving rows shifts pointers, not whole tasks.
    std::vector<std::unique_ptr<Row>> m_rows;
    quint64 m_lastId = 0;
};
