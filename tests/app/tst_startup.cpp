/*
 * Checks what starting the program sets up: the four windows, the program folder and encoder path,
 * the accepted input types and the open-dialog filter built from them, the profile list read from
 * the Profiles folder, the caption's version from Preferences.ini, the first layout, the
 * output-folder buttons and two helpers. init only resets the fake platform and makes an empty
 * program folder. A test that needs files writes them first and then calls start(), because the
 * windows read the folder while they are being created. cleanup releases the windows before the
 * folder, since releasing them writes the preferences back into it.
 */
#include "testmain.h"

#include "app/aboutform.h"
#include "base/filenames.h"
#include "conversion/batch.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/ui/tasklistview.h"
#include "testwindows.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void createsTheFourWindowsInOrder();
    void programFolderAndEncoder();
    void inputTypesAndFilter();
    void profileListByExtension();
    void versionFromPreferences_data();
    void versionFromPreferences();
    void layoutOfTheWindow();
    void outputFolderButtons();
    void setGridValue();
    void withTrailingBackslash_data();
    void withTrailingBackslash();

private:
    // Creates the windows on the current folder; call it after any files the test needs are
    // written.
    void start();
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestStartup::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
}

void TestStartup::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

void TestStartup::start()
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
}

void TestStartup::createsTheFourWindowsInOrder()
{
    start();
    // All four global window pointers are set after startup.
    QVERIFY(MainForm && AboutForm && SettingForm && SizeForm);
    // The About box takes the texts the main window's creation set.
    QCOMPARE(AboutForm->findChild<QLabel *>(QStringLiteral("labVersion"))->text(),
             QStringLiteral("Version 3.0"));
    // Startup shows none of the dialogs.
    QVERIFY(!AboutForm->isVisible() && !SettingForm->isVisible() && !SizeForm->isVisible());
}

void TestStartup::programFolderAndEncoder()
{
    start();
    QCOMPARE(TheBatch().ProgramFolder(), m_folder->path());
    // The program folder always ends with the platform separator.
    QVERIFY(TheBatch().ProgramFolder().endsWith(QDir::separator()));
    // The encoder path is the program folder with the library name appended.
    QCOMPARE(TheBatch().EncoderPath(), m_folder->path() + QStringLiteral("vezizi.dll"));
    // With no preferences, the output folder defaults to the program folder.
    QCOMPARE(MainForm->findChild<QLineEdit *>(QStringLiteral("edtOutputdir"))->text(),
             m_folder->path());
    // The store's release writes the preferences back: the file exists after the first start.
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("Preferences.ini"))));
    // ProgramFolderOf keeps the parent with its separator: "/vantrel" gives "/".
    QCOMPARE(ProgramFolderOf(QStringLiteral("/vantrel")), QStringLiteral("/"));
}

void TestStartup::inputTypesAndFilter()
{
    start();
    // The eight classic types first, in their order, then today's containers, animated pictures
    // and sound files.
    QCOMPARE(TheBatch().InputExtensions(),
             QStringList({".avi", ".mpg", ".mpeg", ".mp4", ".wmv",  ".mov",  ".vob",
                          ".asf", ".mkv", ".webm", ".m4v", ".ts",   ".m2ts", ".mts",
                          ".flv", ".3gp", ".ogv",  ".dv",  ".gif",  ".mp3",  ".m4a",
                          ".aac", ".wav", ".flac", ".ogg", ".opus", ".wma"}));
    // Each of the 27 extensions appears as "*" + extension + ";", so the mask ends with a
    // semicolon.
    const QString mask = QStringLiteral(
            "*.avi;*.mpg;*.mpeg;*.mp4;*.wmv;*.mov;*.vob;*.asf;*.mkv;*.webm;*.m4v;*.ts;*.m2ts;"
            "*.mts;*.flv;*.3gp;*.ogv;*.dv;*.gif;*.mp3;*.m4a;*.aac;*.wav;*.flac;*.ogg;*.opus;*."
            "wma;");
    QCOMPARE(TheBatch().InputMask(), mask);
    // The filter is a list of "description|pattern" pairs: first the all-supported entry using the
    // mask, then one entry per extension in the same order, named by the upper-case extension
    // without its dot (".avi" gives "AVI Files (*.avi)|*.avi"), and last "All Files".
    QCOMPARE(TheBatch().OpenDialogFilter(),
             QStringLiteral("All Support Files(") + mask + QStringLiteral(")|") + mask
                     + QStringLiteral("|AVI Files (*.avi)|*.avi|MPG Files (*.mpg)|*.mpg|"
                                      "MPEG Files (*.mpeg)|*.mpeg|MP4 Files (*.mp4)|*.mp4|"
                                      "WMV Files (*.wmv)|*.wmv|MOV Files (*.mov)|*.mov|"
                                      "VOB Files (*.vob)|*.vob|ASF Files (*.asf)|*.asf|"
                                      "MKV Files (*.mkv)|*.mkv|WEBM Files (*.webm)|*.webm|"
                                      "M4V Files (*.m4v)|*.m4v|TS Files (*.ts)|*.ts|"
                                      "M2TS Files (*.m2ts)|*.m2ts|MTS Files (*.mts)|*.mts|"
                                      "FLV Files (*.flv)|*.flv|3GP Files (*.3gp)|*.3gp|"
                                      "OGV Files (*.ogv)|*.ogv|DV Files (*.dv)|*.dv|"
                                      "GIF Files (*.gif)|*.gif|"
                                      "MP3 Files (*.mp3)|*.mp3|M4A Files (*.m4a)|*.m4a|"
                                      "AAC Files (*.aac)|*.aac|WAV Files (*.wav)|*.wav|"
                                      "FLAC Files (*.flac)|*.flac|OGG Files (*.ogg)|*.ogg|"
                                      "OPUS Files (*.opus)|*.opus|WMA Files (*.wma)|*.wma|"
                                      "All Files (*.*)|*.*"));
}

void TestStartup::profileListByExtension()
{
    // The files cover each case: the extension compared without regard to case (A.APF), only the
    // last suffix removed (my.clip), suffixes that only start or end like it (.apf.bak, .apfx), a
    // hidden file, and a folder named like a profile.
    m_folder->writeFile(QStringLiteral("Profiles/b.apf"), "[Main]\r\n");
    m_folder->writeFile(QStringLiteral("Profiles/A.APF"), "[Main]\r\n");
    m_folder->writeFile(QStringLiteral("Profiles/my.clip.apf"), "[Main]\r\n");
    m_folder->writeFile(QStringLiteral("Profiles/c.apf.bak"), "");
    m_folder->writeFile(QStringLiteral("Profiles/d.apfx"), "");
    m_folder->writeFile(QStringLiteral("Profiles/.hidden.apf"), "");
    QDir(m_folder->filePath(QStringLiteral("Profiles"))).mkdir(QStringLiteral("x.apf"));
    start();
    auto *list = MainForm->findChild<QComboBox *>(QStringLiteral("cmbProfile"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // Only the three real profiles and the hidden file are listed, each without its extension.
    QCOMPARE(items, QStringList({".hidden", "A", "b", "my.clip"}));
    // Filling the list selects no profile.
    QCOMPARE(list->currentIndex(), -1);
}

void TestStartup::versionFromPreferences_data()
{
    QTest::addColumn<QByteArray>("preferences");
    QTest::addColumn<QString>("caption");
    QTest::newRow("missing file") << QByteArray() << "Vantrel Batch Video Converter V3.0";
    QTest::newRow("no version") << QByteArray("[Main]\r\nProfile=1\r\n")
                                << "Vantrel Batch Video Converter V3.0";
    QTest::newRow("version") << QByteArray("[Main]\r\nVersion=4.2\r\n")
                             << "Vantrel Batch Video Converter V4.2";
}

void TestStartup::versionFromPreferences()
{
    QFETCH(QByteArray, preferences);
    QFETCH(QString, caption);
    // A null array stands for the row with no file at all, which is not the same as an empty file.
    if (!preferences.isNull())
        m_folder->writeFile(QStringLiteral("Preferences.ini"), preferences);
    start();
    // The version comes from the Version key and falls back to 3.0 when the file or the key is
    // missing.
    QCOMPARE(MainForm->windowTitle(), caption);
    // The program-name label does not depend on the version.
    QCOMPARE(MainForm->findChild<QLabel *>(QStringLiteral("labProgramName"))->text(),
             QStringLiteral("Batch Video Converter"));
}

void TestStartup::layoutOfTheWindow()
{
    start();
    QCOMPARE(MainForm->size(), QSize(812, 547));
    auto *list = MainForm->findChild<TAdvListView *>(QStringLiteral("ltvTask"));
    // "Input File" takes the width the others leave, at least its own 190.
    QVERIFY(list->columnWidth(0) >= 190);
    // Column 0 gets the viewport width minus 90 + 120 + 100 = 310 pixels.
    QCOMPARE(list->columnWidth(0) + 90 + 120 + 100, list->viewport()->width());
    QCOMPARE(list->columnWidth(1), 90);
    QCOMPARE(list->columnWidth(2), 120);
    QCOMPARE(list->columnWidth(3), 100);
    auto *idle = MainForm->findChild<QWidget *>(QStringLiteral("panBottomCenter"));
    auto *progress = MainForm->findChild<QWidget *>(QStringLiteral("panBottomLeft"));
    QCOMPARE(idle->width(), 637);
    // Both bottom panels are 637 wide; the progress panel sits at x 0 and is hidden until a run
    // starts.
    QCOMPARE(progress->width(), 637);
    QCOMPARE(progress->x(), 0);
    QVERIFY(progress->isHidden());
    QVERIFY(MainForm->acceptDrops());

    const QStringList video
            = {"Video Codec", "Video Size", "Bit Rate", "Frame Rate", "Aspect", "Disable Video"};
    auto *vleVideo = MainForm->findChild<TValueListEditor *>(QStringLiteral("vleVideo"));
    QStringList keys;
    for (int row = 0; row < vleVideo->Count(); ++row)
        keys << vleVideo->Key(row);
    QCOMPARE(keys, video);
    auto *vleOutput = MainForm->findChild<TValueListEditor *>(QStringLiteral("vleOutput"));
    // Strings gives "key=value" lines, so a key with an empty value ends in "=".
    QCOMPARE(vleOutput->Strings(), QStringList({"New Filename=", "Start Time=", "End Time="}));
    QCOMPARE(vleOutput->height(), 54);
}

void TestStartup::outputFolderButtons()
{
    start();
    auto *box = MainForm->findChild<QLineEdit *>(QStringLiteral("edtOutputdir"));
    // Open does nothing for a folder that does not exist.
    box->setText(m_folder->filePath(QStringLiteral("missing")));
    WindowControl<QPushButton>("bbtnOpen")->click();
    QVERIFY(fakePlatform().shellOpens.isEmpty());
    box->setText(m_folder->path());
    WindowControl<QPushButton>("bbtnOpen")->click();
    // For an existing folder, the shell is asked to open the path exactly as typed.
    QCOMPARE(fakePlatform().shellOpens, QStringList({m_folder->path()}));

    box->setText(QStringLiteral("kept"));
    WindowControl<QPushButton>("bbtnBrowser")->click(); // the fake answers Cancel
    QCOMPARE(box->text(), QStringLiteral("kept"));
    // The folder request shows this title even when it is cancelled.
    QCOMPARE(fakePlatform().folderRequests.at(0).title,
             QStringLiteral("Select the output directory."));
    // A chosen root comes back unchanged.
    fakePlatform().folderAnswers.enqueue(QStringLiteral("/"));
    WindowControl<QPushButton>("bbtnBrowser")->click();
    QCOMPARE(box->text(), QStringLiteral("/"));
    fakePlatform().folderAnswers.enqueue(QStringLiteral("/videos"));
    WindowControl<QPushButton>("bbtnBrowser")->click();
    // Any other chosen folder gets the separator appended.
    QCOMPARE(box->text(), QStringLiteral("/videos") + QDir::separator());
}

void TestStartup::setGridValue()
{
    start();
    TProfilePane *pane = WindowPart<TProfilePane>();
    auto *video = WindowControl<TValueListEditor>("vleVideo");
    auto *advanced = WindowControl<TValueListEditor>("vleAdvanced");
    // Index 0 is the Output grid; the key matches regardless of case, so the existing row is
    // updated and the grid keeps its 3 rows.
    pane->SetGridValue(0, QStringLiteral("new filename"), QStringLiteral("clip.mp4"));
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Values(QStringLiteral("New Filename")),
             QStringLiteral("clip.mp4"));
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Count(), 3);
    // A key the grid lacks is added as a new last row, spelled as given.
    pane->SetGridValue(2, QStringLiteral("Extra"), QStringLiteral("x"));
    QCOMPARE(WindowControl<TValueListEditor>("vleAudio")->Strings().constLast(),
             QStringLiteral("Extra=x"));
    // The parameter grids' values are the working profile's.
    QCOMPARE(TheBatch().Profile().Value(2, QStringLiteral("extra")), QStringLiteral("x"));
    pane->SetGridValue(1, QStringLiteral("video codec"), QStringLiteral("z"));
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Video Codec")), QStringLiteral("z"));
    QCOMPARE(video->Values(QStringLiteral("Video Codec")), QStringLiteral("z"));
    const QStringList before = video->Strings() + advanced->Strings();
    pane->SetGridValue(4, QStringLiteral("Video Codec"), QStringLiteral("y"));
    pane->SetGridValue(-1, QStringLiteral("Video Codec"), QStringLiteral("y"));
    // Indexes 4 and -1 change neither the video grid nor the advanced grid.
    QCOMPARE(video->Strings() + advanced->Strings(), before);
}

void TestStartup::withTrailingBackslash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString sep = QDir::separator();
    QTest::newRow("root") << sep << sep;
    QTest::newRow("folder") << QStringLiteral("videos") << QStringLiteral("videos") + sep;
    QTest::newRow("already") << QStringLiteral("videos") + sep << QStringLiteral("videos") + sep;
}

// Adds the separator only when the path does not already end with one, so the root and "videos" +
// separator come back unchanged and "videos" gains one.
void TestStartup::withTrailingBackslash()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WithTrailingBackslash(path), expected);
}

VANTREL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
