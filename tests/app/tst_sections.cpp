/*
 * Tests that the main window's foldable parameter sections collapse and expand from their button
 * and from a double click on their header, and that the settings dialog's headers react only to
 * the button. Each section is found by name: a "btn" tool button, a "vle" grid and a "pan" header.
 * A collapsed grid is 1 pixel high and its button reads "+". An expanded grid has the height its
 * row count gives, and its button reads "-". Every test starts on a reset fake platform with a new
 * program folder and new windows, and the main window is shown so the sizes are laid out.
 */
#include "testmain.h"

#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "testwindows.h"

#include <QToolButton>

#include <memory>

class TestSections : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggleByButtonAndHeader_data();
    void toggleByButtonAndHeader();
    void dialogHeadersIgnoreDoubleClicks();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestSections::init()
{
    // Reset first, so messages and shell calls recorded by an earlier test cannot leak into this
    // one.
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    // The windows are built from the folder's program file, so the folder must exist before them.
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
}

void TestSections::cleanup()
{
    // Windows go before the folder, since releasing them can write preferences back into it.
    m_windows.reset();
    m_folder.reset();
}

void TestSections::toggleByButtonAndHeader_data()
{
    QTest::addColumn<QString>("name");
    // Worked sizes: Output has 3 rows, 3 x 17 + 3 + 1 = 55; Video and Audio give 109, which is 6
    // rows; Advanced gives 37, which is 2 rows.
    QTest::addColumn<int>("expanded"); // rows x 17 + rows + 1
    QTest::newRow("Output") << "Output" << 55;
    QTest::newRow("Video") << "Video" << 109;
    QTest::newRow("Audio") << "Audio" << 109;
    QTest::newRow("Advanced") << "Advanced" << 37;
}

void TestSections::toggleByButtonAndHeader()
{
    QFETCH(QString, name);
    QFETCH(int, expanded);
    auto *button = MainForm->findChild<QToolButton *>(QStringLiteral("btn") + name);
    auto *grid = MainForm->findChild<TValueListEditor *>(QStringLiteral("vle") + name);
    auto *header = MainForm->findChild<QWidget *>(QStringLiteral("pan") + name);
    // findChild returns null when a section name and a control name do not match.
    QVERIFY(button && grid && header);
    // Sections start expanded.
    QCOMPARE(button->text(), QStringLiteral("-"));

    button->click();
    QCOMPARE(grid->height(), 1);
    QCOMPARE(button->text(), QStringLiteral("+"));
    button->click();
    QCOMPARE(grid->height(), expanded);
    QCOMPARE(button->text(), QStringLiteral("-"));

    // A double click anywhere on the header, its caption included, toggles as the button does.
    QTest::mouseDClick(header->childAt(60, 9) ? header->childAt(60, 9) : header, Qt::LeftButton, {},
                       QPoint(10, 9));
    QCOMPARE(grid->height(), 1);
    QCOMPARE(button->text(), QStringLiteral("+"));
}

void TestSections::dialogHeadersIgnoreDoubleClicks()
{
    auto *header = SettingForm->findChild<QWidget *>(QStringLiteral("panVideo"));
    auto *button = SettingForm->findChild<QToolButton *>(QStringLiteral("btnVideo"));
    auto *grid = SettingForm->findChild<TValueListEditor *>(QStringLiteral("vleVideo"));
    const int height = grid->height();
    // The point lies inside the header; the grid must keep its height.
    QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(100, 9));
    QCOMPARE(grid->height(), height);
    // The button still works and collapses the grid, which shows the section was expanded and the
    // double click changed nothing.
    button->click();
    QCOMPARE(grid->height(), 1);
}

VANTREL_TEST_MAIN(TestSections)
#include "tst_sections.moc"
