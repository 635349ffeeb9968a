#include "testmain.h"

#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QDir>
#include <QLineEdit>

#include <memory>

// The output settings grid: filled by clicks in the task list, committed to the first selected
// task under the start and end tests, and the tip when it shows no task.
class TestOutputSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commitRules_data();
    void commitRules();
    void clickFillsAndEmptiesTheGrid();
    void tipWhenTheGridShowsNoTask();
    void leavingTheEditorCommits();
    void currentCellColours();
    void windowGoesRightAfterAnEmptyAreaClick();

private:
    void showWindow();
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

// A ten-minute file whose clip was narrowed to 00:01:00 - 00:09:00.
ltvItemData task(const QString &name)
{
    ltvItemData record;
    record.InputFile = QDir::toNativeSeparators(QStringLiteral("/videos/") + name + ".avi");
    record.Duration = QStringLiteral("00:10:00");
    record.FrameSize = QStringLiteral(" 320x240");
    record.Status = QStringLiteral("Complete");
    record.NewFileName = name;
    record.OutputExt = QStringLiteral(".avi");
    record.FileStartTime = QStringLiteral("00:00:00.0");
    record.FileEndTime = QStringLiteral("00:10:00");
    record.ClipDuration = QStringLiteral("00:08:00");
    record.ClipStartTime = QStringLiteral("00:01:00");
    record.ClipEndTime = QStringLiteral("00:09:00");
    return record;
}

void addTask(const ltvItemData &record)
{
    TheBatch().Tasks().Append(TaskFromRecord(record));
}

// Caption, then the ten sub-items.
QStringList rowTexts(int row)
{
    QStringList texts {TheBatch().Tasks().At(row).inputFile};
    for (int subItem = 0; subItem < TaskSubItemCount; ++subItem)
        texts << TaskText(TheBatch().Tasks().At(row), subItem);
    return texts;
}

QPoint cellCenter(QAbstractItemView *view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// A closed editor lingers hidden until it is deleted later.
QLineEdit *openEditor(TValueListEditor *grid)
{
    for (QLineEdit *editor : grid->findChildren<QLineEdit *>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(taskList()->viewport(), Qt::LeftButton, modifiers,
                      cellCenter(taskList(), row, 0));
}

} // namespace

void TestOutputSettings::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // Output names take the extension of the profile loaded last.
    TProfile mp4;
    mp4.path = QStringLiteral("mp4.apf");
    WindowPart<TProfilePane>()->SetProfile(mp4);
}

void TestOutputSettings::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

void TestOutputSettings::showWindow()
{
    WindowControl<QWidget>("panbg")->hide(); // as the first added task does
    MainForm->show();
    MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
}

void TestOutputSettings::commitRules_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // NewFileName, OutputExt, clip length, clip start, clip end as stored afterwards.
    QTest::addColumn<QStringList>("stored");
    // The grid afterwards, and the tip's title and text when a value was refused.
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("tip");

    const QList<int> first = {0};
    QTest::newRow("taken as typed")
            << first << "holiday.mkv"
            << "0:2:0"
            << "0:3:0" << QStringList {"holiday", ".mkv", "00:01:00", "00:02:00", "00:03:00"}
            << QStringList {"holiday.mkv", "0:2:0", "0:3:0"} << QStringList();
    // The grid shows what the task keeps, and why.
    QTest::newRow("refused start shown back")
            << first << "a.mp4"
            << "0:9:30"
            << "00:09:00" << QStringList {"a", ".avi", "00:08:00", "00:01:00", "00:09:00"}
            << QStringList {"a.mp4", "00:01:00", "00:09:00"}
            << QStringList {"Start Time not changed",
                            "The start must come before the end, 00:09:00."};
    QTest::newRow("refused end and name shown back")
            << first << ""
            << "00:01:00"
            << "abc" << QStringList {"a", ".avi", "00:08:00", "00:01:00", "00:09:00"}
            << QStringList {"a.mp4", "00:01:00", "00:09:00"}
            << QStringList {"New Filename not changed", "The output needs a name."};
    QTest::newRow("several rows selected")
            << QList<int> {1, 2} << "holiday.mkv"
            << "0:2:0"
            << "0:3:0" << QStringList {"holiday", ".mkv", "00:01:00", "00:02:00", "00:03:00"}
            << QStringList {"holiday.mkv", "0:2:0", "0:3:0"} << QStringList();
    QTest::newRow("no task selected")
            << QList<int>() << "holiday.mkv"
            << "0:2:0"
            << "0:3:0" << QStringList() << QStringList {"holiday.mkv", "0:2:0", "0:3:0"}
            << QStringList();
}

// The rules themselves are the core's (tst_outputcommit); here, that the window commits the
// grid to the first selected task alone and shows back what it refused.
void TestOutputSettings::commitRules()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, grid);
    QFETCH(QStringList, tip);

    for (const char *base : {"a", "b", "c"})
        addTask(task(QString::fromLatin1(base)));
    for (int row : selected)
        TheBatch().Tasks().SetSelected(row, true);
    taskPane()->ltvTaskClick();
    QList<QStringList> expected;
    for (int row = 0; row < 3; ++row)
        expected << rowTexts(row);
    if (!selected.isEmpty()) {
        // Sub-items 3, 4, 7, 8, 9 of the first selected task, after the caption.
        const int fields[] = {4, 5, 8, 9, 10};
        for (int i = 0; i < 5; ++i)
            expected[selected.first()][fields[i]] = stored.at(i);
    }

    WindowPart<TProfilePane>()->SetGridValue(0, QStringLiteral("New FileName"), name);
    WindowPart<TProfilePane>()->SetGridValue(0, QStringLiteral("Start Time"), start);
    WindowPart<TProfilePane>()->SetGridValue(0, QStringLiteral("End Time"), end);
    emit WindowControl<TValueListEditor>("vleOutput")->validate(TValueListEditor::ValueColumn, 1,
                                       QStringLiteral("Start Time"), start);

    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowTexts(row), expected.at(row));
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Strings(),
             QStringList({"New Filename=" + grid.at(0), "Start Time=" + grid.at(1),
                          "End Time=" + grid.at(2)}));
    if (tip.isEmpty()) {
        QVERIFY(fakePlatform().tips.isEmpty());
    } else {
        QCOMPARE(fakePlatform().tips.size(), 1);
        const FakePlatform::Tip shown = fakePlatform().tips.constFirst();
        QCOMPARE(QStringList({shown.title, shown.text}), tip);
        QCOMPARE(shown.window.data(), WindowControl<TValueListEditor>("vleOutput"));
    }
}

void TestOutputSettings::clickFillsAndEmptiesTheGrid()
{
    showWindow();
    ltvItemData first = task(QStringLiteral("a"));
    first.ClipStartTime = QStringLiteral("00:00:00.0");
    first.ClipEndTime = QStringLiteral("00:01:23.45");
    addTask(first);
    addTask(task(QStringLiteral("b")));
    TValueListEditor *grid = WindowControl<TValueListEditor>("vleOutput");
    const QStringList empty = {"New Filename=", "Start Time=", "End Time="};
    const QStringList showsA
            = {"New Filename=a.mp4", "Start Time=00:00:00.0", "End Time=00:01:23.45"};
    const QStringList showsB = {"New Filename=b.mp4", "Start Time=00:01:00", "End Time=00:09:00"};

    // The profile's extension, not the task's; the times as stored.
    clickRow(1);
    QCOMPARE(grid->Strings(), showsB);
    // Selecting without a click leaves the grid alone.
    TheBatch().Tasks().SetSelected(1, false);
    TheBatch().Tasks().SetSelected(0, true);
    QCOMPARE(grid->Strings(), showsB);
    // Deselecting the only selected row by a click empties it.
    clickRow(0, Qt::ControlModifier);
    QCOMPARE(TheBatch().Tasks().SelectedCount(), 0);
    QCOMPARE(grid->Strings(), empty);

    // So does a click on the empty area below the rows, which clears the selection.
    clickRow(0);
    QCOMPARE(grid->Strings(), showsA);
    QTest::mouseClick(taskList()->viewport(), Qt::LeftButton, {},
                      QPoint(20, taskList()->viewport()->height() - 5));
    QCOMPARE(TheBatch().Tasks().SelectedCount(), 0);
    QTRY_COMPARE(grid->Strings(), empty);

    // Several selected: the first one is shown.
    clickRow(1);
    clickRow(0, Qt::ControlModifier);
    QCOMPARE(TheBatch().Tasks().SelectedCount(), 2);
    QCOMPARE(grid->Strings(), showsA);

    // A committed extension is the task's own; the grid still shows the profile's.
    WindowPart<TProfilePane>()->SetGridValue(0, QStringLiteral("New Filename"),
                                             QStringLiteral("a.mkv"));
    emit grid->validate(TValueListEditor::ValueColumn, 0, QStringLiteral("New Filename"),
                        QStringLiteral("a.mkv"));
    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfOutputExt), QStringLiteral(".mkv"));
    // The times it did not touch stay as they were stored.
    clickRow(0);
    QCOMPARE(grid->Strings(), showsA);
}

void TestOutputSettings::tipWhenTheGridShowsNoTask()
{
    showWindow();
    TValueListEditor *grid = WindowControl<TValueListEditor>("vleOutput");
    const QPoint startValue = cellCenter(grid, 1, TValueListEditor::ValueColumn);
    QTest::mouseMove(grid->viewport(), startValue);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, startValue);
    QCOMPARE(fakePlatform().tips.size(), 1);
    const FakePlatform::Tip tip = fakePlatform().tips.constFirst();
    QCOMPARE(tip.icon, int(Platform::TipInfo));
    QCOMPARE(tip.title, QStringLiteral("Tip:"));
    QCOMPARE(tip.text, QStringLiteral("Please select a file in Task List."));
    // On the window under the pointer.
    QCOMPARE(tip.window.data(), grid->viewport());
    QVERIFY(!grid->findChild<QLineEdit *>());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, startValue);
    QVERIFY(!grid->findChild<QLineEdit *>());
    const qsizetype tips = fakePlatform().tips.size();

    // With a task shown the editor opens and no tip comes.
    addTask(task(QStringLiteral("a")));
    clickRow(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, startValue);
    QCOMPARE(fakePlatform().tips.size(), tips);
    QVERIFY(openEditor(grid));

    // An emptied name counts as no task, although one is selected.
    taskList()->setFocus(); // closes the editor unchanged
    WindowPart<TProfilePane>()->SetGridValue(0, QStringLiteral("New Filename"), QString());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, startValue);
    QCOMPARE(fakePlatform().tips.size(), tips + 1);
    QVERIFY(!openEditor(grid));
}

// A run first moves the focus to the task list; an edit still open in the grid must reach the
// task before the run reads it.
void TestOutputSettings::leavingTheEditorCommits()
{
    showWindow();
    addTask(task(QStringLiteral("a")));
    clickRow(0);
    TValueListEditor *grid = WindowControl<TValueListEditor>("vleOutput");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      cellCenter(grid, 1, TValueListEditor::ValueColumn));
    QLineEdit *editor = openEditor(grid);
    QVERIFY(editor);
    QVERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("0:0:30"));
    taskList()->setFocus();
    QVERIFY(!openEditor(grid));
    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfClipStartTime), QStringLiteral("00:00:30"));
    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfClipDuration), QStringLiteral("00:08:30"));
    QCOMPARE(grid->Values(QStringLiteral("Start Time")), QStringLiteral("0:0:30"));
}

void TestOutputSettings::currentCellColours()
{
    showWindow();
    TValueListEditor *grid = WindowControl<TValueListEditor>("vleOutput");
    const QColor window = grid->palette().color(QPalette::Base);
    const QColor highlight(0x31, 0x6a, 0xc5);
    grid->SetCurrentCell(TValueListEditor::ValueColumn, 1);
    auto colours = [grid](int col, int row) {
        TValueListEditor::CellColors cell {Qt::white, Qt::red};
        grid->DrawCell()(col, row, grid->visualRect(grid->model()->index(row, col)), cell);
        return std::make_pair(cell.font, cell.brush);
    };
    taskList()->setFocus();
    QCOMPARE(colours(TValueListEditor::ValueColumn, 1), std::make_pair(QColor(Qt::black), window));
    QCOMPARE(colours(TValueListEditor::KeyColumn, 1), std::make_pair(QColor(Qt::black), window));
    // Other rows keep the grid's own colours.
    QCOMPARE(colours(TValueListEditor::KeyColumn, 0),
             std::make_pair(QColor(Qt::white), QColor(Qt::red)));
    grid->setFocus();
    QVERIFY(grid->HasFocusWithin());
    QCOMPARE(colours(TValueListEditor::KeyColumn, 1), std::make_pair(QColor(Qt::white), highlight));
    QCOMPARE(colours(TValueListEditor::ValueColumn, 1), std::make_pair(QColor(Qt::black), window));
}

VANTREL_TEST_MAIN(TestOutputSettings)
// The list's viewport sends its last events while the list is already half destroyed; the
// click filter must not ask the list anything then (UndefinedBehaviorSanitizer reports the call
// on the wrong type), and the click it queued must not reach a form that is gone.
void TestOutputSettings::windowGoesRightAfterAnEmptyAreaClick()
{
    showWindow();
    addTask(task(QStringLiteral("a")));
    clickRow(0);
    QCOMPARE(TheBatch().Tasks().SelectedCount(), 1);
    QTest::mouseClick(taskList()->viewport(), Qt::LeftButton, {},
                      QPoint(20, taskList()->viewport()->height() - 5));
    m_windows.reset();
    QVERIFY(!MainForm);
    QCoreApplication::processEvents();
}

#include "tst_outputsettings.moc"
