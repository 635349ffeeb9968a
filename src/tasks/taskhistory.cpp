/*
 * Wraps the list's remove, clear and move commands: each first records what undoing it needs (the
 * taken tasks with their rows and marks, or the id order before a move), then calls the list's own
 * command, and push stores the record in a deque capped at MostSteps. Undo pops the newest record
 * and hands it to the list's Arrange or PutBack.
 */
#include "tasks/taskhistory.h"

#include "base/filenames.h"

#include <QSet>

TTaskHistory::TTaskHistory(TTaskList &tasks, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
{ }

void TTaskHistory::RemoveSelected()
{
    Step step;
    step.removed = m_tasks.SelectedTasks();
    m_tasks.RemoveSelected();
    push(std::move(step));
}

void TTaskHistory::Clear()
{
    Step step;
    step.removed = m_tasks.AllTasks();
    m_tasks.Clear();
    push(std::move(step));
}

void TTaskHistory::MoveSelected(int step)
{
    Step move;
    move.order = m_tasks.Ids();
    const std::vector<quint64> before = move.order;
    m_tasks.MoveSelected(step);
    // A move at the edge moves nothing and is no step.
    if (m_tasks.Ids() != before)
        push(std::move(move));
}

void TTaskHistory::push(Step step)
{
    // A Remove with nothing selected, or a Clear of an empty list, leaves no step.
    if (step.removed.empty() && step.order.empty())
        return;
    m_steps.push_back(std::move(step));
    if (m_steps.size() > MostSteps)
        m_steps.pop_front();
    if (m_steps.size() == 1)
        emit canUndoChanged(true);
}

bool TTaskHistory::Undo()
{
    if (m_steps.empty())
        return false;
    Step step = std::move(m_steps.back());
    m_steps.pop_back();
    if (m_steps.empty())
        emit canUndoChanged(false);
    if (!step.order.empty()) {
        m_tasks.Arrange(step.order);
        return true;
    }
    QSet<QString> present;
    for (int row = 0; row < m_tasks.Count(); ++row)
        present.insert(FileIdentity(m_tasks.At(row).inputFile));
    std::vector<TTakenTask> back;
    back.reserve(step.removed.size());
    // The tasks were taken in list order; one that stays out leaves no gap.
    int left = 0;
    for (TTakenTask &taken : step.removed) {
        if (present.contains(FileIdentity(taken.task.inputFile))) {
            ++left;
            continue;
        }
        taken.row -= left;
        back.push_back(std::move(taken));
    }
    m_tasks.PutBack(std::move(back));
    return true;
}

void TTaskHistory::Forget()
{
    if (m_steps.empty())
        return;
    m_steps.clear();
    emit canUndoChanged(false);
}
