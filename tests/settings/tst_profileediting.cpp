/*
 * Tests the settings dialog (SettingForm), which edits profile files (.apf) separately from the
 * main window (MainForm). init resets the fake platform and writes two profiles into Profiles/.
 * Most tests then start the windows through TestWindows and open the dialog with the main window's
 * Detail button. Tests change values in the dialog's grids, press OK, Save as, Cancel or Restore,
 * and compare files byte for byte with TestProfile and SavedProfile. The fake platform answers
 * save dialogs from a queue and records messages and requested folders. This shows what was
 * written, where it was written, and what the main window reloaded.
 */
#include "testmain.h"

#include "conversion/batch.h"
#include "profiles/profilecatalogue.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingform.h"
#include "testwindows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// One parameter of each kind: an editable list, a read-only list, an editable text, a read-only
// text, and a list without "Index" whose "Sort" is no grid (it joins the grid before it).
const QByteArray TestProfile("[Main]\r\nType=mp4\r\nPara=5\r\n0=Video Codec\r\n1=Video Size\r\n"
                             "2=Bit Rate\r\n3=Audio Codec\r\n4=Channels\r\n"
                             "[Video Codec]\r\nSort=1\r\ncmd=-vcodec\r\nList=1\r\n"
                             "Caption=MPEG-4,H.264,\r\nValue=mpeg4,libx264,\r\nIndex=0\r\n"
                             "[Video Size]\r\nSort=1\r\nReadOnly=1\r\ncmd=-s\r\nList=1\r\n"
                             "Caption=Original Size,320x240,\r\nValue=\\,320x240,\r\nIndex=0\r\n"
                             "[Bit Rate]\r\nSort=1\r\ncmd=-b:v\r\nList=0\r\nCaption=800k\r\n"
                             "Value=800k\r\n"
                             "[Audio Codec]\r\nSort=2\r\nReadOnly=1\r\ncmd=-acodec\r\nList=0\r\n"
                             "Caption=AAC\r\nValue=aac\r\n"
                             "[Channels]\r\nSort=0\r\ncmd=-ac\r\nCaption=Mono,Stereo,\r\n"
                             "Value=1,2,\r\n");

// TestProfile after the edits of editTheDialog(): the editable list saved as the position of
// its item, the text into both keys, a missing "Index" inserted below its header; the read-only
// parameters exactly as they were.
const QByteArray SavedProfile("[Main]\r\nType=mp4\r\nPara=5\r\n0=Video Codec\r\n1=Video Size\r\n"
                              "2=Bit Rate\r\n3=Audio Codec\r\n4=Channels\r\n"
                              "[Video Codec]\r\nSort=1\r\ncmd=-vcodec\r\nList=1\r\n"
                              "Caption=MPEG-4,H.264,\r\nValue=mpeg4,libx264,\r\nIndex=1\r\n"
                              "[Video Size]\r\nSort=1\r\nReadOnly=1\r\ncmd=-s\r\nList=1\r\n"
                              "Caption=Original Size,320x240,\r\nValue=\\,320x240,\r\nIndex=0\r\n"
                              "[Bit Rate]\r\nSort=1\r\ncmd=-b:v\r\nList=0\r\nCaption=1200k\r\n"
                              "Value=1200k\r\n"
                              "[Audio Codec]\r\nSort=2\r\nReadOnly=1\r\ncmd=-acodec\r\nList=0\r\n"
                              "Caption=AAC\r\nValue=aac\r\n"
                              "[Channels]\r\nIndex=1\r\nSort=0\r\ncmd=-ac\r\n"
                              "Caption=Mono,Stereo,\r\nValue=1,2,\r\n");

// A second, one-parameter profile. Its bytes staying unchanged show that a save wrote only the
// profile chosen in the dialog. It has no shipped copy, so Restore is disabled for it.
const QByteArray OtherProfile("[Main]\r\nType=avi\r\nPara=1\r\n0=Video Codec\r\n"
                              "[Video Codec]\r\nSort=1\r\nList=1\r\nCaption=XviD,MJPEG,\r\n"
                              "Value=xvid,mjpeg,\r\nIndex=1\r\n");

} // namespace

class TestProfileEditing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void detailShowsTheStoredProfile();
    void sectionsCollapseAndExpand();
    void okSavesTheChosenProfile();
    void buttonsCommitTheValueBeingTyped_data();
    void buttonsCommitTheValueBeingTyped();
    void okReloadsTheMainWindowOnlyForItsProfile_data();
    void okReloadsTheMainWindowOnlyForItsProfile();
    void saveAs_data();
    void saveAs();
    void loadThatStoppedKeepsTheRestOfTheFile();
    void restoreBringsBackTheShippedValues();
    void installedProgramSavesTheUsersCopy();

private:
    // Starts with the profiles "Other" and "Test" (listed in this order), "Test" in the main
    // window, and opens the dialog with "&Detail".
    void startWithDetail(const QString &mainProfile = QStringLiteral("Test"));
    void editTheDialog();
    // Reads Profiles/<name>.apf from the program folder, where init placed both profiles.
    QByteArray profile(const QString &name) const
    {
        return m_folder->readFile(QStringLiteral("Profiles/") + name + QStringLiteral(".apf"));
    }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestProfileEditing::init()
{
    // Clears queued save answers and recorded messages left over from an earlier test.
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), TestProfile);
    m_folder->writeFile(QStringLiteral("Profiles/Other.apf"), OtherProfile);
}

void TestProfileEditing::cleanup()
{
    // The windows go first, while the folder whose files they use still exists.
    m_windows.reset();
    m_folder.reset();
}

void TestProfileEditing::startWithDetail(const QString &mainProfile)
{
    // The program file in the test folder and no command-line arguments.
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    ChooseWindowProfile(mainProfile);
    // This button opens the dialog on its Detail page with the main window's current profile
    // chosen.
    WindowControl<QPushButton>("bbtnSetting")->click();
}

// What a user can do in the dialog's grids, and what no user can (the read-only ones).
void TestProfileEditing::editTheDialog()
{
    // Typed in lower case, this still ends up as the "H.264" item and is saved as Index=1, as
    // SavedProfile shows.
    SettingForm->vleVideo->SetValues(QStringLiteral("Video Codec"), QStringLiteral("h.264"));
    // Video Size is read-only, so SavedProfile keeps its Index=0.
    SettingForm->vleVideo->SetValues(QStringLiteral("Video Size"), QStringLiteral("320x240"));
    SettingForm->vleVideo->SetValues(QStringLiteral("Bit Rate"), QStringLiteral("1200k"));
    // Audio Codec is a read-only text, so it stays AAC.
    SettingForm->vleAudio->SetValues(QStringLiteral("Audio Codec"), QStringLiteral("MP3"));
    // Channels has no Index key. Choosing Stereo inserts Index=1 directly below the [Channels]
    // header.
    SettingForm->vleAudio->SetValues(QStringLiteral("Channels"), QStringLiteral("Stereo"));
}

void TestProfileEditing::detailShowsTheStoredProfile()
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    // Index 1 is "Test", since the profiles are listed as Other, then Test.
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(1);
    WindowPart<TProfilePane>()->cmbProfileChange();
    // An edit in the main window that is never saved. The dialog must not show it.
    WindowControl<TValueListEditor>("vleVideo")
            ->SetValues(QStringLiteral("Bit Rate"), QStringLiteral("unsaved"));
    // The dialog is set to page 0 beforehand, so the check below shows that Detail switches it to
    // page 1.
    SettingForm->pgcSetting->setCurrentIndex(0);
    WindowControl<QPushButton>("bbtnSetting")->click();

    QVERIFY(SettingForm->isVisible());
    QVERIFY(!MainForm->isEnabled());
    QCOMPARE(SettingForm->pgcSetting->currentIndex(), 1);
    QCOMPARE(SettingForm->cmbProfile->currentText(), QStringLiteral("Test"));
    // The dialog shows the values stored in Test.apf: 800k, not the main window's "unsaved".
    QCOMPARE(SettingForm->vleVideo->Strings(),
             QStringList({"Video Codec=MPEG-4", "Video Size=Original Size", "Bit Rate=800k"}));
    QCOMPARE(SettingForm->vleAudio->Strings(), QStringList({"Audio Codec=AAC", "Channels=Mono"}));
    QCOMPARE(SettingForm->vleAdvanced->Count(), 0);
    // Each window edits a profile of its own.
    QCOMPARE(SettingForm->Profile().Value(1, QStringLiteral("Bit Rate")), QStringLiteral("800k"));
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Bit Rate")), QStringLiteral("unsaved"));
    // Three rows of 18 pixels each, the Video grid sized to the profile's three video parameters.
    QCOMPARE(SettingForm->vleVideo->columnWidth(0), 160);
    QCOMPARE(SettingForm->vleVideo->height(), 3 * 18);
    // The main window's cell look: a read-only text value in silver.
    TValueListEditor::CellColors colors {Qt::black, Qt::white};
    // DrawCell returns a callable that changes the colours passed to it. Row 0 of the Audio grid
    // is Audio Codec, a read-only text.
    SettingForm->vleAudio->DrawCell()(TValueListEditor::ValueColumn, 0, QRect(), colors);
    QCOMPARE(colors.font, QColor(192, 192, 192));

    // The settings command keeps the page's content, abandoned changes included.
    SettingForm->vleVideo->SetValues(QStringLiteral("Bit Rate"), QStringLiteral("abandoned"));
    SettingForm->btnCancel->click();
    // The Options button opens the dialog on page 0 without reloading it, so the abandoned value
    // is still shown.
    WindowControl<QToolButton>("sbtnOptions")->click();
    QCOMPARE(SettingForm->pgcSetting->currentIndex(), 0);
    QCOMPARE(SettingForm->vleVideo->Values(QStringLiteral("Bit Rate")),
             QStringLiteral("abandoned"));
    // Cancel wrote nothing to the file.
    QCOMPARE(profile(QStringLiteral("Test")), TestProfile);
}

void TestProfileEditing::sectionsCollapseAndExpand()
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    TValueListEditor *grid = SettingForm->vleVideo;
    QToolButton *button = SettingForm->findChild<QToolButton *>(QStringLiteral("btnVideo"));
    QCOMPARE(button->text(), QStringLiteral("-"));
    // No profile has been loaded into the dialog yet, so the grid keeps its six design-time rows.
    QCOMPARE(grid->height(), 6 * 18); // the design-time rows
    QCOMPARE(grid->Count(), 6);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("+"));
    // Collapsing shrinks the grid to one pixel, and the button shows "+".
    QCOMPARE(grid->height(), 1);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("-"));
    QCOMPARE(grid->height(), 109);
    SettingForm->findChild<QToolButton *>(QStringLiteral("btnAdvanced"))->click();
    SettingForm->findChild<QToolButton *>(QStringLiteral("btnAdvanced"))->click();
    QCOMPARE(SettingForm->vleAdvanced->height(), 37);
    SettingForm->findChild<QToolButton *>(QStringLiteral("btnAudio"))->click();
    QCOMPARE(SettingForm->vleAudio->height(), 1);
    // The section header is painted in the dialog palette's Dark colour.
    QCOMPARE(SettingForm->findChild<QWidget *>(QStringLiteral("panVideo"))
                     ->palette()
                     .color(QPalette::Window),
             SettingForm->palette().color(QPalette::Dark));
}

void TestProfileEditing::okSavesTheChosenProfile()
{
    startWithDetail();
    editTheDialog();
    SettingForm->btnOK->click();

    QVERIFY(!SettingForm->isVisible());
    QVERIFY(MainForm->isEnabled());
    // A successful OK shows no message.
    QVERIFY(fakePlatform().messages.isEmpty());
    QCOMPARE(profile(QStringLiteral("Test")), SavedProfile);
    QCOMPARE(profile(QStringLiteral("Other")), OtherProfile);
}

void TestProfileEditing::buttonsCommitTheValueBeingTyped_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("OK") << false;
    QTest::newRow("Save as") << true;
}

void TestProfileEditing::buttonsCommitTheValueBeingTyped()
{
    QFETCH(bool, saveAs);
    startWithDetail();
    TValueListEditor *grid = SettingForm->vleVideo;
    // FindRow sets the row only when it finds the name.
    int row = -1;
    QVERIFY(grid->FindRow(QStringLiteral("Bit Rate"), row));
    grid->SetCurrentCell(TValueListEditor::ValueColumn, row);
    // Opens the inline editor, so the new text is typed but not yet committed to the grid.
    grid->edit(grid->currentIndex());
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("1500k"));
    // A shortcut presses the button while the focus stays in the editor.
    const QString destination = m_folder->filePath(QStringLiteral("Profiles/Copy.apf"));
    if (saveAs) {
        // The fake save dialog answers with this path.
        fakePlatform().saveFileAnswers.enqueue(destination);
        SettingForm->btnSaveAs->click();
    } else {
        SettingForm->btnOK->click();
    }

    const QByteArray saved = saveAs ? m_folder->readFile(QStringLiteral("Profiles/Copy.apf"))
                                    : profile(QStringLiteral("Test"));
    QVERIFY2(saved.contains("Value=1500k"), saved.constData());
    if (saveAs) {
        // The dialog starts where the program lists its profiles.
        QCOMPARE(fakePlatform().saveFolders, QStringList {ProfileFolder(TheBatch().Place())});
    }
}

void TestProfileEditing::okReloadsTheMainWindowOnlyForItsProfile_data()
{
    QTest::addColumn<QString>("mainProfile");
    QTest::addColumn<QString>("dialogProfile");
    QTest::addColumn<QStringList>("mainVideo");

    // OK reloads the main window from the file just saved, so the main window's own unsaved edit
    // is replaced by the dialog's values.
    QTest::newRow("the main window's profile")
            << "Test"
            << "Test"
            << QStringList({"Video Codec=H.264", "Video Size=Original Size", "Bit Rate=1200k"});
    // The main window shows another profile, so it is not reloaded and keeps its edit.
    QTest::newRow("another profile")
            << "Other"
            << "Test" << QStringList({"Video Codec=edited in the main window"});
}

void TestProfileEditing::okReloadsTheMainWindowOnlyForItsProfile()
{
    QFETCH(QString, mainProfile);
    QFETCH(QString, dialogProfile);
    QFETCH(QStringList, mainVideo);
    startWithDetail(mainProfile);
    WindowControl<TValueListEditor>("vleVideo")
            ->SetValues(QStringLiteral("Video Codec"), QStringLiteral("edited in the main window"));
    // Selecting the item and then calling the change handler directly loads that profile into the
    // dialog.
    SettingForm->cmbProfile->setCurrentIndex(SettingForm->cmbProfile->findText(dialogProfile));
    SettingForm->cmbProfileChange();
    editTheDialog();
    SettingForm->btnOK->click();

    QCOMPARE(profile(dialogProfile), SavedProfile);
    QCOMPARE(WindowControl<TValueListEditor>("vleVideo")->Strings(), mainVideo);
}

void TestProfileEditing::saveAs_data()
{
    QTest::addColumn<QString>("destination"); // relative to the program folder; empty: Cancel
    QTest::addColumn<QByteArray>("before"); // the destination's content beforehand
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("test"); // Test.apf afterwards
    QTest::addColumn<bool>("reported");

    // A new file in the program folder's root. Test.apf itself stays untouched.
    QTest::newRow("new file") << "Copy.apf" << QByteArray() << SavedProfile << TestProfile << false;
    QTest::newRow("another existing file")
            << "Profiles/Other.apf" << OtherProfile << SavedProfile << TestProfile << false;
    // Save as over the profile's own file writes SavedProfile into Test.apf.
    QTest::newRow("the profile's own file")
            << "Profiles/Test.apf" << TestProfile << SavedProfile << SavedProfile << false;
    // blocker is a regular file, so blocker/Copy.apf cannot be created, and one error is reported.
    QTest::newRow("unwritable folder")
            << "blocker/Copy.apf" << QByteArray() << QByteArray() << TestProfile << true;
    // An empty answer is the fake dialog's Cancel: nothing is written and nothing is reported.
    QTest::newRow("cancelled") << QString() << QByteArray() << QByteArray() << TestProfile << false;
}

void TestProfileEditing::saveAs()
{
    QFETCH(QString, destination);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, test);
    QFETCH(bool, reported);
    // A file where a folder should be: nothing can be created below it, not even by root.
    m_folder->writeFile(QStringLiteral("blocker"), "not a folder");
    startWithDetail();
    if (!destination.isEmpty())
        QCOMPARE(m_folder->readFile(destination), before);
    editTheDialog();
    fakePlatform().saveFileAnswers.enqueue(destination.isEmpty() ? QString()
                                                                 : m_folder->filePath(destination));
    SettingForm->btnSaveAs->click();

    // Exactly one save dialog was requested, for the .apf extension and the Profiles filter.
    QCOMPARE(fakePlatform().saveRequests, QStringList({".apf|Profiles (*.apf)|*.apf"}));
    if (!destination.isEmpty())
        QCOMPARE(m_folder->readFile(destination), after);
    QCOMPARE(profile(QStringLiteral("Test")), test);
    QCOMPARE(fakePlatform().messages.size(), reported ? 1 : 0);
    if (reported) {
        const FakePlatform::Message &report = fakePlatform().messages.at(0);
        // The error names the path that failed, uses the error icon and belongs to the dialog.
        QVERIFY2(report.text.startsWith(QStringLiteral("Cannot create file \"")
                                        + m_folder->filePath(destination)),
                 qPrintable(report.text));
        QCOMPARE(report.icon, Platform::MessageIcon::Error);
        QCOMPARE(report.owner.data(), SettingForm);
    }
    // The dialog stays open with its choice and changes, and the list is not refreshed.
    QVERIFY(SettingForm->isVisible());
    QCOMPARE(SettingForm->cmbProfile->currentText(), QStringLiteral("Test"));
    QCOMPARE(SettingForm->cmbProfile->count(), 2);
    QCOMPARE(SettingForm->vleVideo->Values(QStringLiteral("Bit Rate")), QStringLiteral("1200k"));
}

void TestProfileEditing::loadThatStoppedKeepsTheRestOfTheFile()
{
    // "Size" names an item its list does not have: the load stops there, "Rate" is not shown.
    const QByteArray broken("[Main]\r\nType=mp4\r\nPara=3\r\n0=Codec\r\n1=Size\r\n2=Rate\r\n"
                            "[Codec]\r\nSort=1\r\nCaption=a,b,\r\nIndex=1\r\n"
                            "[Size]\r\nSort=1\r\nCaption=x,y,\r\nIndex=5\r\n"
                            "[Rate]\r\nSort=1\r\nList=0\r\nCaption=800k\r\nValue=800k\r\n");
    m_folder->writeFile(QStringLiteral("Profiles/Broken.apf"), broken);
    startWithDetail();
    SettingForm->cmbProfile->setCurrentIndex(SettingForm->cmbProfile->findText("Broken"));
    SettingForm->cmbProfileChange();
    // The out-of-range Index 5 is reported as a plain message.
    QCOMPARE(fakePlatform().plainMessages.takeLast(),
             QStringLiteral("List index out of bounds (5)"));
    // Codec shows b because of Index=1, Size is left empty, and Rate is never added.
    QCOMPARE(SettingForm->vleVideo->Strings(), QStringList({"Codec=b", "Size="}));

    // OK saves a profile whose load stopped early. The sections it never read must reach the file
    // unchanged.
    SettingForm->btnOK->click();
    const QByteArray saved = profile(QStringLiteral("Broken"));
    QVERIFY2(saved.contains("[Rate]\r\nSort=1\r\nList=0\r\nCaption=800k\r\nValue=800k\r\n"),
             saved.constData());
    QVERIFY(saved.contains("[Codec]\r\nSort=1\r\nCaption=a,b,\r\nIndex=1\r\n"));
}

// A shipped profile saved with other values by mistake: "Restore" shows the values it was
// shipped with, and OK stores them as any change. The user's own profiles have nothing to
// restore.
void TestProfileEditing::restoreBringsBackTheShippedValues()
{
    // The shipped copy lives in "Original Profiles", while Profiles/ holds the edited
    // SavedProfile. The shipped copy is what enables Restore.
    m_folder->writeFile(QStringLiteral("Original Profiles/Test.apf"), TestProfile);
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), SavedProfile);
    startWithDetail();
    QVERIFY(SettingForm->btnRestore->isEnabled());
    QCOMPARE(SettingForm->vleVideo->Values(QStringLiteral("Bit Rate")), QStringLiteral("1200k"));

    SettingForm->btnRestore->click();
    QCOMPARE(SettingForm->vleVideo->Strings(),
             QStringList({"Video Codec=MPEG-4", "Video Size=Original Size", "Bit Rate=800k"}));
    QCOMPARE(SettingForm->vleAudio->Strings(), QStringList({"Audio Codec=AAC", "Channels=Mono"}));
    // Shown, not yet stored: Cancel would leave the profile as it is.
    QCOMPARE(profile(QStringLiteral("Test")), SavedProfile);

    SettingForm->btnOK->click();
    QVERIFY(fakePlatform().messages.isEmpty() && fakePlatform().plainMessages.isEmpty());
    // The result is SavedProfile with the shipped values written back: Video Codec and Channels
    // back to Index=0 and the bit rate back to 800k. The Index line inserted into [Channels]
    // stays.
    QByteArray restored = SavedProfile;
    restored.replace("Index=1\r\n[Video Size]", "Index=0\r\n[Video Size]")
            .replace("1200k", "800k")
            .replace("[Channels]\r\nIndex=1", "[Channels]\r\nIndex=0");
    QCOMPARE(profile(QStringLiteral("Test")), restored);
    // The main window shows the same profile, so OK reloaded it with the restored values.
    QCOMPARE(WindowControl<TValueListEditor>("vleVideo")->Values(QStringLiteral("Bit Rate")),
             QStringLiteral("800k"));
    // Restoring never writes to the shipped copy.
    QCOMPARE(m_folder->readFile(QStringLiteral("Original Profiles/Test.apf")), TestProfile);

    WindowControl<QPushButton>("bbtnSetting")->click();
    SettingForm->cmbProfile->setCurrentIndex(SettingForm->cmbProfile->findText("Other"));
    SettingForm->cmbProfileChange();
    QVERIFY(!SettingForm->btnRestore->isEnabled());
    // Calling the handler directly, with the button disabled, changes nothing: Other still shows
    // MJPEG, its Index=1.
    SettingForm->btnRestoreClick();
    QCOMPARE(SettingForm->vleVideo->Strings(), QStringList({"Video Codec=MJPEG"}));
}

// An installed program folder is the same for every user and replaced by the next version: a
// user's edit of a shipped profile goes into the user's own copy, which then stands in for it.
void TestProfileEditing::installedProgramSavesTheUsersCopy()
{
    // Provides a user home folder whose profile folder receives the user's copies.
    const UserHome home;
    // This marker file makes the program folder count as an installed program.
    m_folder->writeFile(InstalledMarkName(), "installed\n");
    m_folder->writeFile(QStringLiteral("Original Profiles/Test.apf"), TestProfile);
    // Returns the user's copy of Test.apf, or empty bytes when it does not exist.
    const auto usersCopy = [&home] {
        QFile file(home.profileFolder() + QStringLiteral("Test.apf"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    startWithDetail();
    editTheDialog();
    SettingForm->btnOK->click();
    QVERIFY(fakePlatform().messages.isEmpty());
    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(usersCopy(), SavedProfile);
    // The program folder's Test.apf is never written, and the main window shows the saved 1200k.
    QCOMPARE(profile(QStringLiteral("Test")), TestProfile);
    QCOMPARE(TheBatch().Profile().Value(1, QStringLiteral("Bit Rate")), QStringLiteral("1200k"));

    // The next start lists the profile once and reads the user's copy; Restore still brings the
    // shipped values back, and Save as offers the user's folder.
    m_windows.reset();
    startWithDetail();
    // Two profiles: Test is listed once, even though both the program folder and the user's folder
    // hold it.
    QCOMPARE(WindowControl<QComboBox>("cmbProfile")->count(), 2);
    QCOMPARE(SettingForm->vleVideo->Values(QStringLiteral("Bit Rate")), QStringLiteral("1200k"));
    QVERIFY(SettingForm->btnRestore->isEnabled());
    SettingForm->btnRestore->click();
    // Restore reads the shipped copy in "Original Profiles", not the program folder's
    // Profiles/Test.apf.
    QCOMPARE(SettingForm->vleVideo->Values(QStringLiteral("Bit Rate")), QStringLiteral("800k"));
    SettingForm->btnSaveAs->click(); // the fake answers Cancel
    QCOMPARE(fakePlatform().saveFolders, QStringList {home.profileFolder()});
    SettingForm->btnOK->click();
    // OK stores the restored values in the user's copy again, and the program folder's file still
    // stays untouched.
    QVERIFY(usersCopy().contains("[Bit Rate]\r\nSort=1\r\ncmd=-b:v\r\nList=0\r\nCaption=800k\r\n"));
    QCOMPARE(profile(QStringLiteral("Test")), TestProfile);
}

VANTREL_TEST_MAIN(TestProfileEditing)
#include "tst_profileediting.moc"
