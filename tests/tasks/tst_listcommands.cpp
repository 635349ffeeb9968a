/*
 * Drives the task list's Remove, Clear, Move Up, Move Down and Undo commands through tool buttons,
 * popup menu items and keys. It checks the resulting order, the selection marks in both the task
 * store and the list view, the output grid and the popup's enabled items. Every test gets fresh
 * windows from init, which also loads a profile so output names gain its extension, and cleanup
 * tears the windows down. The helpers build five tasks whose every field differs and read each row
 * back as the same twelve strings its record was built from, so a command that drops or mixes one
 * field fails the comparison. The last test repeats the commands on ten thousand tasks and counts
 * the model's signals, which shows whether each command is applied as one change or row by row.
 */
#include "testmain.h"

#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

// Remove, Clear, Move Up and Move Down, the ways they are reached and the context menu.
class TestListCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void removeAndClear_data();
    void removeAndClear();
    void moves_data();
    void moves();
    void menuEnabling_data();
    void menuEnabling();
    void rightClickOpensTheMenu();
    void backspaceThenCtrlZ();
    void commandsOnALongList_data();
    void commandsOnALongList();

private:
    // Created in init and released in cleanup, so each test runs against its own folder and
    // windows.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

namespace {

TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

TAdvListView *taskList()
{
    return WindowControl<TAdvListView>("ltvTask");
}

// Task names in list order; a name's position here, plus one, numbers every field of its task.
const QStringList Names = {"a", "b", "c", "d", "e"};

// Every field differs from task to task, so a move that drops one shows.
ltvItemData task(const QString &name)
{
    // For "c", n is 3: Duration 00:03:00, FrameSize " 300x240", Status Complete because 3 is odd,
    // OutputExt .mp3 and ClipStartTime 00:00:03; a name outside Names gives n = 0.
    const int n = Names.indexOf(name) + 1;
    ltvItemData record;
    record.InputFile = QDir::toNativeSeparators(QStringLiteral("/videos/") + name + ".avi");
    record.Duration = QStringLiteral("00:0%1:00").arg(n);
    record.FrameSize = QStringLiteral(" %1x240").arg(n * 100);
    record.Status = n % 2 ? QStringLiteral("Complete") : QStringLiteral("OK");
    record.NewFileName = name;
    record.OutputExt = QStringLiteral(".mp") + QString::number(n);
    record.FileStartTime = QStringLiteral("00:00:00.0");
    record.FileEndTime = record.Duration;
    record.ClipDuration = QStringLiteral("00:00:5%1").arg(n);
    record.ClipStartTime = QStringLiteral("00:00:0%1").arg(n);
    record.ClipEndTime = QStringLiteral("00:00:%1").arg(n + 50);
    return record;
}

// Caption, the ten sub-items and the hint.
QStringList rowTexts(int row)
{
    // The caption is the input file, like the first entry of taskTexts, so both lists line up
    // entry by entry.
    QStringList texts {TheBatch().Tasks().At(row).inputFile};
    for (int subItem = 0; subItem < TaskSubItemCount; ++subItem)
        texts << TaskText(TheBatch().Tasks().At(row), subItem);
    return texts << TheBatch().Tasks().At(row).hint;
}

QStringList taskTexts(const QString &name)
{
    const ltvItemData record = task(name);
    // Same order as rowTexts: the input file, the ten column values, then the hint that
    // addFiveTasks gives each task.
    return {record.InputFile,    record.Duration,      record.FrameSize,     record.Status,
            record.NewFileName,  record.OutputExt,     record.FileStartTime, record.FileEndTime,
            record.ClipDuration, record.ClipStartTime, record.ClipEndTime,   "hint " + name};
}

// Appends a to e in order, so row i holds Names[i]; the hint is set after conversion to match the
// "hint <name>" that taskTexts expects.
void addFiveTasks()
{
    for (const QString &name : Names) {
        TTask added = TaskFromRecord(task(name));
        added.hint = "hint " + name;
        TheBatch().Tasks().Append(added);
    }
}

// Returns the rows the store marks selected, or {-1} as soon as the view disagrees on any row, so
// a comparison against an expected list fails whether the marks are wrong or only out of step.
QList<int> selectedRows()
{
    QList<int> rows;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row) {
        // The view's marks must agree with the store's.
        if (TheBatch().Tasks().Selected(row)
            != taskList()->selectionModel()->isRowSelected(row, {})) {
            return {-1};
        }
        if (TheBatch().Tasks().Selected(row))
            rows << row;
    }
    return rows;
}

} // namespace

void TestListCommands::init()
{
    // Clears the fake platform's state before new windows are built for this test.
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // Output names take the extension of the profile loaded last.
    TProfile mp4;
    mp4.path = QStringLiteral("mp4.apf");
    // Loading this profile is what makes removeAndClear see "a.mp4" as task a's New Filename.
    WindowPart<TProfilePane>()->SetProfile(mp4);
}

void TestListCommands::cleanup()
{
    // Reverse of creation order: the windows were started from the folder's program file, so they
    // are released before it.
    m_windows.reset();
    m_folder.reset();
}

void TestListCommands::removeAndClear_data()
{
    QTest::addColumn<QList<int>>("selected");
    // A tool button name, a task popup action name, or key sequence text sent to the list.
    QTest::addColumn<QString>("via");
    QTest::addColumn<QStringList>("remaining");

    // Zero-based rows 1 and 3 are the second and fourth tasks, b and d, so Remove leaves a, c and
    // e.
    const QList<int> twoAndFour = {1, 3};
    QTest::newRow("remove rows 2 and 4 by the button")
            << twoAndFour << "sbtnDelete" << QStringList {"a", "c", "e"};
    QTest::newRow("remove rows 2 and 4 by the menu")
            << twoAndFour << "mniRemove" << QStringList {"a", "c", "e"};
    QTest::newRow("remove rows 2 and 4 by Delete")
            << twoAndFour << "Delete" << QStringList {"a", "c", "e"};
    // With no marks, Remove changes nothing.
    QTest::newRow("remove nothing selected") << QList<int>() << "sbtnDelete" << Names;
    QTest::newRow("remove all by Shift+Delete")
            << QList<int> {0, 1, 2, 3, 4} << "Shift+Delete" << QStringList();
    // Clear ignores the selection: with or without marks every task goes.
    QTest::newRow("clear by the button") << twoAndFour << "sbtnClear" << QStringList();
    QTest::newRow("clear by the menu") << QList<int>() << "mniClear" << QStringList();
    QTest::newRow("clear by Backspace") << twoAndFour << "Backspace" << QStringList();
    QTest::newRow("clear by Ctrl+Alt+Backspace")
            << QList<int>() << "Ctrl+Alt+Backspace" << QStringList();
}

void TestListCommands::removeAndClear()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, via);
    QFETCH(QStringList, remaining);

    WindowControl<QWidget>("panbg")->hide(); // as the first added task does
    addFiveTasks();
    // Selecting task a and clicking the list loads it into the output grid, so the test can later
    // see the grid emptied.
    TheBatch().Tasks().SetSelected(0, true);
    taskPane()->ltvTaskClick();
    // Only then are the row's marks applied; the grid still shows task a, as the check below
    // confirms.
    for (int row = 0; row < 5; ++row)
        TheBatch().Tasks().SetSelected(row, selected.contains(row));
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Values(QStringLiteral("New Filename")),
             QStringLiteral("a.mp4"));

    // via is tried first as a tool button name, then as a popup action, and only otherwise parsed
    // as keys; a name that is none of these and not a key sequence fails at the QVERIFY.
    if (auto *button = MainForm->findChild<QToolButton *>(via)) {
        button->click();
    } else if (auto *item = WindowControl<QMenu>("ppmTask")->findChild<QAction *>(via)) {
        item->trigger();
    } else {
        const QKeySequence keys = QKeySequence::fromString(via);
        QVERIFY(!keys.isEmpty());
        // Only the first key of the sequence is sent, with its modifiers, so Ctrl+Alt+Backspace
        // arrives as Backspace with Control and Alt held.
        QTest::keyClick(taskList(), keys[0].key(), keys[0].keyboardModifiers());
    }

    QStringList names;
    // Remaining tasks are read back by their New Filename column, which addFiveTasks set to the
    // task's name.
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row)
        names << TaskText(TheBatch().Tasks().At(row), tfNewFileName);
    QCOMPARE(names, remaining);
    // After every one of these commands the grid keeps its three keys with empty values, even when
    // the task it showed was not removed.
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Strings(),
             QStringList({"New Filename=", "Start Time=", "End Time="}));
    // The splash panel covers the list only before the first task.
    QVERIFY(WindowControl<QWidget>("panbg")->isHidden());
}

void TestListCommands::moves_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    // Moves at an edge or with no marks leave both the order and the marks untouched.
    QTest::newRow("up: first row") << QList<int> {0} << true << Names << QList<int> {0};
    QTest::newRow("down: last row") << QList<int> {4} << false << Names << QList<int> {4};
    QTest::newRow("up: nothing selected") << QList<int>() << true << Names << QList<int>();
    // b and d each change place with the row above, and their marks follow them to rows 0 and 2.
    QTest::newRow("up: rows 2 and 4") << QList<int> {1, 3} << true
                                      << QStringList {"b", "a", "d", "c", "e"} << QList<int> {0, 2};
    QTest::newRow("down: rows 2 and 4")
            << QList<int> {1, 3} << false << QStringList {"a", "c", "b", "e", "d"}
            << QList<int> {2, 4};
    // Rows 2 and 3 (c, d) move up as one block past b, which drops below them: a c d b e, with
    // marks on 1 and 2.
    QTest::newRow("up: block of two") << QList<int> {2, 3} << true
                                      << QStringList {"a", "c", "d", "b", "e"} << QList<int> {1, 2};
    // A block already at the edge stays in its order with all its marks.
    QTest::newRow("up: block at the top")
            << QList<int> {0, 1, 3} << true << QStringList {"a", "b", "d", "c", "e"}
            << QList<int> {0, 1, 2};
    // d and e are already at the bottom and stay put.
    QTest::newRow("down: block at the bottom")
            << QList<int> {3, 4} << false << Names << QList<int> {3, 4};
}

void TestListCommands::moves()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, selectedAfter);

    addFiveTasks();
    for (int row : selected)
        TheBatch().Tasks().SetSelected(row, true);
    // Clicking the list loads the grid from the current marks; its text is kept to compare after
    // the move.
    taskPane()->ltvTaskClick();
    const QStringList grid = WindowControl<TValueListEditor>("vleOutput")->Strings();

    WindowControl<QToolButton>(up ? "sbtnUp" : "sbtnDown")->click();

    // Every field of every row is compared, not only names, so a move that shifts only some fields
    // fails.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(rowTexts(row), taskTexts(order.at(row)));
    QCOMPARE(selectedRows(), selectedAfter);
    // The grid still shows what it showed, which is still the task with the first mark.
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Strings(), grid);
}

void TestListCommands::menuEnabling_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QList<int>>("selected");
    // Open, Add Files..., Add Directorys..., Remove, Clear.
    QTest::addColumn<QList<bool>>("enabled");

    // Add Files and Add Directorys stay enabled in every case; Open and Remove need a selected
    // task and Clear needs any task.
    QTest::newRow("empty list") << 0 << QList<int>()
                                << QList<bool> {false, true, true, false, false};
    QTest::newRow("tasks, none selected")
            << 5 << QList<int>() << QList<bool> {false, true, true, false, true};
    QTest::newRow("one selected") << 5 << QList<int> {3}
                                  << QList<bool> {true, true, true, true, true};
}

void TestListCommands::menuEnabling()
{
    QFETCH(int, tasks);
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, enabled);

    // tasks is only a flag: any non-zero value adds the same five tasks.
    if (tasks)
        addFiveTasks();
    for (int row : selected)
        TheBatch().Tasks().SetSelected(row, true);
    const QList<QAction *> items
            = {WindowControl<QAction>("mniOpen"), WindowControl<QAction>("mniAddFiles"),
               WindowControl<QAction>("mniAddDirs"), WindowControl<QAction>("mniRemove"),
               WindowControl<QAction>("mniClear")};
    // Start from the opposite, so every item must be set.
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setEnabled(!enabled.at(i));
    // The popup handler is called without showing the menu; the test expects it alone to set each
    // item's state.
    taskPane()->ppmTaskPopup();
    QList<bool> actual;
    for (QAction *item : items)
        actual << item->isEnabled();
    QCOMPARE(actual, enabled);
}

void TestListCommands::rightClickOpensTheMenu()
{
    MainForm->show();
    // Shown and exposed first so the viewport has a screen position for mapToGlobal below.
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QStringList items;
    // Separators are listed as "-" so the expected layout checks their positions too.
    for (QAction *item : WindowControl<QMenu>("ppmTask")->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(items,
             QStringList({"Open", "-", "Add Files...", "Add Directorys...", "-", "Remove", "Clear",
                          "-", "Undo"}));

    // Forced on first, so only the popup's own update can turn it off.
    WindowControl<QAction>("mniClear")->setEnabled(true);
    QWidget *viewport = taskList()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30),
                            viewport->mapToGlobal(QPoint(30, 30)));
    // A mouse context-menu event sent straight to the viewport acts as a right click; no tasks
    // were added, so Clear is expected disabled once the menu is open.
    QApplication::sendEvent(viewport, &click);
    QVERIFY(WindowControl<QMenu>("ppmTask")->isVisible());
    QVERIFY(!WindowControl<QAction>("mniClear")
                     ->isEnabled()); // enabled on opening, for the list as it is
    // Hidden so the open popup does not outlive the test.
    WindowControl<QMenu>("ppmTask")->hide();
}

void TestListCommands::backspaceThenCtrlZ()
{
    MainForm->show();
    MainForm->activateWindow();
    // Keys go to the active window's focus widget, so the test waits until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    addFiveTasks();
    TheBatch().Tasks().SetSelected(1, true);
    TheBatch().Tasks().SetSelected(3, true);
    taskList()->setFocus();
    // Undo's state is read after the popup handler updates it, both here and after the Backspace.
    taskPane()->ppmTaskPopup();
    QVERIFY(!WindowControl<QAction>("mniUndo")->isEnabled());

    // Backspace clears every task, not only rows 1 and 3.
    QTest::keyClick(taskList(), Qt::Key_Backspace);
    QCOMPARE(TheBatch().Tasks().Count(), 0);
    taskPane()->ppmTaskPopup();
    QVERIFY(WindowControl<QAction>("mniUndo")->isEnabled());
    QCOMPARE(WindowControl<QAction>("mniUndo")->shortcut(), QKeySequence(QKeySequence::Undo));

    // Ctrl+Z is sent to the list, relying on the Undo item's standard shortcut checked above.
    QTest::keyClick(taskList(), Qt::Key_Z, Qt::ControlModifier);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(rowTexts(row), taskTexts(Names.at(row)));
    // Undo brings the marks back too, in the store and in the view.
    QCOMPARE(selectedRows(), QList<int>({1, 3}));
    // After one undo nothing is left to take back, so the item is disabled again.
    QVERIFY(!WindowControl<QAction>("mniUndo")->isEnabled());

    // The menu's item takes back a move the same way; with nothing left, Ctrl+Z does nothing.
    WindowControl<QToolButton>("sbtnUp")->click();
    // Up moves b and d above a and c; triggering the item restores the original five rows.
    WindowControl<QAction>("mniUndo")->trigger();
    for (int row = 0; row < 5; ++row)
        QCOMPARE(rowTexts(row), taskTexts(Names.at(row)));
    // With nothing left to take back, Ctrl+Z must neither redo nor remove anything.
    QTest::keyClick(taskList(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TheBatch().Tasks().Count(), 5);
}

namespace {

// Large enough that a command applied one row at a time would emit thousands of signals, which the
// spy counts would show.
constexpr int LongList = 10000;

// Task numbers from `first` to `last` by `step`.
QList<int> tasks(int first, int last, int step = 1)
{
    QList<int> result;
    // Includes last: tasks(1, 7, 2) gives 1, 3, 5, 7.
    for (int n = first; n <= last; n += step)
        result << n;
    return result;
}

// Neighbouring tasks exchanged in pairs: 1, 0, 3, 2, ...
QList<int> pairsExchanged()
{
    QList<int> result;
    // LongList is even, so the pairs cover every task; for four tasks this gives 1, 0, 3, 2.
    for (int n = 0; n < LongList; n += 2)
        result << n + 1 << n;
    return result;
}

// The rows the view shows selected, read from its ranges (whole rows, every column).
QList<int> viewSelectedRows()
{
    QList<int> rows;
    // A range must span column 0 to this column to count as a whole row.
    const int lastColumn = taskList()->model()->columnCount() - 1;
    for (const QItemSelectionRange &range : taskList()->selectionModel()->selection()) {
        // Any partial-row range gives {-1}, which fails the comparison.
        if (range.left() != 0 || range.right() != lastColumn)
            return {-1};
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    // Ranges need not come in row order, so the rows are sorted before comparing.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void TestListCommands::commandsOnALongList_data()
{
    QTest::addColumn<QList<int>>("selected"); // empty: Ctrl+A in the list
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    // Expected count of rowsRemoved plus modelReset signals; zero for moves.
    QTest::addColumn<int>("removals");

    // even holds 0, 2, ..., 9998 and odd holds 1, 3, ..., 9999.
    const QList<int> even = tasks(0, LongList - 1, 2);
    const QList<int> odd = tasks(1, LongList - 1, 2);
    // Ctrl+A followed by Delete or Backspace empties the list with a single signal.
    QTest::newRow("Ctrl+A, Delete")
            << QList<int>() << "Delete" << QList<int>() << QList<int>() << 1;
    QTest::newRow("Ctrl+A, Backspace")
            << QList<int>() << "Backspace" << QList<int>() << QList<int>() << 1;
    // One removal per run of neighbouring rows, or one for them all when they are many.
    QTest::newRow("three runs, Delete")
            << tasks(0, 9) + tasks(20, 29) + tasks(LongList - 10, LongList - 1) << "Delete"
            << tasks(10, 19) + tasks(30, LongList - 11) << QList<int>() << 3;
    // Five thousand separate runs count as many, so a single signal is expected.
    QTest::newRow("alternate rows, Delete") << even << "Delete" << odd << QList<int>() << 1;
    // Every row but 0 moves up one, so task 0 falls to the bottom and the marks shift to rows 0 to
    // 9998.
    QTest::newRow("all but the first, up")
            << tasks(1, LongList - 1) << "sbtnUp" << tasks(1, LongList - 1) + QList<int> {0}
            << tasks(0, LongList - 2) << 0;
    // The mirror case: task 9999 rises to the top and the marks shift to rows 1 to 9999.
    QTest::newRow("all but the last, down")
            << tasks(0, LongList - 2) << "sbtnDown"
            << QList<int> {LongList - 1} + tasks(0, LongList - 2) << tasks(1, LongList - 1) << 0;
    // Each odd task swaps with the even one above it, and the marks land on the even rows.
    QTest::newRow("alternate rows, up") << odd << "sbtnUp" << pairsExchanged() << even << 0;
    QTest::newRow("alternate rows, down") << even << "sbtnDown" << pairsExchanged() << odd << 0;
    // The first row cannot go up; every other selected row changes place with the one above.
    QList<int> fromTop = {0};
    // From row 2 on, each even task swaps with the odd one above: 0, 2, 1, 4, 3, ..., 9998, 9997,
    // and 9999 stays last and unselected.
    for (int n = 2; n < LongList; n += 2)
        fromTop << n << n - 1;
    fromTop << LongList - 1;
    // Marks end on row 0 and on the odd rows 1 to 9997, where the moved even tasks now sit.
    QTest::newRow("alternate rows from the top, up")
            << even << "sbtnUp" << fromTop << QList<int> {0} + tasks(1, LongList - 3, 2) << 0;
}

// A long list takes each command as a whole: the right order and marks, in the store and in the
// view, with one removal per run of selected rows and one change of data per move, not one per
// row.
void TestListCommands::commandsOnALongList()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, command);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(int, removals);

    TTaskList *list = &TheBatch().Tasks();
    QAbstractItemModel *model = taskList()->model();
    // Each task's input file, new name and hint are its number, so a row's contents name the task
    // it holds.
    for (int n = 0; n < LongList; ++n) {
        TTask task;
        task.inputFile = QString::number(n);
        task.newFileName = QString::number(n);
        task.hint = QString::number(n);
        list->Append(task);
    }
    if (selected.isEmpty()) {
        // Ctrl+A in the view selects every row.
        QTest::keyClick(taskList(), Qt::Key_A, Qt::ControlModifier);
    } else {
        // As a user's selection arrives: the view's, taken over by the store.
        QItemSelection selection;
        for (int row : selected)
            selection.append(QItemSelectionRange(model->index(row, 0),
                                                 model->index(row, model->columnCount() - 1)));
        // Whole-row ranges are selected through the view's selection model; the SelectedCount
        // check below shows that the store took them over.
        taskList()->selectionModel()->select(selection, QItemSelectionModel::Select);
    }
    QCOMPARE(list->SelectedCount(), selected.isEmpty() ? LongList : int(selected.size()));

    // The spies start after the selection is made, so they count only the command's signals.
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Names that begin with sbtn are tool buttons; anything else is Delete or, failing that,
    // Backspace.
    if (command.startsWith(QLatin1String("sbtn")))
        MainForm->findChild<QToolButton *>(command)->click();
    else
        QTest::keyClick(taskList(), command == "Delete" ? Qt::Key_Delete : Qt::Key_Backspace);

    // A removal may arrive as rowsRemoved or as a reset, so their sum is compared.
    QCOMPARE(removed.count() + reset.count(), removals);
    // A move must report its changed rows in exactly one dataChanged.
    if (removals == 0)
        QCOMPARE(changed.count(), 1);
    QCOMPARE(list->Count(), int(order.size()));
    QList<int> marks;
    for (int row = 0; row < list->Count(); ++row) {
        const QString n = QString::number(order.at(row));
        // Checks all three fields the task was built with; New Filename is read through TaskText,
        // the way the view reads it.
        if (list->At(row).inputFile != n || TaskText(list->At(row), tfNewFileName) != n
            || list->At(row).hint != n)
            QFAIL(qPrintable(QStringLiteral("row %1 holds task %2, not %3")
                                     .arg(row)
                                     .arg(list->At(row).inputFile, n)));
        if (list->Selected(row))
            marks << row;
    }
    // The store and the view must both hold the expected marks; the view's marks are read from its
    // ranges.
    QCOMPARE(marks, selectedAfter);
    QCOMPARE(viewSelectedRows(), selectedAfter);
}

VANTREL_TEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
