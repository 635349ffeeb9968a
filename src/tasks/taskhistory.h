#pragma once

#include "tasks/tasklist.h"

#include <QObject>

#include <deque>
#include <vector>

// The list commands that take tasks away or change their order, with a way back: each Remove,
// Clear and move is one step, and Undo takes the last step back, the tasks returning with every
// setting they had, in their places. The commands themselves do exactly what the list's do.
class TTaskHistory : public QObject
{
    Q_OBJECT
public:
    // Steps kept; the oldest goes first.
    static constexpr std::size_t MostSteps = 100;

    explicit TTaskHistory(TTaskList &tasks, QObject *parent = nullptr);

    void RemoveSelected();
    void Clear();
    void MoveSelected(int step);

    bool CanUndo() const { return !m_steps.empty(); }
    // Takes the last step back. Tasks come back at their rows with their marks; a task whose
    // file the list has taken in again meanwhile stays out, so that one file stays one task.
    // False when there was nothing to undo.
    bool Undo();
    // Forgets every step (a run's start: what it converts is the list as it stands).
    void Forget();

signals:
    void canUndoChanged(bool canUndo);

private:
    struct Step
    {
        std::vector<TTakenTask> removed; // a Remove or Clear
        std::vector<quint64> order; // a move: the order before it
    };
    void push(Step step);

    TTaskList &m_tasks;
    std::deque<Step> m_steps;
};
