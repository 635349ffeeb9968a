/*
 * Tests the three parameter grids that show a loaded profile (video, audio and advanced, numbered
 * 1 to 3 in the profile's rows), the colouring rule in PaintParameterCell, the profile combo box,
 * and the Custom Size dialog opened from the Video Size row. Most tests write VideoProfile, or a
 * variant of it, as Profiles/Video.apf, build the windows and load it through
 * TProfilePane::cmbProfileChange. They then compare the grids with the batch profile through
 * rowsOf and mainGrids, which both render rows as grid/key=value. Some tests build standalone
 * TValueListEditor widgets to check TProfileGrids and the painting rule apart from the main
 * window. The fake platform records message boxes, so a test can require none or exactly one.
 */
#include "testmain.h"

#include "conversion/batch.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "testwindows.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

// The main window's parameter grids, by name: "vleVideo", "vleAudio", "vleAdvanced".
TValueListEditor *mainGrid(const char *name)
{
    return WindowControl<TValueListEditor>(name);
}

// Para lists five parameters, and each section's Sort picks the grid: 1 video, 2 audio, 3
// advanced. List=0 with ReadOnly=1 makes Aspect and Deinterlace read-only text rows; the rest are
// pick lists whose Caption and Value lists end in a comma, as SplitList needs. cmd is the encoder
// switch that the chosen Value follows.
const QByteArray VideoProfile
        = "[Main]\n"
          "Type=mkv\n"
          "Para=5\n"
          "0=Video Codec\n"
          "1=Video Size\n"
          "2=Aspect\n"
          "3=Audio Codec\n"
          "4=Deinterlace\n"
          "[Video Codec]\nSort=1\ncmd=-c:v\nCaption=H.264,H.265,\nValue=libx264,libx265,\n"
          "[Video Size]\nSort=1\ncmd=-s\nCaption=Original Size,Custom Size,640x480,\n"
          "Value=,,640x480,\n"
          "[Aspect]\nSort=1\nList=0\nReadOnly=1\nCaption=4:3\nValue=4:3\n"
          "[Audio Codec]\nSort=2\nCaption=AAC,\nValue=aac,\n"
          "[Deinterlace]\nSort=3\nList=0\nReadOnly=1\nCaption=No\nValue=\n";

// A profile's rows as "<grid>/<key>=<value>", in the profile's order.
QStringList rowsOf(const TProfile &profile)
{
    QStringList rows;
    for (const TProfileRow &row : profile.rows)
        rows << QStringLiteral("%1/%2=%3").arg(row.grid).arg(row.key, row.value);
    return rows;
}

// What the main window's grids show, in the profile's terms.
QStringList mainGrids()
{
    QStringList rows;
    // grid + 1 matches the profile's grid numbers.
    const TValueListEditor *grids[3]
            = {mainGrid("vleVideo"), mainGrid("vleAudio"), mainGrid("vleAdvanced")};
    for (int grid = 0; grid < 3; ++grid) {
        for (const QString &row : grids[grid]->Strings())
            rows << QString::number(grid + 1) + QLatin1Char('/') + row;
    }
    return rows;
}

// Font of a read-only text value, whether on the cursor row or not.
const QColor Silver(192, 192, 192);
// Brush of the key cell on the cursor row while the grid has focus.
const QColor Marker(49, 106, 197);

// Paint events of the grids' viewports, by grid name, in the order they arrive.
class PaintRecorder : public QObject
{
public:
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The viewport's parent is the grid, so the grid's object name is logged; returning false
        // lets the paint go ahead.
        if (event->type() == QEvent::Paint)
            painted << watched->parent()->objectName();
        return false;
    }
};

} // namespace

class TestProfileGrids : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridsShowAndEditTheProfile();
    void paintParameterCell_data();
    void paintParameterCell();
    void paintBlankRowOfAnEmptyGrid();
    void choosingAProfile();
    void aPickReachesTheArguments();
    void outOfRangeIndexIsReported();
    void loadOpensCollapsedSections();
    void eachGridDrawsByTheRule();
    void mouseDownRepaintsTheFourGrids();
    void customSizeOpensTheDialog_data();
    void customSizeOpensTheDialog();
    void pickingCustomSizeFromTheList();
    void okChecksTheNumbers_data();
    void okChecksTheNumbers();
    void closingWithoutASize_data();
    void closingWithoutASize();
    void textsKeptForTheNextShowing();
    void dialogOpensDuringTheLoad();

private:
    void start(const QByteArray &profile = VideoProfile);
    void pickCustomSize();

    // Each test builds m_windows itself, after writing the profile it needs.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestProfileGrids::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
}

void TestProfileGrids::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

// Starts the program with one profile "Video" and loads it as the user's pick would.
void TestProfileGrids::start(const QByteArray &profile)
{
    // Setting the index alone loads nothing, so cmbProfileChange is called directly after it.
    m_folder->writeFile(QStringLiteral("Profiles/Video.apf"), profile);
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
}

// What choosing "Custom Size" from the row's list does to the grid.
void TestProfileGrids::pickCustomSize()
{
    int row = -1;
    // The dialog opens only with the cursor on the Video Size value cell, so the cursor is moved
    // there first. A failing QVERIFY here returns from this helper only; callers go on to check
    // SizeForm themselves.
    QVERIFY(mainGrid("vleVideo")->FindRow(QStringLiteral("Video Size"), row));
    mainGrid("vleVideo")->SetCurrentCell(TValueListEditor::ValueColumn, row);
    mainGrid("vleVideo")->SetValue(row, QStringLiteral("Custom Size"));
}

void TestProfileGrids::gridsShowAndEditTheProfile()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    TValueListEditor *grid[3];
    for (auto &g : grid) {
        g = new TValueListEditor;
        layout->addWidget(g);
    }
    // Design-time rows, as the windows give their grids before any profile is loaded.
    grid[0]->AppendRow(QStringLiteral("Video Codec"), QString());
    grid[1]->AppendRow(QStringLiteral("Audio Codec"), QStringLiteral("AAC"));
    TProfile profile;
    // A stale grid-3 row. Building TProfileGrids replaces the profile's rows with the grids'
    // design-time rows, which drops it.
    profile.SetValue(3, QStringLiteral("stale"), QString());
    TProfileGrids grids(profile, grid[0], grid[1], grid[2], nullptr);
    QCOMPARE(rowsOf(profile), QStringList({"1/Video Codec=", "2/Audio Codec=AAC"}));

    // Each kind of row, the grids interleaved in the profile's order.
    profile.rows = {{QStringLiteral("Codec"), 1, false, true, {"a", "b"}, QStringLiteral("b")},
                    {QStringLiteral("Rate"), 2, false, false, {}, QStringLiteral("44100")},
                    {QStringLiteral("Aspect"), 1, true, false, {}, QStringLiteral("4:3")},
                    {QStringLiteral("Fixed Pick"), 3, true, true, {"x", "y"}, QStringLiteral("x")}};
    grid[1]->setFixedHeight(1); // a collapsed section opens again
    grids.Show();
    QCOMPARE(grid[0]->Strings(), QStringList({"Codec=b", "Aspect=4:3"}));
    QCOMPARE(grid[1]->Strings(), QStringList({"Rate=44100"}));
    QCOMPARE(grid[2]->Strings(), QStringList({"Fixed Pick=x"}));
    QCOMPARE(grid[0]->RowEditStyle(0), TValueListEditor::esPickList);
    QCOMPARE(grid[0]->RowPickList(0), QStringList({"a", "b"}));
    QVERIFY(grid[0]->RowReadOnly(0));
    QCOMPARE(grid[0]->RowEditStyle(1), TValueListEditor::esSimple);
    QVERIFY(grid[0]->RowReadOnly(1));
    QCOMPARE(grid[1]->RowEditStyle(0), TValueListEditor::esSimple);
    QVERIFY(!grid[1]->RowReadOnly(0));
    QCOMPARE(grid[2]->RowEditStyle(0), TValueListEditor::esPickList);
    // A read-only list row is still picked from; a read-only text takes nothing.
    QVERIFY(grid[2]->model()->flags(grid[2]->model()->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(grid[0]->model()->flags(grid[0]->model()->index(1, 1)) & Qt::ItemIsEditable));
    // 18 pixels a row: two rows in grid 1 and one in each of the others, and grid 2's fixed height
    // of 1 is undone.
    QCOMPARE(grid[0]->height(), 2 * 18);
    QCOMPARE(grid[1]->height(), 18);
    QCOMPARE(grid[2]->height(), 18);

    // What changes in a grid is in the profile by the time the grid's other handlers run.
    QStringList seen;
    // The handler reads the profile, so the value it sees proves the profile was updated before
    // stringsChange reached it.
    connect(grid[0], &TValueListEditor::stringsChange, this,
            [&] { seen << profile.Value(1, QStringLiteral("Codec")); });
    grid[0]->SetValue(0, QStringLiteral("a"));
    QCOMPARE(seen, QStringList({"a"}));
    QCOMPARE(profile.rows.at(0).value, QStringLiteral("a"));

    // A typed value, committed as leaving the cell does.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grid[1]->SetCurrentCell(TValueListEditor::ValueColumn, 0);
    // The editor is really opened, so CommitEditor has a line edit to take the text from.
    grid[1]->edit(grid[1]->currentIndex());
    auto *editor = grid[1]->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("48000"));
    grid[1]->CommitEditor();
    // The key is looked up as "rate" and still finds "Rate".
    QCOMPARE(profile.Value(2, QStringLiteral("rate")), QStringLiteral("48000"));

    // A key the grid lacks is appended, by the grid or through the profile's owner.
    grid[1]->SetValues(QStringLiteral("Channels"), QStringLiteral("2"));
    // "fixed pick" changes the existing row, which keeps its key as written. "Extra" is appended
    // to grid 3, and grid 4, which does not exist, changes nothing.
    grids.SetValue(3, QStringLiteral("fixed pick"), QStringLiteral("y"));
    grids.SetValue(3, QStringLiteral("Extra"), QStringLiteral("e"));
    grids.SetValue(4, QStringLiteral("Codec"), QStringLiteral("nothing"));
    // Appended rows go at the end of the profile, after every row shown before, whatever their
    // grid.
    QCOMPARE(rowsOf(profile),
             QStringList({"1/Codec=a", "2/Rate=48000", "1/Aspect=4:3", "3/Fixed Pick=y",
                          "2/Channels=2", "3/Extra=e"}));
    QCOMPARE(grid[2]->Strings(), QStringList({"Fixed Pick=y", "Extra=e"}));
    // A row appended through the grid is not fixed text.
    QVERIFY(!profile.rows.at(4).FixedText());
}

void TestProfileGrids::paintParameterCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("cursorRow");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QColor>("font");
    QTest::addColumn<QColor>("brush");
    // Rows: 0 pick list (read-only), 1 read-only text, 2 editable text. The ordinary colours
    // handed in are red on green, so a kept colour shows as such.
    const QColor red(Qt::red), green(Qt::green), white(Qt::white), black(Qt::black);
    // Worked through the rows: a read-only text value turns Silver and keeps its brush. A
    // pick-list value keeps red on green even when read-only. A value on the cursor row gets a
    // white brush with a black font, or a Silver font if it is read-only text. The key on the
    // cursor row gets Marker with its font kept while the grid has focus, and black on white
    // otherwise. Other keys keep both colours.
    QTest::newRow("read-only text value") << 1 << 1 << 2 << true << Silver << green;
    QTest::newRow("pick-list value") << 1 << 0 << 2 << true << red << green;
    QTest::newRow("editable value") << 1 << 2 << 0 << false << red << green;
    QTest::newRow("cursor value, editable") << 1 << 2 << 2 << true << black << white;
    QTest::newRow("cursor value, read-only text") << 1 << 1 << 1 << false << Silver << white;
    QTest::newRow("cursor value, pick list") << 1 << 0 << 0 << true << black << white;
    QTest::newRow("cursor key, focused") << 0 << 1 << 1 << true << red << Marker;
    QTest::newRow("cursor key, unfocused") << 0 << 1 << 1 << false << black << white;
    QTest::newRow("other key") << 0 << 2 << 1 << true << red << green;
}

void TestProfileGrids::paintParameterCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, cursorRow);
    QFETCH(bool, focused);
    QFETCH(QColor, font);
    QFETCH(QColor, brush);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TValueListEditor;
    // A second widget that takes the focus away from the grid in the unfocused rows.
    auto *other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    // Base is made white, the brush that the cursor rows are expected to get.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, Qt::white);
    grid->setPalette(palette);
    grid->AppendRow(QStringLiteral("Video Codec"), QStringLiteral("H.264"));
    grid->SetRowEditStyle(0, TValueListEditor::esPickList);
    grid->SetRowPickList(0, {QStringLiteral("H.264")});
    grid->SetRowReadOnly(0, true);
    grid->AppendRow(QStringLiteral("Aspect"), QStringLiteral("4:3"));
    grid->SetRowReadOnly(1, true);
    grid->AppendRow(QStringLiteral("Bit Rate"), QStringLiteral("800k"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->SetCurrentCell(TValueListEditor::ValueColumn, cursorRow);
    (focused ? static_cast<QWidget *>(grid) : other)->setFocus();
    // Polled, since the focus change arrives through events.
    QTRY_COMPARE(grid->HasFocusWithin(), focused);

    TValueListEditor::CellColors colors {QColor(Qt::red), QColor(Qt::green)};
    // PaintParameterCell changes the passed colours in place; starting from red on green shows
    // which of them it kept.
    PaintParameterCell(*grid, col, row, colors);
    QCOMPARE(colors.font, font);
    QCOMPARE(colors.brush, brush);
}

void TestProfileGrids::paintBlankRowOfAnEmptyGrid()
{
    TValueListEditor grid;
    // The cursor sits on row 0 of a grid with no rows, and that blank row paints black on the
    // palette's Base.
    grid.SetCurrentCell(TValueListEditor::ValueColumn, 0);
    TValueListEditor::CellColors colors {QColor(Qt::red), QColor(Qt::green)};
    PaintParameterCell(grid, TValueListEditor::ValueColumn, 0, colors);
    QCOMPARE(colors.font, QColor(Qt::black));
    QCOMPARE(colors.brush, grid.palette().color(QPalette::Base));
}

void TestProfileGrids::choosingAProfile()
{
    m_folder->writeFile(QStringLiteral("Profiles/Video.apf"), VideoProfile);
    m_folder->writeFile(QStringLiteral("Profiles/other.APF"),
                        "[Main]\nType=avi\nPara=1\n0=Channels\n[Channels]\nSort=2\nList=0\n"
                        "Caption=2\n");
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    QComboBox *list = WindowControl<QComboBox>("cmbProfile");
    // Listed by name with letter case ignored and without extension, so other.APF comes before
    // Video.apf.
    QCOMPARE(list->itemText(0), QStringLiteral("other"));
    QCOMPARE(list->itemText(1), QStringLiteral("Video"));
    const QStringList designRows = mainGrid("vleVideo")->Strings();
    // Before any load, the profile holds the grids' design-time rows.
    QCOMPARE(rowsOf(TheBatch().Profile()), mainGrids());

    // Moving the position from code loads nothing by itself.
    list->setCurrentIndex(1);
    QCOMPARE(mainGrid("vleVideo")->Strings(), designRows);
    QCOMPARE(TheBatch().ProfileExt(), QString());

    // Only activated, as a user's choice, loads the profile; Type=mkv gives the extension ".mkv".
    emit list->activated(1);
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".mkv"));
    QCOMPARE(mainGrid("vleVideo")->Strings(),
             QStringList({"Video Codec=H.264", "Video Size=Original Size", "Aspect=4:3"}));
    QCOMPARE(mainGrid("vleAudio")->Strings(), QStringList({"Audio Codec=AAC"}));
    QCOMPARE(mainGrid("vleAdvanced")->Strings(), QStringList({"Deinterlace=No"}));
    QCOMPARE(TheBatch().Profile().path, m_folder->filePath(QStringLiteral("Profiles/Video.apf")));
    // The profile's order follows the file's Para list across all grids.
    QCOMPARE(rowsOf(TheBatch().Profile()),
             QStringList({"1/Video Codec=H.264", "1/Video Size=Original Size", "1/Aspect=4:3",
                          "2/Audio Codec=AAC", "3/Deinterlace=No"}));

    // A file listed with its extension in capitals opens as itself.
    list->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".avi"));
    QCOMPARE(mainGrid("vleAudio")->Strings(), QStringList({"Channels=2"}));
    QCOMPARE(mainGrid("vleVideo")->Strings(), QStringList());
    // An empty grid is still one row high.
    QCOMPARE(mainGrid("vleVideo")->height(), 18);

    // A profile deleted since start-up is skipped silently.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("Profiles/Video.apf"))));
    list->setCurrentIndex(1);
    emit list->activated(1);
    // The earlier profile stays loaded and no message is shown.
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".avi"));
    QCOMPARE(mainGrid("vleAudio")->Strings(), QStringList({"Channels=2"}));
    QVERIFY(fakePlatform().plainMessages.isEmpty());
}

// Picks in the window's grids and the size dialog's text are what the encoder gets.
void TestProfileGrids::aPickReachesTheArguments()
{
    start();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    // Before any pick, H.264 gives -c:v libx264. Original Size has an empty Value, so -s is left
    // out, and Audio Codec has no cmd, so it adds nothing.
    QCOMPARE(TheBatch().ProfileArguments(), QStringLiteral(" -c:v libx264"));
    TValueListEditor *grid = mainGrid("vleVideo");
    // Clicks the centre of a value cell to open its in-place list, then chooses an item as the
    // user would.
    const auto pick = [grid](int row, int item) {
        // The list of an earlier pick is gone once the event loop has deleted it.
        QTRY_VERIFY(!grid->viewport()->findChild<QComboBox *>());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        auto *combo = grid->viewport()->findChild<QComboBox *>();
        QVERIFY(combo);
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    };
    pick(0, 1);
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Video Codec")), QStringLiteral("H.265"));
    QCOMPARE(TheBatch().ProfileArguments(), QStringLiteral(" -c:v libx265"));

    // Item 1 of Video Size is Custom Size, which opens the dialog; the dialog's text becomes the
    // -s value.
    pick(1, 1);
    QVERIFY(SizeForm->isVisible());
    SizeForm->edtWidth->setText(QStringLiteral("640"));
    SizeForm->edtHeight->setText(QStringLiteral("360"));
    SizeForm->btnOK->click();
    QCOMPARE(rowsOf(TheBatch().Profile()), mainGrids());
    QCOMPARE(TheBatch().ProfileArguments(), QStringLiteral(" -c:v libx265 -s 640x360"));
}

void TestProfileGrids::outOfRangeIndexIsReported()
{
    // Index=5 on Audio Codec, whose list has only one item.
    const QByteArray bad
            = QByteArray(VideoProfile).replace("Caption=AAC,\n", "Caption=AAC,\nIndex=5\n");
    start(bad);
    // The message carries the bad index.
    QCOMPARE(fakePlatform().plainMessages, QStringList({"List index out of bounds (5)"}));
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".mkv"));
    QCOMPARE(mainGrid("vleVideo")->Strings(),
             QStringList({"Video Codec=H.264", "Video Size=Original Size", "Aspect=4:3"}));
    // The load stops at the bad row: Audio Codec keeps an empty value, Deinterlace never arrives,
    // and the video grid keeps its design-time height of six rows though it shows three.
    QCOMPARE(mainGrid("vleAudio")->Strings(), QStringList({"Audio Codec="}));
    QCOMPARE(mainGrid("vleAdvanced")->Strings(), QStringList());
    QCOMPARE(rowsOf(TheBatch().Profile()), mainGrids());
    QCOMPARE(mainGrid("vleVideo")->height(),
             6 * 18); // the design-time rows' height
    // The file on disk is left as it was.
    QCOMPARE(m_folder->readFile(QStringLiteral("Profiles/Video.apf")), bad);
}

void TestProfileGrids::loadOpensCollapsedSections()
{
    start();
    // Loading only reads the file.
    QCOMPARE(m_folder->readFile(QStringLiteral("Profiles/Video.apf")), VideoProfile);
    // "+" on btnVideo together with a height of 1 stands for a collapsed video section.
    WindowControl<QToolButton>("btnVideo")->setText(QStringLiteral("+"));
    mainGrid("vleVideo")->setFixedHeight(1);
    WindowPart<TProfilePane>()->cmbProfileChange();
    // Reloading sizes each grid to its rows (three, one and one) but leaves the button's text
    // alone.
    QCOMPARE(mainGrid("vleVideo")->height(), 3 * 18);
    QCOMPARE(mainGrid("vleAudio")->height(), 18);
    QCOMPARE(mainGrid("vleAdvanced")->height(), 18);
    QCOMPARE(WindowControl<QToolButton>("btnVideo")->text(), QStringLiteral("+"));
}

void TestProfileGrids::eachGridDrawsByTheRule()
{
    start();
    // Video row 0 and audio row 0 are pick lists, advanced row 0 read-only text: a handler
    // painting by another grid's rows would show it here.
    for (TValueListEditor *grid :
         {mainGrid("vleVideo"), mainGrid("vleAudio"), mainGrid("vleAdvanced")}) {
        // Each grid has a DrawCell handler, and its colours must equal PaintParameterCell run on
        // that same grid.
        QVERIFY(grid->DrawCell());
        for (int row = 0; row < grid->Count(); ++row) {
            for (int col : {0, 1}) {
                TValueListEditor::CellColors drawn {QColor(Qt::red), QColor(Qt::green)};
                TValueListEditor::CellColors expected = drawn;
                grid->DrawCell()(col, row, QRect(), drawn);
                PaintParameterCell(*grid, col, row, expected);
                QCOMPARE(drawn.font, expected.font);
                QCOMPARE(drawn.brush, expected.brush);
            }
        }
    }
    // Row 2 of the video grid is Aspect, a read-only text row, so its value turns silver.
    TValueListEditor::CellColors aspect {QColor(Qt::red), QColor(Qt::green)};
    mainGrid("vleVideo")->DrawCell()(TValueListEditor::ValueColumn, 2, QRect(), aspect);
    QCOMPARE(aspect.font, QColor(192, 192, 192));
}

void TestProfileGrids::mouseDownRepaintsTheFourGrids()
{
    // One row in each grid, so that all four sections fit the pane and are painted.
    start("[Main]\nType=mkv\nPara=3\n0=Video Codec\n1=Audio Codec\n2=Deinterlace\n"
          "[Video Codec]\nSort=1\nCaption=H.264,\n[Audio Codec]\nSort=2\nCaption=AAC,\n"
          "[Deinterlace]\nSort=3\nCaption=No,\n");
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    PaintRecorder recorder;
    for (TValueListEditor *grid :
         {WindowControl<TValueListEditor>("vleOutput"), mainGrid("vleVideo"), mainGrid("vleAudio"),
          mainGrid("vleAdvanced")})
        grid->viewport()->installEventFilter(&recorder);
    // The press would move the focus first, which paints the grid on its own.
    MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    mainGrid("vleAudio")->setFocus();
    // Flushes the paint that the focus change causes, so the log holds only what the press brings.
    QCoreApplication::processEvents();
    recorder.painted.clear();
    QTest::mousePress(mainGrid("vleAudio")->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    // Painted at once, before the press is handled any further, in this order.
    QCOMPARE(recorder.painted.mid(0, 4),
             QStringList({"vleOutput", "vleVideo", "vleAudio", "vleAdvanced"}));
    // Released so that the button does not stay pressed.
    QTest::mouseRelease(mainGrid("vleAudio")->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
}

void TestProfileGrids::customSizeOpensTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cursorOnIt");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cursor on Video Size") << "Video Size" << true << "Custom Size" << true;
    QTest::newRow("cursor elsewhere") << "Video Size" << false << "Custom Size" << false;
    QTest::newRow("other choice") << "Video Size" << true << "640x480" << false;
    // Both the row name and the value must match in letter case for the dialog to open.
    QTest::newRow("name in other case") << "video size" << true << "Custom Size" << false;
    QTest::newRow("value in other case") << "Video Size" << true << "custom size" << false;
}

void TestProfileGrids::customSizeOpensTheDialog()
{
    QFETCH(QString, name);
    QFETCH(bool, cursorOnIt);
    QFETCH(QString, value);
    QFETCH(bool, opens);
    // Only the Para entry is renamed.
    start(QByteArray(VideoProfile).replace("1=Video Size", "1=" + name.toUtf8()));
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    mainGrid("vleVideo")->SetCurrentCell(TValueListEditor::ValueColumn, cursorOnIt ? 1 : 0);
    mainGrid("vleVideo")->SetValue(1, value);
    QCOMPARE(SizeForm->isVisible(), opens);
    // The main window is disabled while the dialog shows.
    QCOMPARE(MainForm->isEnabled(), !opens);
    if (!opens)
        return;
    // Above the main window and centred on it.
    QCOMPARE(SizeForm->windowHandle()->transientParent(), MainForm->windowHandle());
    const QPoint offset = SizeForm->frameGeometry().center() - MainForm->frameGeometry().center();
    // The centres may differ by a pixel or two from rounding.
    QVERIFY(offset.manhattanLength() <= 2);
}

void TestProfileGrids::pickingCustomSizeFromTheList()
{
    start();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    TValueListEditor *grid = mainGrid("vleVideo");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    auto *combo = grid->findChild<QComboBox *>();
    QVERIFY(combo);
    // The list is not editable, so only its items can be chosen.
    QVERIFY(!combo->isEditable());
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(grid->Values(QStringLiteral("Video Size")), QStringLiteral("Custom Size"));
    QVERIFY(SizeForm->isVisible());
    QVERIFY(!MainForm->isEnabled());
}

void TestProfileGrids::okChecksTheNumbers_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("written"); // empty: refused
    QTest::addColumn<QString>("caption");
    // An accepted size is written as typed: width, "x", height. Each field must parse as a whole
    // integer; a leading blank passes and a trailing one fails. No range is checked, so 0 and -2
    // pass. Width is checked first, so when both are wrong the message names the width.
    QTest::newRow("plain") << "640"
                           << "480"
                           << "640x480"
                           << "";
    QTest::newRow("leading blank kept") << " 640"
                                        << "480"
                                        << " 640x480"
                                        << "";
    QTest::newRow("zero and negative") << "0"
                                       << "-2"
                                       << "0x-2"
                                       << "";
    QTest::newRow("hexadecimal as typed") << "$10"
                                          << "0x20"
                                          << "$10x0x20"
                                          << "";
    QTest::newRow("trailing blank in width") << "640 "
                                             << "480"
                                             << ""
                                             << "Incorrect Width";
    QTest::newRow("empty width") << ""
                                 << "480"
                                 << ""
                                 << "Incorrect Width";
    QTest::newRow("both wrong: width first") << "wide"
                                             << "high"
                                             << ""
                                             << "Incorrect Width";
    QTest::newRow("trailing blank in height") << "640"
                                              << "480 "
                                              << ""
                                              << "Incorrect Height";
    QTest::newRow("letters in height") << "640"
                                       << "4k"
                                       << ""
                                       << "Incorrect Height";
}

void TestProfileGrids::okChecksTheNumbers()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    start();
    pickCustomSize();
    QVERIFY(SizeForm->isVisible());
    SizeForm->edtWidth->setText(width);
    SizeForm->edtHeight->setText(height);
    SizeForm->btnOK->click();

    const QString shown = mainGrid("vleVideo")->Values(QStringLiteral("Video Size"));
    // Grid and profile agree whether the size was taken or refused.
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Video Size")), shown);
    if (!written.isEmpty()) {
        QVERIFY(fakePlatform().messages.isEmpty());
        QCOMPARE(shown, written);
        QVERIFY(!SizeForm->isVisible());
        QVERIFY(MainForm->isEnabled());
        return;
    }
    // A refusal shows exactly one information box owned by SizeForm and moves focus to the field
    // at fault. The dialog stays open and the row stays on Custom Size.
    QCOMPARE(fakePlatform().messages.size(), 1);
    const FakePlatform::Message &message = fakePlatform().messages.at(0);
    const bool forWidth = caption == QLatin1String("Incorrect Width");
    QCOMPARE(message.caption, caption);
    QCOMPARE(message.text,
             forWidth ? QStringLiteral("Please specify a proper width for output videos.")
                      : QStringLiteral("Please specify a proper height for output videos."));
    QCOMPARE(message.icon, Platform::MessageIcon::Information);
    QCOMPARE(message.buttons, Platform::MessageButtons::Ok);
    QCOMPARE(message.owner.data(), SizeForm);
    QCOMPARE(SizeForm->focusWidget(),
             static_cast<QWidget *>(forWidth ? SizeForm->edtWidth : SizeForm->edtHeight));
    QVERIFY(SizeForm->isVisible());
    QVERIFY(!MainForm->isEnabled());
    QCOMPARE(shown, QStringLiteral("Custom Size"));
}

void TestProfileGrids::closingWithoutASize_data()
{
    QTest::addColumn<bool>("cancel");
    // Cancel and the title-bar close must both undo the pick.
    QTest::newRow("Cancel") << true;
    QTest::newRow("title-bar close") << false;
}

void TestProfileGrids::closingWithoutASize()
{
    QFETCH(bool, cancel);
    start();
    pickCustomSize();
    QVERIFY(SizeForm->isVisible());
    SizeForm->edtWidth->setText(QStringLiteral("320"));
    SizeForm->edtHeight->setText(QStringLiteral("240"));
    if (cancel)
        SizeForm->btnCancel->click();
    else
        QVERIFY(SizeForm->close());
    QVERIFY(!SizeForm->isVisible());
    QVERIFY(MainForm->isEnabled());
    // The row returns to Original Size, the value held before the pick, in the grid and the
    // profile alike.
    QCOMPARE(mainGrid("vleVideo")->Values(QStringLiteral("Video Size")),
             QStringLiteral("Original Size"));
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Video Size")),
             QStringLiteral("Original Size"));
}

void TestProfileGrids::textsKeptForTheNextShowing()
{
    start();
    pickCustomSize();
    SizeForm->edtWidth->setText(QStringLiteral("320"));
    SizeForm->edtHeight->setText(QStringLiteral(" 240"));
    SizeForm->btnOK->click();
    // The height's leading blank is kept in the value.
    QCOMPARE(mainGrid("vleVideo")->Values(QStringLiteral("Video Size")),
             QStringLiteral("320x 240"));

    pickCustomSize();
    QVERIFY(SizeForm->isVisible());
    // The second showing starts from the texts last accepted.
    QCOMPARE(SizeForm->edtWidth->text(), QStringLiteral("320"));
    QCOMPARE(SizeForm->edtHeight->text(), QStringLiteral(" 240"));
    SizeForm->btnOK->click();
    QCOMPARE(mainGrid("vleVideo")->Values(QStringLiteral("Video Size")),
             QStringLiteral("320x 240"));
}

void TestProfileGrids::dialogOpensDuringTheLoad()
{
    // "Video Size" first in the video grid, starting on "Custom Size".
    QByteArray profile = VideoProfile;
    // Index=1 makes the load set Video Size to Custom Size, and the swap puts that row first.
    profile.replace("0=Video Codec\n1=Video Size\n", "0=Video Size\n1=Video Codec\n")
            .replace("Caption=Original Size,Custom Size,640x480,\n",
                     "Caption=Original Size,Custom Size,640x480,\nIndex=1\n");
    m_folder->writeFile(QStringLiteral("Profiles/Video.apf"), profile);
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // The cursor is placed on row 0's value before the load, so setting Custom Size there during
    // the load opens the dialog.
    mainGrid("vleVideo")->SetCurrentCell(TValueListEditor::ValueColumn, 0);
    bool openWhileLoading = false;
    // Audio Codec comes after Video Size in the file, so a dialog already open when the audio grid
    // changes shows it opened in the middle of the load.
    connect(mainGrid("vleAudio"), &TValueListEditor::stringsChange, this,
            [&openWhileLoading] { openWhileLoading = openWhileLoading || SizeForm->isVisible(); });
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();

    QVERIFY(openWhileLoading);
    QVERIFY(SizeForm->isVisible());
    QVERIFY(!MainForm->isEnabled());
    // The load went on to the end.
    QCOMPARE(mainGrid("vleVideo")->Strings(),
             QStringList({"Video Size=Custom Size", "Video Codec=H.264", "Aspect=4:3"}));
    QCOMPARE(mainGrid("vleAdvanced")->Strings(), QStringList({"Deinterlace=No"}));
    // Cancel restores Original Size and enables the main window again.
    SizeForm->btnCancel->click();
    QCOMPARE(mainGrid("vleVideo")->Values(QStringLiteral("Video Size")),
             QStringLiteral("Original Size"));
    QVERIFY(MainForm->isEnabled());
}

VANTREL_TEST_MAIN(TestProfileGrids)
#include "tst_profilegrids.moc"
