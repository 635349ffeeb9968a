/*
 * Keeps the tasks as a vector of owned Row records, each a task with its selection mark, and wraps
 * every change in item-model signals. New ids come from ++m_lastId, and Insert and PutBack raise
 * m_lastId to any id they take in, so a new id is larger than every id the list has held. Removals
 * go by runs of neighbouring selected rows, one signal pair per run or a reset when there are
 * many; MoveSelected and Arrange reorder row pointers and report one changed span.
 */
#include "tasks/tasklist.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// Above this many runs of selected rows, Remove takes them out in one pass.
constexpr std::size_t ManyRuns = 64;

} // namespace

TTaskList::TTaskList(QObject *parent)
    : QObject(parent)
{ }

TTaskList::~TTaskList() = default;

const TTask &TTaskList::At(int row) const
{
    // A shared static empty task, so an out-of-range row still returns a valid reference; its id
    // is 0.
    static const TTask none;
    return valid(row) ? m_rows[row]->task : none;
}

int TTaskList::RowOf(quint64 id) const
{
    for (int row = 0; row < Count(); ++row) {
        if (m_rows[row]->task.id == id)
            return row;
    }
    return -1;
}

std::vector<TTask> TTaskList::Tasks() const
{
    std::vector<TTask> tasks;
    tasks.reserve(m_rows.size());
    for (const auto &row : m_rows)
        tasks.push_back(row->task);
    return tasks;
}

int TTaskList::Append(TTask task)
{
    // Cleared so the task always gets a fresh id in Insert, even when it is a copy of a task
    // already in the list.
    task.id = 0;
    const int row = Count();
    std::vector<TTask> one;
    one.push_back(std::move(task));
    Insert(row, std::move(one));
    return row;
}

void TTaskList::Insert(int row, std::vector<TTask> tasks)
{
    // An empty batch or a row outside 0 to Count() is ignored, with no signal.
    if (tasks.empty() || row < 0 || row > Count())
        return;
    const int last = row + int(tasks.size()) - 1;
    emit rowsAboutToBeInserted(row, last);
    std::vector<std::unique_ptr<Row>> added;
    added.reserve(tasks.size());
    for (TTask &task : tasks) {
        // Example: with m_lastId 5, tasks with ids 0, 9 and 0 get 6, 9 and 10, since the 9 raises
        // m_lastId before the last one is numbered.
        if (task.id == 0)
            task.id = ++m_lastId;
        else
            m_lastId = std::max(m_lastId, task.id);
        auto inserted = std::make_unique<Row>();
        inserted->task = std::move(task);
        added.push_back(std::move(inserted));
    }
    m_rows.insert(m_rows.begin() + row, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    emit rowsInserted(row, last);
}

void TTaskList::Change(int row, const std::function<void(TTask &)> &change)
{
    if (!valid(row))
        return;
    TTask &task = m_rows[row]->task;
    // The id is saved and restored around the callback, so RowOf and the id orders Arrange works
    // from stay valid whatever it does.
    const quint64 id = task.id;
    change(task);
    task.id = id;
    emit tasksChanged(row, row);
}

void TTaskList::SetStatus(int row, TaskStatus status, const QString &hint)
{
    Change(row, [&](TTask &task) {
        task.status = status;
        task.hint = hint;
    });
}

void TTaskList::SetAllStatuses(TaskStatus status, const QString &hint)
{
    if (IsEmpty())
        return;
    for (const auto &row : m_rows) {
        row->task.status = status;
        row->task.hint = hint;
    }
    emit tasksChanged(0, Count() - 1);
}

void TTaskList::RemoveRows(int first, int last)
{
    // Clamped to the list: RemoveRows(-3, 100) on five rows removes rows 0 to 4, and Clear() on an
    // empty list gets first 0, last -1 and does nothing.
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last)
        return;
    emit rowsAboutToBeRemoved(first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    emit rowsRemoved(first, last);
}

void TTaskList::Clear()
{
    RemoveRows(0, Count() - 1);
}

std::vector<std::pair<int, int>> TTaskList::selectedRuns() const
{
    std::vector<std::pair<int, int>> runs;
    // Example: marks on rows 1, 2 and 4 give the runs (1, 2) and (4, 4).
    for (int row = 0; row < Count(); ++row) {
        if (!m_rows[row]->selected)
            continue;
        int last = row;
        while (last + 1 < Count() && m_rows[last + 1]->selected)
            ++last;
        runs.emplace_back(row, last);
        row = last;
    }
    return runs;
}

void TTaskList::RemoveSelected()
{
    const std::vector<std::pair<int, int>> runs = selectedRuns();
    if (runs.empty())
        return;
    // No row that stays is selected. Unmarking first lets a view drop its selection in one go,
    // instead of trimming it again at every removal.
    for (const auto &run : runs) {
        for (int row = run.first; row <= run.second; ++row)
            m_rows[row]->selected = false;
    }
    emit selectionMarksChanged();
    // Every removal costs a view's model a walk over its table of persistent indexes, which
    // keeps the size it had at its fullest (a selection of many separate rows holds two per
    // row). Many runs are therefore taken out in one pass, with the list shown afresh.
    if (runs.size() > ManyRuns) {
        emit aboutToBeReset();
        // Rows to drop are reset to null and the rest compacted by remove_if, one pass over the
        // vector however many runs there are.
        for (const auto &run : runs) {
            for (int row = run.first; row <= run.second; ++row)
                m_rows[row].reset();
        }
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                    [](const std::unique_ptr<Row> &row) { return !row; }),
                     m_rows.end());
        emit wasReset();
        return;
    }
    // From the last run up, so the positions of the runs still to go stay as found.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        emit rowsAboutToBeRemoved(run->first, run->second);
        m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
        emit rowsRemoved(run->first, run->second);
    }
}

void TTaskList::MoveSelected(int step)
{
    if (step != -1 && step != 1)
        return;
    int first = Count();
    int last = -1;
    for (const auto &run : selectedRuns()) {
        // The unselected task beside the run, on the side it moves towards.
        const int neighbour = step < 0 ? run.first - 1 : run.second + 1;
        if (neighbour < 0 || neighbour >= Count())
            continue;
        const auto begin = m_rows.begin();
        // Example, step -1 with a run in rows 3 to 5: rotating rows 2 to 5 puts the run in rows 2
        // to 4 and the neighbour in row 5. Rows move as pointers, so marks go with them, and runs
        // found earlier keep their indexes because an unselected row lies between any two runs.
        if (step < 0)
            std::rotate(begin + neighbour, begin + run.first, begin + run.second + 1);
        else
            std::rotate(begin + run.first, begin + run.second + 1, begin + neighbour + 1);
        first = std::min(first, std::min(neighbour, run.first));
        last = std::max(last, std::max(neighbour, run.second));
    }
    // No run could move (all at an edge, or none selected): no signal.
    if (last < 0)
        return;
    emit tasksChanged(first, last);
    emit selectionMarksChanged();
}

bool TTaskList::Selected(int row) const
{
    return valid(row) && m_rows[row]->selected;
}

void TTaskList::SetSelected(int row, bool selected)
{
    if (!valid(row) || m_rows[row]->selected == selected)
        return;
    m_rows[row]->selected = selected;
    emit selectionMarkChanged(row, selected);
}

int TTaskList::FirstSelected() const
{
    for (int row = 0; row < Count(); ++row) {
        if (m_rows[row]->selected)
            return row;
    }
    return -1;
}

int TTaskList::SelectedCount() const
{
    int count = 0;
    for (const auto &row : m_rows)
        count += row->selected ? 1 : 0;
    return count;
}

std::vector<TTakenTask> TTaskList::SelectedTasks() const
{
    std::vector<TTakenTask> taken;
    for (int row = 0; row < Count(); ++row) {
        if (m_rows[row]->selected)
            taken.push_back({row, m_rows[row]->task, true});
    }
    return taken;
}

std::vector<TTakenTask> TTaskList::AllTasks() const
{
    std::vector<TTakenTask> taken;
    taken.reserve(m_rows.size());
    for (int row = 0; row < Count(); ++row)
        taken.push_back({row, m_rows[row]->task, m_rows[row]->selected});
    return taken;
}

void TTaskList::PutBack(std::vector<TTakenTask> tasks)
{
    if (tasks.empty())
        return;
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const TTakenTask &a, const TTakenTask &b) { return a.row < b.row; });
    // Where each lands, and the runs of neighbouring places, each one insertion.
    std::vector<std::pair<std::size_t, std::size_t>> runs; // first and last task of each run
    int count = Count();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Each target is clamped to the list as it will stand once the tasks before it are in.
        // Example: three rows and targets 1, 2 and 9 give rows 1, 2 and 5, and runs of tasks 0 to
        // 1 and 2 to 2.
        tasks[i].row = std::clamp(tasks[i].row, 0, count++);
        if (i > 0 && tasks[i].row == tasks[i - 1].row + 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    // The reset path below bypasses Insert, so ids coming back are counted here to keep later new
    // ids above them.
    for (const TTakenTask &taken : tasks)
        m_lastId = std::max(m_lastId, taken.task.id);

    // As with RemoveSelected, many runs go in one pass, with the list shown afresh.
    if (runs.size() > ManyRuns) {
        emit aboutToBeReset();
        std::vector<std::unique_ptr<Row>> rows;
        rows.reserve(m_rows.size() + tasks.size());
        auto old = m_rows.begin();
        auto next = tasks.begin();
        // A merge: targets are sorted and count is the final length, so each final row is either
        // the next taken task, when its target is this row, or the next old row.
        for (int row = 0; row < count; ++row) {
            if (next != tasks.end() && next->row == row) {
                auto back = std::make_unique<Row>();
                back->task = std::move(next->task);
                back->selected = next->selected;
                rows.push_back(std::move(back));
                ++next;
            } else {
                rows.push_back(std::move(*old++));
            }
        }
        m_rows = std::move(rows);
        emit wasReset();
        emit selectionMarksChanged();
        return;
    }
    // Runs go in ascending order and each target already counts the tasks put back before it, so
    // Insert at that row places it exactly.
    for (const auto &run : runs) {
        std::vector<TTask> part;
        part.reserve(run.second - run.first + 1);
        for (std::size_t i = run.first; i <= run.second; ++i)
            part.push_back(std::move(tasks[i].task));
        Insert(tasks[run.first].row, std::move(part));
    }
    // Insert makes rows unmarked, so marks are restored afterwards and announced once, only when
    // some task was marked.
    bool marked = false;
    for (const TTakenTask &taken : tasks) {
        m_rows[taken.row]->selected = taken.selected;
        marked = marked || taken.selected;
    }
    if (marked)
        emit selectionMarksChanged();
}

void TTaskList::Arrange(const std::vector<quint64> &ids)
{
    QHash<quint64, int> place;
    place.reserve(int(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        place.insert(ids[i], int(i));
    const auto rank = [&place](const std::unique_ptr<Row> &row) {
        // Tasks the order does not name rank last; the stable sort keeps them in their current
        // order.
        return place.value(row->task.id, std::numeric_limits<int>::max());
    };
    const std::vector<quint64> before = Ids();
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&rank](const std::unique_ptr<Row> &a, const std::unique_ptr<Row> &b) {
                         return rank(a) < rank(b);
                     });
    // The changed span is found by comparing ids with the order before the sort; no change means
    // no signal.
    int first = 0;
    while (first < Count() && m_rows[first]->task.id == before[first])
        ++first;
    if (first == Count())
        return;
    int last = Count() - 1;
    // Needs no bound check, since some row at or after first is known to differ.
    while (m_rows[last]->task.id == before[last])
        --last;
    emit tasksChanged(first, last);
    emit selectionMarksChanged();
}

std::vector<quint64> TTaskList::Ids() const
{
    std::vector<quint64> ids;
    ids.reserve(m_rows.size());
    for (const auto &row : m_rows)
        ids.push_back(row->task.id);
    return ids;
}
