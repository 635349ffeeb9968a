// What each task list command costs on long lists, as the shown list view takes it: select
// all, Remove, Clear, and the moves of a block and of alternate rows. Every command should cost
// about as much as the rows it touches, well under 100 ms at 10,000 tasks. And what the list
// of the most tasks holds in memory, shown.
//
// Usage: bench_listcommands [rounds, an even number, default 4] [numbers of tasks, default
//                           1000 and 10000]
#include "benchfigures.h"

#include "tasks/tasklist.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Rows as an add leaves them: a full path, the probe's texts and the clip's time codes, each
// text a string of its own as the probe's parsing makes it (shared copies would hide the cost).
void fill(TTaskList &list, int count)
{
    list.Clear();
    const auto own = [](const QString &text) { return QString(text.constData(), text.size()); };
    const QString zero = QStringLiteral("00:00:00.00");
    for (int n = 0; n < count; ++n) {
        TTask task;
        task.inputFile = QStringLiteral("/home/someone/Videos/Holidays 2026/recording %1.mkv")
                                 .arg(n, 5, 10, QLatin1Char('0'));
        task.duration = QStringLiteral("00:%1:17.36").arg(n % 60, 2, 10, QLatin1Char('0'));
        task.frameSize = own(QStringLiteral(" 1920x1080 [SAR 1:1 DAR 16:9]"));
        task.fileStartTime = own(zero);
        task.fileEndTime = own(task.duration);
        task.clipDuration = own(task.duration);
        task.clipStartTime = own(zero);
        task.clipEndTime = own(task.duration);
        list.Append(task);
    }
}

// Resident memory of this process in megabytes, or -1 where it cannot be read.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Selects rows through the view, as a user's selection arrives.
void selectRows(TAdvListView &view, int first, int step)
{
    const QAbstractItemModel &model = *view.model();
    QItemSelection selection;
    for (int row = first; row < model.rowCount(); row += step)
        selection.append(QItemSelectionRange(model.index(row, 0),
                                             model.index(row, model.columnCount() - 1)));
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

void measure(TAdvListView &view, int count, int round)
{
    TTaskList &list = view.Items()->Tasks();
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
    int index = 0;
    for (const Case &c : cases) {
        fill(list, count);
        QApplication::processEvents();
        c.prepare();
        QApplication::processEvents();
        const double ms = milliseconds(c.command);
        std::printf("round %d: %-28s %6d tasks %9.1f ms\n", round + 1, c.name, count, ms);
        const QByteArray id = QStringLiteral("list.%1.%2")
                                      .arg(count, 6, 10, QLatin1Char('0'))
                                      .arg(index++)
                                      .toLatin1();
        Bench::figure(id.constData(), count == 10000 ? "< 100" : "-", "ms", ms,
                      QStringLiteral("%1 on %L2 tasks").arg(QLatin1String(c.name)).arg(count));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Bench::evenRounds(argc, argv, 1, 4);
    QList<int> counts;
    for (int i = 2; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {1000, 10000};
    const int most = *std::max_element(counts.cbegin(), counts.cend());

    TTaskList list;
    TTaskListModel model(list);
    TAdvListView view(&model);
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    const double empty = residentMegabytes();
    for (int round = 0; round < rounds; ++round) {
        // Memory first, while nothing else of the round is held.
        fill(list, most);
        QApplication::processEvents();
        const double held = residentMegabytes() - empty;
        std::printf("round %d: %d tasks shown hold %.1f MB\n", round + 1, most, held);
        Bench::figure("list.memory", "< 150", "MB", held,
                      QStringLiteral("memory of %L1 tasks in the shown list").arg(most));
        for (int count : std::as_const(counts))
            measure(view, count, round);
    }
    return 0;
}
