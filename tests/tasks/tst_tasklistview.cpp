#include "testmain.h"

#include "programfolder.h"
#include "tasks/tasklist.h"
#include "tasks/ui/tasklistdelegate.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

#include <memory>

// How the task list shows its tasks: statuses by meaning, the running row marked, the whole
// path and the probe's findings as a row's tooltip, and a list that shows a run without
// letting anything change the tasks under it.
class TestTaskListView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statusColours();
    void selectionKeepsTheColours();
    void toolTip_data();
    void toolTip();
    void rowToolTipInTheList();
    void lockedDuringARun();

private:
    int addTask(const QString &path, const QString &status);
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestTaskListView::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    WindowControl<QWidget>("panbg")->hide();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
}

void TestTaskListView::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

int TestTaskListView::addTask(const QString &path, const QString &status)
{
    TTask task;
    task.inputFile = path;
    task.duration = QStringLiteral("00:01:00");
    task.frameSize = QStringLiteral("640x480");
    task.status = StatusFromText(status);
    return TheBatch().Tasks().Append(task);
}

void TestTaskListView::statusColours()
{
    // Each outcome its own colour; a task not yet run keeps the list's text colour.
    const QStringList meaningful = {"Complete", "Failed", "Stop", "Converting"};
    QSet<QRgb> colours;
    for (const QString &status : meaningful) {
        QVERIFY2(StatusColor(status).isValid(), qPrintable(status));
        colours.insert(StatusColor(status).rgb());
    }
    QCOMPARE(colours.size(), meaningful.size());
    QVERIFY(!StatusColor(QStringLiteral("OK")).isValid());
    QVERIFY(IsRunningStatus(QStringLiteral("Converting")));
    for (const char *status : {"Complete", "Failed", "Stop", "OK"})
        QVERIFY2(!IsRunningStatus(QString::fromLatin1(status)), status);
}

namespace {

TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

TAdvListView *taskList()
{
    return WindowControl<TAdvListView>("ltvTask");
}

// How many pixels of the rectangle are close to the colour (anti-aliased text has a few).
int pixelsNear(const QImage &image, const QRect &rect, const QColor &colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                        + qAbs(pixel.blue() - colour.blue())
                < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

// A selected row still shows its status in the status's colour and the running row's band,
// and reads as selected all the same: the rows before and after differ from it.
void TestTaskListView::selectionKeepsTheColours()
{
    const QStringList statuses = {"Complete", "Failed", "Stop", "Converting", "OK"};
    for (const QString &status : statuses)
        addTask(m_folder->filePath(status + QStringLiteral(".avi")), status);
    addTask(m_folder->filePath(QStringLiteral("unselected.avi")), QStringLiteral("OK"));
    TAdvListView *list = taskList();
    for (int row = 0; row < statuses.size(); ++row)
        TheBatch().Tasks().SetSelected(row, true);
    QTRY_COMPARE(list->selectionModel()->selectedRows().size(), int(statuses.size()));
    const QImage shown = list->viewport()->grab().toImage();
    for (int row = 0; row < statuses.size(); ++row) {
        const QColor colour = StatusColor(statuses.at(row));
        if (!colour.isValid())
            continue;
        const QRect cell = list->visualRect(list->model()->index(row, 3));
        QVERIFY2(pixelsNear(shown, cell.adjusted(2, 2, -2, -2), colour) > 3,
                 qPrintable(statuses.at(row)));
    }
    // The space right of a short length: band or outline, it is not the unselected row's.
    const auto blank = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 2));
        return shown.pixelColor(cell.right() - 3, cell.center().y());
    };
    const QColor unselected = blank(int(statuses.size()));
    QVERIFY(blank(0) != unselected);
    QVERIFY(blank(statuses.indexOf(QStringLiteral("OK"))) != unselected);
    // The running row keeps its band under the selection.
    QVERIFY(blank(statuses.indexOf(QStringLiteral("Converting")))
            != blank(statuses.indexOf(QStringLiteral("OK"))));
}

void TestTaskListView::toolTip_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("expected");
    const QString path = QStringLiteral("/v/a long name.avi");
    QTest::newRow("probed") << "00:01:02.50"
                            << "640x480"
                            << "" << path + "\nLength 00:01:02.50, Size 640x480";
    QTest::newRow("failed task") << "00:00:05"
                                 << "320x240"
                                 << "Conversion failed\nlast line"
                                 << path
                    + "\nLength 00:00:05, Size 320x240\nConversion "
                      "failed\nlast line";
    // A file the probe could not read: the path alone.
    QTest::newRow("nothing probed") << ""
                                    << ""
                                    << "" << path;
}

void TestTaskListView::toolTip()
{
    QFETCH(QString, length);
    QFETCH(QString, size);
    QFETCH(QString, hint);
    QFETCH(QString, expected);
    QCOMPARE(TaskToolTip(QStringLiteral("/v/a long name.avi"), length, size, hint), expected);
}

void TestTaskListView::rowToolTipInTheList()
{
    const QString path = m_folder->filePath(QStringLiteral("holidays/day one at the beach.avi"));
    const int row = addTask(path, QStringLiteral("Failed"));
    TheBatch().Tasks().SetStatus(row, TaskStatus::Failed, QStringLiteral("The encoder stopped"));
    TAdvListView *list = taskList();
    const QRect cell = list->visualRect(list->model()->index(row, 2));
    QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(),
             path + QStringLiteral("\nLength 00:01:00, Size 640x480\nThe encoder stopped"));
    QToolTip::hideText();
}

// During a run the list is not greyed out; clicks, keys and the menu change nothing.
void TestTaskListView::lockedDuringARun()
{
    for (int i = 0; i < 3; ++i)
        addTask(m_folder->filePath(QStringLiteral("%1.avi").arg(i)), QStringLiteral("OK"));
    TAdvListView *list = taskList();
    TTaskList *items = &TheBatch().Tasks();
    items->SetSelected(0, true);
    taskPane()->LockControls();
    QVERIFY(list->isEnabled());
    QVERIFY(list->Locked());
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    QVERIFY(items->Selected(0));
    QVERIFY(!items->Selected(1));
    QSignalSpy menu(list, &QWidget::customContextMenuRequested);
    QContextMenuEvent context(QContextMenuEvent::Mouse, second,
                              list->viewport()->mapToGlobal(second));
    QApplication::sendEvent(list->viewport(), &context);
    QCOMPARE(menu.count(), 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(items->Count(), 3);
    // The commands themselves refuse too, whatever reaches them.
    taskPane()->tbtnClearClick();
    taskPane()->tbtnRemoveClick();
    taskPane()->tbtnDownClick();
    QCOMPARE(items->Count(), 3);
    QVERIFY(items->Selected(0));

    taskPane()->UnlockControls();
    QVERIFY(!list->Locked());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QVERIFY(items->Selected(1));
    QApplication::sendEvent(list->viewport(), &context);
    QCOMPARE(menu.count(), 1);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(items->Count(), 2);
}

VANTREL_TEST_MAIN(TestTaskListView)
#include "tst_tasklistview.moc"
