// What each task list command costs on long lists, as the shown list view takes it: select
// all, Remove, Clear, and the moves of a block and of alternate rows. Every command should cost
// about as much as the rows it touches, well under 100 ms at 10,000 tasks.
//
// Usage: bench_listcommands [number of tasks, default 1000 and 10000]
#include "tasks/tasklistmodel.h"
#include "tasks/tasklistview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

void fill(TTaskListModel &list, int count)
{
    list.Clear();
    for (int n = 0; n < count; ++n)
        list.AddRow(QString::number(n));
}

// Selects rows through the view, as a user's selection arrives.
void selectRows(TAdvListView &view, int first, int step)
{
    TTaskListModel &list = *view.Items();
    QItemSelection selection;
    for (int row = first; row < list.Count(); row += step)
        selection.append(
                QItemSelectionRange(list.index(row, 0), list.index(row, list.columnCount() - 1)));
    view.clearSelection();
    view.selectionModel()->select(selection, QItemSelectionModel::Select);
}

double milliseconds(const std::function<void()> &command)
{
    QElapsedTimer timer;
    timer.start();
    command();
    // Repainting is part of what the user waits for.
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void measure(TAdvListView &view, int count)
{
    TTaskListModel &list = *view.Items();
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> command;
    };
    const Case cases[] = {
            {"select all", [] {}, [&] { view.selectAll(); }},
            {"select all, Remove", [&] { view.selectAll(); }, [&] { list.RemoveSelected(); }},
            {"alternate rows, Remove", [&] { selectRows(view, 0, 2); },
             [&] { list.RemoveSelected(); }},
            {"select all, Clear", [&] { view.selectAll(); }, [&] { list.Clear(); }},
            {"all but the first, Move Up", [&] { selectRows(view, 1, 1); },
             [&] { list.MoveSelected(-1); }},
            {"alternate rows, Move Up", [&] { selectRows(view, 1, 2); },
             [&] { list.MoveSelected(-1); }},
            {"alternate rows, Move Down", [&] { selectRows(view, 0, 2); },
             [&] { list.MoveSelected(1); }},
    };
    for (const Case &c : cases) {
        fill(list, count);
        QApplication::processEvents();
        c.prepare();
        QApplication::processEvents();
        std::printf("%-28s %6d tasks %9.1f ms\n", c.name, count, milliseconds(c.command));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TTaskListModel list;
    TAdvListView view(&list);
    view.resize(600, 400);
    view.show();
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {1000, 10000};
    for (int count : counts)
        measure(view, count);
    return 0;
}
