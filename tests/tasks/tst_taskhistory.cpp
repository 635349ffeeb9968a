#include "coretestmain.h"

#include "tasks/taskhistory.h"
#include "tasks/taskrecord.h"

#include <QSignalSpy>

#include <memory>

// Undo of the list commands: what Remove, Clear and the moves took comes back, with every
// setting and mark, in its places; step by step, as far back as the history reaches.
class TestTaskHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void undoStepByStep_data();
    void undoStepByStep();
    void changesMadeSinceAreKept();
    void aFileTakenInAgainStaysOneTask();
    void nothingToUndo();
    void historyIsBounded();

private:
    void addTasks(int count);
    // Every task's id, texts and hint, and its mark when asked for, in list order.
    QStringList state(bool marks = true) const;

    std::unique_ptr<TTaskList> m_list;
    std::unique_ptr<TTaskHistory> m_history;
};

namespace {

TTask makeTask(int n)
{
    TTask task;
    task.inputFile = QStringLiteral("/videos/clip%1.avi").arg(n);
    task.duration = QStringLiteral("00:00:%1").arg(10 + n % 50);
    task.frameSize = QStringLiteral(" %1x240").arg(n);
    task.status = n % 3 ? TaskStatus::Complete : TaskStatus::Failed;
    task.hint = QStringLiteral("why %1").arg(n);
    task.newFileName = QStringLiteral("name%1").arg(n);
    task.outputExt = QStringLiteral(".mkv");
    task.fileStartTime = QStringLiteral("00:00:00.0");
    task.fileEndTime = task.duration;
    task.clipStartTime = QStringLiteral("00:00:0%1").arg(n % 10);
    task.clipEndTime = QStringLiteral("00:00:0%1.5").arg(n % 10);
    task.clipDuration = QStringLiteral("00:00:00.5");
    return task;
}

} // namespace

void TestTaskHistory::init()
{
    m_history.reset();
    m_list = std::make_unique<TTaskList>();
    m_history = std::make_unique<TTaskHistory>(*m_list);
}

void TestTaskHistory::addTasks(int count)
{
    for (int n = 0; n < count; ++n)
        m_list->Append(makeTask(n));
}

QStringList TestTaskHistory::state(bool marks) const
{
    QStringList rows;
    for (int row = 0; row < m_list->Count(); ++row) {
        const TTask &task = m_list->At(row);
        QStringList texts {QString::number(task.id), task.inputFile, task.hint,
                           marks && m_list->Selected(row) ? "selected" : ""};
        for (int field = 0; field < TaskSubItemCount; ++field)
            texts << TaskText(task, field);
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

void TestTaskHistory::undoStepByStep_data()
{
    QTest::addColumn<int>("count");
    // Each command with the rows selected for it: "remove 1 3", "clear", "up 1 3", "down 4".
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("remove scattered rows") << 5 << QStringList {"remove 1 3"};
    QTest::newRow("remove the first and the last") << 5 << QStringList {"remove 0 4"};
    QTest::newRow("clear with a row selected") << 5 << QStringList {"clear 2"};
    QTest::newRow("move up") << 5 << QStringList {"up 1 3"};
    QTest::newRow("move a run down") << 5 << QStringList {"down 1 2"};
    QTest::newRow("several steps")
            << 6 << QStringList {"down 0", "remove 2 5", "up 3", "down 1", "clear"};
    // Enough separate rows for the removal and its undo to go as one reset each.
    QStringList everyOther {"remove"};
    for (int row = 1; row < 300; row += 2)
        everyOther.first() += QStringLiteral(" %1").arg(row);
    QTest::newRow("remove many separate rows") << 300 << everyOther;
}

void TestTaskHistory::undoStepByStep()
{
    QFETCH(int, count);
    QFETCH(QStringList, commands);
    addTasks(count);

    QList<QStringList> before;
    for (const QString &command : commands) {
        for (int row = 0; row < m_list->Count(); ++row)
            m_list->SetSelected(row, false);
        QStringList words = command.split(QLatin1Char(' '));
        const QString name = words.takeFirst();
        for (const QString &row : words)
            m_list->SetSelected(row.toInt(), true);
        before << state();
        if (name == QLatin1String("remove"))
            m_history->RemoveSelected();
        else if (name == QLatin1String("clear"))
            m_history->Clear();
        else
            m_history->MoveSelected(name == QLatin1String("up") ? -1 : 1);
        QVERIFY2(state() != before.last(), qPrintable(command));
    }
    // Back one step at a time, each to exactly what the list was before its command. Marks set
    // between two commands are no step; a single command's undo brings back the marks too.
    const bool marks = commands.size() == 1;
    while (!before.isEmpty()) {
        const QStringList expected = before.takeLast();
        QVERIFY(m_history->CanUndo());
        QVERIFY(m_history->Undo());
        if (marks) {
            QCOMPARE(state(), expected);
        } else {
            QStringList unmarked;
            for (const QString &row : expected)
                unmarked << QString(row).replace(QStringLiteral("|selected|"),
                                                 QStringLiteral("||"));
            QCOMPARE(state(false), unmarked);
        }
    }
    QVERIFY(!m_history->CanUndo());
}

void TestTaskHistory::changesMadeSinceAreKept()
{
    addTasks(4);
    m_list->SetSelected(1, true);
    m_history->RemoveSelected();
    // After the removal: a name typed for another task, a task added at the end.
    m_list->Change(0, [](TTask &task) { task.newFileName = QStringLiteral("typed"); });
    m_list->Append(makeTask(9));
    m_history->Undo();
    QCOMPARE(m_list->Count(), 5);
    QCOMPARE(m_list->At(0).newFileName, QStringLiteral("typed"));
    QCOMPARE(m_list->At(1).inputFile, makeTask(1).inputFile);
    QCOMPARE(m_list->At(1).clipStartTime, makeTask(1).clipStartTime);
    QCOMPARE(m_list->At(4).inputFile, makeTask(9).inputFile);
}

void TestTaskHistory::aFileTakenInAgainStaysOneTask()
{
    addTasks(3);
    m_history->Clear();
    // The second file comes in again, as a new task, spelled another way.
    TTask again = makeTask(1);
    again.inputFile = QStringLiteral("/videos/../videos/clip1.avi");
    again.newFileName = QStringLiteral("again");
    m_list->Append(again);
    m_history->Undo();
    QStringList order;
    for (int row = 0; row < m_list->Count(); ++row)
        order << m_list->At(row).newFileName;
    QCOMPARE(order, QStringList({"name0", "name2", "again"}));
}

void TestTaskHistory::nothingToUndo()
{
    QSignalSpy canUndo(m_history.get(), &TTaskHistory::canUndoChanged);
    addTasks(3);
    QVERIFY(!m_history->Undo());
    // Commands that change nothing are no steps.
    m_history->RemoveSelected();
    m_list->SetSelected(0, true);
    m_history->MoveSelected(-1);
    QVERIFY(!m_history->CanUndo());
    QCOMPARE(canUndo.count(), 0);

    m_history->MoveSelected(1);
    m_history->RemoveSelected();
    QCOMPARE(canUndo.count(), 1);
    m_history->Forget();
    QVERIFY(!m_history->CanUndo());
    QCOMPARE(canUndo.count(), 2);
    QCOMPARE(canUndo.at(1).at(0).toBool(), false);
    QCOMPARE(m_list->Count(), 2);
}

void TestTaskHistory::historyIsBounded()
{
    const int steps = int(TTaskHistory::MostSteps) + 5;
    addTasks(steps);
    for (int i = 0; i < steps; ++i) {
        m_list->SetSelected(0, true);
        m_history->RemoveSelected();
    }
    int undone = 0;
    while (m_history->Undo())
        ++undone;
    QCOMPARE(undone, int(TTaskHistory::MostSteps));
    // The oldest removals are gone for good; the newest came back, in their places.
    QCOMPARE(m_list->Count(), int(TTaskHistory::MostSteps));
    QCOMPARE(m_list->At(0).inputFile, makeTask(5).inputFile);
}

VANTREL_CORE_TEST_MAIN(TestTaskHistory)

#include "tst_taskhistory.moc"
