/*
 * Exercises TValueListEditor, a two-column key and value grid. Covered are key lookup without
 * regard to letter case, the blank row of an empty grid, editing through line-edit and combo
 * editors that emit validate on commit, read-only rows, editor mode, the current cell, dragging
 * the column line within limits, and tooltips for cut-off keys. Tests that click first resize to
 * 216 by 54, show the grid and wait until it is exposed, since visualRect and the editors need a
 * laid-out, visible widget.
 */
#include "testmain.h"

#include <QHelpEvent>
#include <QToolTip>

#include "profiles/ui/valuelisteditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

class TestValueListEditor : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndLookup();
    void emptyGridShowsOneBlankRow();
    void typingCommitsAndValidates();
    void pickListRowsOpenTheirList();
    void readOnlyPlainRowsOpenNoEditor();
    void editorModeOffOpensNothing();
    void cursorOnTheFirstValueFromCreationAndAfterClear();
    void dragTheColumnLine_data();
    void dragTheColumnLine();
    void cutTextShowsWholeAsTooltip_data();
    void cutTextShowsWholeAsTooltip();
};

void TestValueListEditor::rowsAndLookup()
{
    TValueListEditor grid;
    // Four changes: two AppendRow calls and two SetValues calls each emit stringsChange once.
    QSignalSpy changes(&grid, &TValueListEditor::stringsChange);
    grid.AppendRow(QStringLiteral("New Filename"), QString());
    grid.AppendRow(QStringLiteral("Start Time"), QStringLiteral("0"));
    // An existing key matched without regard to case gets the new value but keeps its stored
    // spelling; an unknown key, as on the next line, appends a row.
    grid.SetValues(QStringLiteral("NEW FILENAME"), QStringLiteral("a.mp4"));
    grid.SetValues(QStringLiteral("Extra"), QStringLiteral("x"));
    QCOMPARE(grid.Strings(), QStringList({"New Filename=a.mp4", "Start Time=0", "Extra=x"}));
    QCOMPARE(grid.Values(QStringLiteral("start time")), QStringLiteral("0"));
    QCOMPARE(grid.Values(QStringLiteral("missing")), QString());
    QCOMPARE(changes.count(), 4);
    // Deleting row 0 moves the later rows up.
    grid.DeleteRow(0);
    QCOMPARE(grid.Key(0), QStringLiteral("Start Time"));
}

void TestValueListEditor::emptyGridShowsOneBlankRow()
{
    TValueListEditor grid;
    // Count holds only data rows, while RowCount and the model include one blank row while the
    // grid is empty; two rows give 2, with no blank row added.
    QCOMPARE(grid.Count(), 0);
    QCOMPARE(grid.RowCount(), 1);
    grid.AppendRow(QStringLiteral("a"), QString());
    grid.AppendRow(QStringLiteral("b"), QString());
    QCOMPARE(grid.RowCount(), 2);
    grid.Clear();
    QCOMPARE(grid.Count(), 0);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.model()->rowCount(), 1);
}

void TestValueListEditor::typingCommitsAndValidates()
{
    TValueListEditor grid;
    grid.resize(216, 54);
    grid.AppendRow(QStringLiteral("New Filename"), QStringLiteral("a.mp4"));
    grid.AppendRow(QStringLiteral("Start Time"), QString());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy validated(&grid, &TValueListEditor::validate);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, 1)).center());
    auto *editor = grid.findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("0:1:5.5"));
    // Leaving the value for another cell commits it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(0, 1)).center());
    QCOMPARE(validated.count(), 1);
    // Argument 1 is the row (1) and argument 3 the committed text; the single emission shows that
    // a commit validates once.
    QCOMPARE(validated.at(0).at(1).toInt(), 1);
    QCOMPARE(validated.at(0).at(3).toString(), QStringLiteral("0:1:5.5"));
    QCOMPARE(grid.Value(1), QStringLiteral("0:1:5.5"));
}

void TestValueListEditor::pickListRowsOpenTheirList()
{
    TValueListEditor grid;
    grid.resize(216, 54);
    grid.AppendRow(QStringLiteral("Video Size"), QStringLiteral("Original Size"));
    grid.SetRowEditStyle(0, TValueListEditor::esPickList);
    grid.SetRowPickList(0, {QStringLiteral("Original Size"), QStringLiteral("640x480")});
    // Read-only still opens a picklist row's combo; it only stops typing into it.
    grid.SetRowReadOnly(0, true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy validated(&grid, &TValueListEditor::validate);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(0, 1)).center());
    auto *combo = grid.findChild<QComboBox *>();
    QVERIFY(combo);
    QVERIFY(!combo->isEditable()); // no typing into a list row
    QCOMPARE(combo->currentText(), QStringLiteral("Original Size"));
    combo->setCurrentIndex(1);
    // QComboBox emits activated only on user choice, not on setCurrentIndex, so the test emits it
    // to stand in for a pick.
    emit combo->activated(1);
    QCOMPARE(grid.Value(0), QStringLiteral("640x480"));
    QCOMPARE(validated.count(), 1);
}

void TestValueListEditor::readOnlyPlainRowsOpenNoEditor()
{
    TValueListEditor grid;
    grid.resize(216, 54);
    grid.AppendRow(QStringLiteral("Video Codec"), QStringLiteral("libx264"));
    grid.SetRowReadOnly(0, true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(grid.model()->index(0, 1)).center());
    QVERIFY(!grid.findChild<QLineEdit *>());
}

void TestValueListEditor::editorModeOffOpensNothing()
{
    TValueListEditor grid;
    grid.resize(216, 54);
    grid.AppendRow(QStringLiteral("New Filename"), QString());
    // Editor mode is switched off inside the press handler, so the click that follows opens no
    // editor, showing the grid checks the mode after mouseDown.
    connect(&grid, &TValueListEditor::mouseDown, &grid, [&grid] { grid.SetEditorMode(false); });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(0, 1)).center());
    QVERIFY(!grid.findChild<QLineEdit *>());
}

void TestValueListEditor::cursorOnTheFirstValueFromCreationAndAfterClear()
{
    TValueListEditor grid;
    // The cursor is on row 0, value column, even before there are rows; appending leaves it there.
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.Col(), int(TValueListEditor::ValueColumn));
    for (const char *key : {"a", "b", "c"})
        grid.AppendRow(QString::fromLatin1(key), QString());
    QCOMPARE(grid.Row(), 0);
    // Column comes first in SetCurrentCell; Clear must move the cursor back from key column, row
    // 2.
    grid.SetCurrentCell(TValueListEditor::KeyColumn, 2);
    grid.Clear();
    grid.AppendRow(QStringLiteral("x"), QString());
    grid.AppendRow(QStringLiteral("y"), QString());
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.Col(), int(TValueListEditor::ValueColumn));
}

void TestValueListEditor::dragTheColumnLine_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("keyWidth");
    // The line starts at x=95 (the width kept in the last row); a drag to 140 makes the key column
    // 140.
    QTest::newRow("wider") << 95 << 140 << 140;
    // A press at 97, two pixels off the line, still grabs it.
    QTest::newRow("narrower, grabbed a pixel off the line") << 97 << 40 << 40;
    QTest::newRow("not below the minimum") << 95 << -30 << TValueListEditor::MinColumnWidth;
    // The key column stops where the value column would fall below the minimum in the 216-pixel
    // grid.
    QTest::newRow("not past the right edge") << 95 << 400 << 216 - TValueListEditor::MinColumnWidth;
    QTest::newRow("a press away from the line sizes nothing") << 60 << 140 << 95;
}

void TestValueListEditor::dragTheColumnLine()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, keyWidth);
    TValueListEditor grid;
    grid.resize(216, 54);
    grid.AppendRow(QStringLiteral("Video Codec"), QStringLiteral("mpeg4"));
    grid.AppendRow(QStringLiteral("Bit Rate"), QStringLiteral("800"));
    grid.SetEditorMode(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QWidget *area = grid.viewport();
    // y=25 lies within the two rows.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(from, 25));
    QTest::mouseMove(area, QPoint(to, 25));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(to, 25));
    QCOMPARE(grid.KeyColumnWidth(), keyWidth);
    // The value column takes the rest of the width.
    QCOMPARE(grid.columnWidth(TValueListEditor::ValueColumn), area->width() - keyWidth);
}

void TestValueListEditor::cutTextShowsWholeAsTooltip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("tip");
    QTest::newRow("cut") << "Bit Exact Algorithms" << true;
    QTest::newRow("whole") << "Aspect" << false;
}

void TestValueListEditor::cutTextShowsWholeAsTooltip()
{
    QFETCH(QString, key);
    QFETCH(bool, tip);
    TValueListEditor grid;
    // With a 70-pixel key column, "Bit Exact Algorithms" is cut off and "Aspect" fits, which
    // decides whether a tooltip appears.
    grid.resize(214, 60);
    grid.SetColWidths(70, 144);
    grid.AppendRow(key, QStringLiteral("On"));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A tooltip left from earlier would otherwise be seen as this one.
    QToolTip::hideText();
    const QRect cell = grid.visualRect(grid.model()->index(0, TValueListEditor::KeyColumn));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    if (tip) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), key);
    } else {
        // The wait gives a tooltip time to appear, so its absence means something; the positive
        // case retries instead.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();
}

VANTREL_TEST_MAIN(TestValueListEditor)
#include "tst_valuelisteditor.moc"
