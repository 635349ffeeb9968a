#include "testmain.h"
#include "testpreferences.h"

#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

#include <dlfcn.h>
#include <unistd.h>

namespace {

const QString PreferencesFile = QStringLiteral("Preferences.ini");

// "%n" in a test's text stands for the most conversions this machine may run at once.
QByteArray withMost(QByteArray text)
{
    return text.replace("%n", QByteArray::number(MaxSimultaneousConversions()));
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void generalPageControls();
    void shippedPreferences();
    void startLoadsThePreferences_data();
    void startLoadsThePreferences();
    void loadDefault_data();
    void loadDefault();
    void showingDisablesTheMainWindow();
    void cancelKeepsChoicesUntilExit();
    void okWritesTheGeneralKeysAndExitAddsProfile();
    void preferredProfileAfterOneIsAddedBeforeIt();
    void positionsOutsideTheListsAreSavedAsMinusOne_data();
    void positionsOutsideTheListsAreSavedAsMinusOne();
    void unwritablePreferencesAreReportedOnce();
    void preferencesThatAreNoTextAreLeftAlone_data();
    void preferencesThatAreNoTextAreLeftAlone();
    void folderButton();
    void closingTheMainWindowEndsTheProgram();
    void installedProgramKeepsTheUsersSettings();
    void readOnlyInstallKeepsChangesInTheUsersFolders();

private:
    void start(const QByteArray &preferences = QByteArray(), int profiles = 2);
    QByteArray preferences() const { return m_folder->readFile(PreferencesFile); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestPreferences::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
}

void TestPreferences::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

// Starts the program against the folder as it would run: windows created, main window shown.
// The profiles p0, p1, ... have the types "p0", "p1", ... and no parameters.
void TestPreferences::start(const QByteArray &preferences, int profiles)
{
    if (!preferences.isNull())
        m_folder->writeFile(PreferencesFile, preferences);
    for (int i = 0; i < profiles; ++i)
        m_folder->writeFile(QStringLiteral("Profiles/p%1.apf").arg(i),
                            QStringLiteral("[Main]\r\nType=p%1\r\nPara=0\r\n").arg(i).toLatin1());
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
}

void TestPreferences::generalPageControls()
{
    start();
    const auto text = [](const char *name) {
        QWidget *widget = SettingForm->findChild<QWidget *>(QLatin1String(name));
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            return group->title();
        return widget ? QStringLiteral("<other>") : QStringLiteral("<missing>");
    };
    QCOMPARE(text("chkOpenDir"),
             QStringLiteral("Open the output directory when the task is completed. "));
    QCOMPARE(text("chkExit"), QStringLiteral("Exit the program when the task is completed."));
    QCOMPARE(text("chkTurnoff"),
             QStringLiteral("Turn off the computer when the task is completed."));
    QCOMPARE(text("GroupBox1"), QStringLiteral("Output File Overwrite"));
    QCOMPARE(text("rdbOverWrite"), QStringLiteral("Overwrite"));
    QCOMPARE(text("rdbRename"), QStringLiteral("Not overwrite (Rename to <Filename> + Index"));
    QVERIFY(SettingForm->findChild<QLineEdit *>(QStringLiteral("edtOutputDir")));
    QVERIFY(SettingForm->findChild<QToolButton *>(QStringLiteral("sbtnBrowse")));
    auto *syn = SettingForm->findChild<QComboBox *>(QStringLiteral("cmbSyn"));
    QVERIFY(syn);
    QStringList items;
    for (int i = 0; i < syn->count(); ++i)
        items << syn->itemText(i);
    QCOMPARE(items, QStringList({"Auto", "Force Mode", "Progressive Mode"}));
    // From one conversion at a time to one for each processor core.
    const auto *simultaneous
            = SettingForm->findChild<QComboBox *>(QStringLiteral("cmbSimultaneous"));
    QVERIFY(simultaneous);
    QCOMPARE(simultaneous->count(), MaxSimultaneousConversions() + 1);
    QCOMPARE(simultaneous->itemText(0), QStringLiteral("Auto"));
    QCOMPARE(simultaneous->itemText(1), QStringLiteral("1"));
    QCOMPARE(simultaneous->itemText(simultaneous->count() - 1),
             QString::number(MaxSimultaneousConversions()));
    const auto *label = SettingForm->findChild<QLabel *>(QStringLiteral("labSimultaneous"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Simultaneous conversions:"));
    QCOMPARE(label->buddy(), simultaneous);
    QCOMPARE(text("chkSubfolders"), QStringLiteral("Include subfolders when adding a folder"));
    const auto *placement = SettingForm->findChild<QComboBox *>(QStringLiteral("cmbPlacement"));
    QVERIFY(placement);
    items.clear();
    for (int i = 0; i < placement->count(); ++i)
        items << placement->itemText(i);
    QCOMPARE(items,
             QStringList({"In the output folder", "Beside each input",
                          "In the output folder, keeping the subfolders"}));
    QCOMPARE(SettingForm->findChild<QLabel *>(QStringLiteral("labPlacement"))->buddy(), placement);
    // The page's choices are in force as they are made: the next folder added brings its
    // subfolders, the next run places its outputs so.
    SettingForm->chkSubfolders->setChecked(true);
    SettingForm->cmbPlacement->setCurrentIndex(1);
    QVERIFY(TheBatch().Intake().CurrentSettings().includeSubfolders);
    QCOMPARE(TheBatch().Preferences().placement, OutputPlacement::BesideInput);
    QCOMPARE(SettingForm->size(), QSize(391, 498));
    QCOMPARE(SettingForm->pgcSetting->tabText(0), QStringLiteral("     General     "));
    QCOMPARE(SettingForm->pgcSetting->tabText(1), QStringLiteral("     Profiles     "));
    // Both radio buttons belong to the group: ticking one clears the other.
    SettingForm->rdbRename->setChecked(true);
    QVERIFY(!SettingForm->rdbOverWrite->isChecked());
}

void TestPreferences::shippedPreferences()
{
    QFile file(sourceDir() + QStringLiteral("/data/Preferences.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray shipped = file.readAll();
    QVERIFY(!shipped.contains("\n") || shipped.count("\n") == shipped.count("\r\n"));
    m_folder->writeFile(PreferencesFile, shipped);
    TNewInifile ini(m_folder->filePath(PreferencesFile));
    QCOMPARE(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Version"), QString()),
             QStringLiteral("3.0"));
    // The factory settings are a first start's: the program's folder, the open-folder tick.
    const SettingsPlace place = SettingsPlaceFor(m_folder->path());
    GeneralPreferences first;
    first.outputPath = m_folder->path();
    // A new installation chooses the number of encoders for each batch.
    first.simultaneous = AutoSimultaneous;
    QCOMPARE(describe(ReadGeneralPreferences(ini, PreferenceSection::Default,
                                             place.defaultOutputFolder)),
             describe(first));
    QCOMPARE(describe(ReadGeneralPreferences(ini, PreferenceSection::Main,
                                             place.defaultOutputFolder)),
             describe(first));
}

void TestPreferences::startLoadsThePreferences_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("page"); // %1 stands for the program's folder

    QTest::newRow("first start") << QByteArray() << 0 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("empty section") << QByteArray("[Main]\r\n") << 0 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("stored") << QByteArray("[Main]\r\nProfile=1\r\nOutput Path=/videos/\r\n"
                                          "Syn Mode=2\r\nAuto Open Dir=0\r\nAuto Exit=1\r\n"
                                          "Auto Turn Off=True\r\nOverwrite=0\r\n")
                            << 1 << "/videos/|2|0|1|1|0|1|0|0";
    QTest::newRow("profile by its name") << QByteArray("[Main]\r\nProfile=0\r\nProfile Name=p1\r\n")
                                         << 1 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("named profile gone: by position")
            << QByteArray("[Main]\r\nProfile=1\r\nProfile Name=gone\r\n") << 1
            << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("values that do not convert")
            << QByteArray("[Main]\r\nProfile=one\r\nSyn Mode=2 \r\nAuto Open Dir=no\r\n"
                          "Auto Exit=\r\nOverwrite=maybe\r\n")
            << 0 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("empty output path is kept")
            << QByteArray("[Main]\r\nOutput Path=\r\n") << 0 << "|0|1|0|0|1|1|0|0";
    QTest::newRow("only the default section")
            << QByteArray("[Default]\r\nAuto Open Dir=0\r\nAuto Exit=1\r\n") << 0
            << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("simultaneous: one for each core")
            << QByteArray("[Main]\r\nSimultaneous Conversions=%n\r\n") << 0
            << "%1|0|1|0|0|1|%n|0|0";
    for (const char *value : {"Auto", "auto ", "AUTO"})
        QTest::addRow("simultaneous: \"%s\"", value)
                << QByteArray("[Main]\r\nSimultaneous Conversions=") + value + "\r\n"
                << 0 << "%1|0|1|0|0|1|0|0|0";
    // One at a time unless the value is a number of encoders this machine can run.
    for (const char *value : {"0", "-2", "two", "", "1.5"})
        QTest::addRow("simultaneous: \"%s\"", value)
                << QByteArray("[Main]\r\nSimultaneous Conversions=") + value + "\r\n"
                << 0 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("subfolders and output placement")
            << QByteArray("[Main]\r\nInclude Subfolders=1\r\nOutput Placement=2\r\n") << 0
            << "%1|0|1|0|0|1|1|1|2";
    // A placement the program does not know puts the outputs where the program always did.
    for (const char *value : {"3", "-1", "beside"})
        QTest::addRow("placement \"%s\"", value) << QByteArray("[Main]\r\nOutput Placement=")
                        + value + "\r\n" << 0 << "%1|0|1|0|0|1|1|0|0";
    QTest::newRow("simultaneous: more than the cores")
            << QByteArray::number(MaxSimultaneousConversions() + 1)
                       .prepend("[Main]\r\nSimultaneous Conversions=")
            << 0 << "%1|0|1|0|0|1|1|0|0";
}

void TestPreferences::startLoadsThePreferences()
{
    QFETCH(QByteArray, file);
    QFETCH(int, profile);
    QFETCH(QString, page);
    start(withMost(file));
    const QString expected = QString::fromUtf8(withMost(page.toUtf8()))
                                     .replace(QStringLiteral("%1"), m_folder->path());
    QCOMPARE(describe(SettingForm->GeneralPage()), expected);
    QCOMPARE(WindowControl<QLineEdit>("edtOutputdir")->text(),
             expected.section(QLatin1Char('|'), 0, 0));
    QCOMPARE(WindowControl<QComboBox>("cmbProfile")->currentIndex(), profile);
    // The preferred profile is loaded: its type becomes the output extension.
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p%1").arg(profile));
    QCOMPARE(SettingForm->rdbRename->isChecked(), !SettingForm->rdbOverWrite->isChecked());
    // The dialog's list is a copy of the main window's, with nothing chosen.
    QCOMPARE(SettingForm->cmbProfile->count(), 2);
    QCOMPARE(SettingForm->cmbProfile->itemText(1),
             WindowControl<QComboBox>("cmbProfile")->itemText(1));
    QCOMPARE(SettingForm->cmbProfile->currentIndex(), -1);
    // Loading writes the file back, so a first start leaves one behind.
    QVERIFY(QFile::exists(m_folder->filePath(PreferencesFile)));
}

void TestPreferences::loadDefault_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("page"); // %1 stands for the program's folder

    const QByteArray changed("[Main]\r\nOutput Path=/videos/\r\nSyn Mode=1\r\nAuto Open Dir=1\r\n"
                             "Auto Exit=1\r\nAuto Turn Off=1\r\nOverwrite=0\r\n"
                             "Simultaneous Conversions=%n\r\nInclude Subfolders=1\r\n"
                             "Output Placement=1\r\n");
    QTest::newRow("no default section") << changed << int(Platform::IdYes) << "%1|0|0|0|0|1|1|0|0";
    QTest::newRow("factory settings") << changed
                    + "[Default]\r\nOutput Path=/out/\r\nSyn Mode=2\r\nAuto Open Dir=1\r\n"
                      "Overwrite=0\r\n"
                                      << int(Platform::IdYes) << "/out/|2|1|0|0|0|1|0|0";
    QTest::newRow("factory settings, simultaneous")
            << changed + "[Default]\r\nSimultaneous Conversions=%n\r\n"
            << int(Platform::IdYes) << "%1|0|0|0|0|1|%n|0|0";
    QTest::newRow("factory settings, subfolders and placement")
            << changed + "[Default]\r\nInclude Subfolders=1\r\nOutput Placement=2\r\n"
            << int(Platform::IdYes) << "%1|0|0|0|0|1|1|1|2";
    QTest::newRow("answered no") << changed << int(Platform::IdNo) << "/videos/|1|1|1|1|0|%n|1|1";
}

void TestPreferences::loadDefault()
{
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(QString, page);
    file = withMost(file);
    start(file);
    fakePlatform().messageAnswers.enqueue(answer);
    SettingForm->btnDefault->click();

    QCOMPARE(fakePlatform().messages.size(), 1);
    const FakePlatform::Message &question = fakePlatform().messages.at(0);
    QCOMPARE(question.owner.data(), SettingForm);
    QCOMPARE(question.text, QStringLiteral("Are you sure to load the default preferences?"));
    QCOMPARE(question.caption, QStringLiteral("Load Default"));
    QCOMPARE(question.icon, Platform::MessageIcon::Question);
    QCOMPARE(question.buttons, Platform::MessageButtons::YesNo);
    QCOMPARE(describe(SettingForm->GeneralPage()),
             QString::fromUtf8(withMost(page.toUtf8()))
                     .replace(QStringLiteral("%1"), m_folder->path()));
    // Loading the defaults writes nothing of its own.
    QCOMPARE(preferences(), file);
}

void TestPreferences::showingDisablesTheMainWindow()
{
    start();
    WindowControl<QLineEdit>("edtOutputdir")->setText(QStringLiteral("/videos/"));
    SettingForm->pgcSetting->setCurrentIndex(1);
    WindowControl<QToolButton>("sbtnOptions")->click();
    QVERIFY(SettingForm->isVisible());
    QCOMPARE(SettingForm->pgcSetting->currentIndex(), 0);
    QVERIFY(!MainForm->isEnabled());
    QCOMPARE(SettingForm->edtOutputDir->text(), QStringLiteral("/videos/"));
    // Any way of closing gives the main window back, the title-bar button too.
    SettingForm->close();
    QVERIFY(MainForm->isEnabled());
}

void TestPreferences::cancelKeepsChoicesUntilExit()
{
    start();
    const QByteArray before = preferences();
    MainForm->tbtnSettingClick();
    SettingForm->chkExit->setChecked(true);
    SettingForm->edtOutputDir->setText(QStringLiteral("/elsewhere/"));
    SettingForm->btnCancel->click();

    QVERIFY(!SettingForm->isVisible());
    QVERIFY(MainForm->isEnabled());
    QCOMPARE(preferences(), before);
    QCOMPARE(WindowControl<QLineEdit>("edtOutputdir")->text(), m_folder->path());
    // The tick stays in force; the folder box is refilled from the main window.
    MainForm->tbtnSettingClick();
    QVERIFY(SettingForm->chkExit->isChecked());
    QCOMPARE(SettingForm->edtOutputDir->text(), m_folder->path());
    SettingForm->btnCancel->click();

    MainForm->close();
    QVERIFY(preferences().contains("\r\nAuto Exit=1\r\n"));
}

void TestPreferences::okWritesTheGeneralKeysAndExitAddsProfile()
{
    // Each new key goes directly under the header, so the file shows the order of writing.
    start("[Main]\r\nVersion=3.0\r\n[Default]\r\nSyn Mode=1\r\n");
    MainForm->tbtnSettingClick();
    SettingForm->cmbSyn->setCurrentIndex(2);
    SettingForm->chkExit->setChecked(true);
    SettingForm->edtOutputDir->setText(QStringLiteral("/out/"));
    SettingForm->cmbSimultaneous->setCurrentIndex(SettingForm->cmbSimultaneous->count() - 1);
    SettingForm->chkSubfolders->setChecked(true);
    SettingForm->cmbPlacement->setCurrentIndex(2);
    SettingForm->btnOK->click();

    QVERIFY(!SettingForm->isVisible());
    QCOMPARE(WindowControl<QLineEdit>("edtOutputdir")->text(), QStringLiteral("/out/"));
    QCOMPARE(preferences(),
             withMost("[Main]\r\nOutput Placement=2\r\nInclude Subfolders=1\r\n"
                      "Simultaneous Conversions=%n\r\nOverwrite=1\r\nAuto Turn "
                      "Off=0\r\nAuto Exit=1\r\n"
                      "Auto Open Dir=1\r\nSyn Mode=2\r\nOutput Path=/out/\r\nVersion=3.0\r\n"
                      "[Default]\r\nSyn Mode=1\r\n"));

    // At exit the existing lines are replaced where they stand.
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(1);
    SettingForm->rdbRename->setChecked(true);
    SettingForm->chkExit->setChecked(false);
    // "Auto" is kept as the word, which an older program reads as one at a time.
    SettingForm->cmbSimultaneous->setCurrentIndex(0);
    MainForm->close();
    QCOMPARE(
            preferences(),
            withMost("[Main]\r\nProfile Name=p1\r\nProfile=1\r\nOutput Placement=2\r\n"
                     "Include Subfolders=1\r\nSimultaneous Conversions=Auto\r\nOverwrite=0\r\nAuto "
                     "Turn Off=0\r\n"
                     "Auto Exit=0\r\nAuto Open Dir=1\r\nSyn Mode=2\r\nOutput Path=/out/\r\n"
                     "Version=3.0\r\n[Default]\r\nSyn Mode=1\r\n"));
}

void TestPreferences::preferredProfileAfterOneIsAddedBeforeIt()
{
    start(QByteArray(), 3);
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(2);
    WindowPart<TProfilePane>()->cmbProfileChange();
    MainForm->close();
    m_windows.reset();
    // A profile that sorts first moves the preferred one down the list.
    m_folder->writeFile(QStringLiteral("Profiles/a.apf"), "[Main]\r\nType=a\r\nPara=0\r\n");
    start(QByteArray(), 3);
    QCOMPARE(WindowControl<QComboBox>("cmbProfile")->currentText(), QStringLiteral("p2"));
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p2"));
    // Stored files go on holding the position too.
    MainForm->close();
    QVERIFY(preferences().contains("\r\nProfile=3\r\n"));
    QVERIFY(preferences().contains("\r\nProfile Name=p2\r\n"));
}

void TestPreferences::positionsOutsideTheListsAreSavedAsMinusOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<QString>("extension"); // of the profile loaded at start, if any
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("profile beyond the list")
            << QByteArray("[Main]\r\nProfile=2\r\n") << 2 << QString() << QByteArray("Profile=-1");
    QTest::newRow("negative profile")
            << QByteArray("[Main]\r\nProfile=-3\r\n") << 2 << QString() << QByteArray("Profile=-1");
    QTest::newRow("no profiles at all")
            << QByteArray("[Main]\r\nProfile=0\r\n") << 0 << QString() << QByteArray("Profile=-1");
    QTest::newRow("mode beyond the list")
            << QByteArray("[Main]\r\nSyn Mode=3\r\n") << 2 << ".p0" << QByteArray("Syn Mode=-1");
}

void TestPreferences::positionsOutsideTheListsAreSavedAsMinusOne()
{
    QFETCH(QByteArray, file);
    QFETCH(int, profiles);
    QFETCH(QString, extension);
    QFETCH(QByteArray, saved);
    start(file, profiles);
    QCOMPARE(WindowControl<QComboBox>("cmbProfile")->count(), profiles);
    QCOMPARE(TheBatch().ProfileExt(), extension);
    MainForm->close();
    QVERIFY2(preferences().contains("\r\n" + saved + "\r\n"), preferences().constData());
}

void TestPreferences::unwritablePreferencesAreReportedOnce()
{
    // A folder in the file's place: it can be neither read as a file nor replaced.
    QVERIFY(QDir(m_folder->path()).mkdir(PreferencesFile));
    start();
    // Loading keeps what it read and says nothing: the file on disk is unchanged.
    QVERIFY(fakePlatform().messages.isEmpty());
    QCOMPARE(describe(SettingForm->GeneralPage()),
             m_folder->path() + QStringLiteral("|0|1|0|0|1|1|0|0"));

    const auto checkReport = [] {
        QCOMPARE(fakePlatform().messages.size(), 1);
        const FakePlatform::Message &report = fakePlatform().messages.takeFirst();
        QVERIFY2(report.text.startsWith(QStringLiteral("Cannot create file \"")),
                 qPrintable(report.text));
        QVERIFY(report.text.contains(PreferencesFile));
        QCOMPARE(report.caption, QGuiApplication::applicationDisplayName());
        QCOMPARE(report.icon, Platform::MessageIcon::Error);
        QCOMPARE(report.buttons, Platform::MessageButtons::Ok);
    };

    // OK that could not save keeps the dialog open.
    MainForm->tbtnSettingClick();
    SettingForm->btnOK->click();
    checkReport();
    QVERIFY(SettingForm->isVisible());
    SettingForm->btnCancel->click();

    MainForm->close();
    checkReport();
    QVERIFY(!MainForm->isVisible());
    QVERIFY(QFileInfo(m_folder->filePath(PreferencesFile)).isDir());
}

void TestPreferences::preferencesThatAreNoTextAreLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    const QString text = QStringLiteral("[Main]\r\nOutput Path=/nowhere\r\nOverwrite=0\r\n");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text)
        utf16 += char(c.unicode()) + QByteArray(1, '\0');
    QTest::newRow("UTF-16") << utf16;
    QTest::newRow("bytes that are not text") << text.toLatin1() + QByteArray("\x01\x02\0\x03", 4);
}

// A file the program cannot read as text is used for nothing and never written: the user is told
// once, when the window is shown, and the program goes on with its defaults.
void TestPreferences::preferencesThatAreNoTextAreLeftAlone()
{
    QFETCH(QByteArray, content);
    start(content);
    QTRY_COMPARE(fakePlatform().messages.size(), 1);
    const FakePlatform::Message told = fakePlatform().messages.first();
    QVERIFY2(told.text.contains(QStringLiteral("cannot be read as text")), qPrintable(told.text));
    QVERIFY(told.text.contains(PreferencesFile));
    QCOMPARE(told.owner.data(), static_cast<QWidget *>(MainForm));
    QCOMPARE(told.icon, Platform::MessageIcon::Error);
    QCOMPARE(describe(SettingForm->GeneralPage()),
             m_folder->path() + QStringLiteral("|0|1|0|0|1|1|0|0"));

    // Saving from the dialog and closing write nothing and say nothing more.
    MainForm->tbtnSettingClick();
    SettingForm->chkExit->setChecked(true);
    SettingForm->btnOK->click();
    QVERIFY(!SettingForm->isVisible());
    MainForm->close();
    QVERIFY(!MainForm->isVisible());
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(preferences(), content);
}

void TestPreferences::folderButton()
{
    start();
    SettingForm->edtOutputDir->setText(QStringLiteral("kept"));
    SettingForm->sbtnBrowse->click(); // the fake answers Cancel
    QCOMPARE(SettingForm->edtOutputDir->text(), QStringLiteral("kept"));
    QCOMPARE(fakePlatform().folderRequests.size(), 1);
    QCOMPARE(fakePlatform().folderRequests.at(0).title,
             QStringLiteral("Select the output directory."));
    QCOMPARE(fakePlatform().folderRequests.at(0).root, QString());
    QCOMPARE(fakePlatform().folderRequests.at(0).start, QString());
    fakePlatform().folderAnswers.enqueue(QStringLiteral("/videos"));
    SettingForm->sbtnBrowse->click();
    QCOMPARE(SettingForm->edtOutputDir->text(), QStringLiteral("/videos") + QDir::separator());
}

// An installed program folder, shared by every user and replaced by each new version, keeps
// nothing of a user's: the preferences live in the user's folder, made at the first start from
// the folder's factory settings, and outlast a newer program folder.
void TestPreferences::installedProgramKeepsTheUsersSettings()
{
    const UserHome home;
    m_folder->writeFile(InstalledMarkName(), "installed\n");
    const QByteArray shipped("[Main]\r\nVersion=3.1\r\n[Default]\r\nOverwrite=0\r\n");
    start(shipped);
    QCOMPARE(WindowControl<QLineEdit>("edtOutputdir")->text(), home.videosFolder());
    QVERIFY(QFileInfo(home.videosFolder()).isDir());
    QVERIFY(MainForm->windowTitle().endsWith(QStringLiteral(" V3.1")));
    MainForm->tbtnSettingClick();
    SettingForm->rdbRename->setChecked(true);
    SettingForm->btnOK->click();
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(1);
    WindowPart<TProfilePane>()->cmbProfileChange();
    MainForm->close();
    m_windows.reset();
    QVERIFY(fakePlatform().messages.isEmpty());
    QCOMPARE(preferences(), shipped);
    QFile user(home.configFolder() + PreferencesFile);
    QVERIFY(user.open(QIODevice::ReadOnly));
    const QByteArray kept = user.readAll();
    const QByteArray main = kept.left(kept.indexOf("[Default]"));
    QVERIFY2(main.contains("\r\nVersion=3.1\r\n") && main.contains("\r\nOverwrite=0\r\n")
                     && main.contains("\r\nProfile Name=p1\r\n")
                     && main.contains("\r\nOutput Path=" + home.videosFolder().toLocal8Bit()),
             kept.constData());
    QVERIFY(kept.contains("[Default]\r\nOverwrite=0\r\n"));

    // The next version's folder: its own factory settings and a new profile, the user's choices
    // kept.
    m_folder->writeFile(PreferencesFile, "[Main]\r\nVersion=3.2\r\n");
    m_folder->writeFile(QStringLiteral("Profiles/p2.apf"), "[Main]\r\nType=p2\r\nPara=0\r\n");
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    QVERIFY(MainForm->windowTitle().endsWith(QStringLiteral(" V3.2")));
    QCOMPARE(WindowControl<QComboBox>("cmbProfile")->count(), 3);
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p1"));
    QVERIFY(SettingForm->rdbRename->isChecked());
}

void TestPreferences::closingTheMainWindowEndsTheProgram()
{
    start();
    MainForm->tbtnSettingClick();
    // The window system may close the main window even while the dialog disables it.
    QTimer::singleShot(0, MainForm, [] { MainForm->close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(preferences().contains("\r\nProfile=0\r\n"));
}

namespace {

// A copy of this test program and the program's libraries in a folder every user can enter, for
// a run as another user: the checkout may lie where only its owner can go (a root user's /root).
class ReachableCopy
{
public:
    ReachableCopy()
    {
        if (!m_dir.isValid())
            return;
        // Every folder above must let others pass, as /tmp does.
        for (QDir up(m_dir.path()); !up.isRoot(); up.cdUp()) {
            if (up.path() != m_dir.path() && !(QFile::permissions(up.path()) & QFile::ExeOther)) {
                m_why = QStringLiteral("others cannot enter ") + up.path();
                return;
            }
        }
        const auto reachable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(m_dir.path(), reachable);
        m_program = m_dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        Dl_info library {};
        if (!QFile::copy(QCoreApplication::applicationFilePath(), m_program)
            || !::dladdr(reinterpret_cast<void *>(&InstalledMarkName), &library)
            || !library.dli_fname) {
            m_why = QStringLiteral("cannot copy the test or find its libraries");
            return;
        }
        // The libraries of the build, beside the core.
        const QDir libraries = QFileInfo(QString::fromLocal8Bit(library.dli_fname)).absoluteDir();
        for (const QString &name :
             libraries.entryList({QStringLiteral("libvantrel*.so*")}, QDir::Files)) {
            if (!QFile::copy(libraries.filePath(name), m_dir.filePath(name))) {
                m_why = QStringLiteral("cannot copy ") + name;
                return;
            }
        }
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::setPermissions(m_dir.filePath(name), reachable);
    }

    QString why() const { return m_why; } // empty when the copy is ready
    QString program() const { return m_program; }
    QString libraries() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_why;
};

// Takes the write permission off a folder and the files in it for as long as it lives.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
    {
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            m_paths << it.next();
        m_paths << path; // the folder itself last, once its entries are done
        for (const QString &entry : std::as_const(m_paths)) {
            m_kept << QFile::permissions(entry);
            QFile::setPermissions(entry,
                                  m_kept.last()
                                          & ~(QFile::WriteOwner | QFile::WriteUser
                                              | QFile::WriteGroup | QFile::WriteOther));
        }
    }
    ~ReadOnlyFolder()
    {
        for (qsizetype i = m_paths.size() - 1; i >= 0; --i)
            QFile::setPermissions(m_paths.at(i), m_kept.at(i));
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QStringList m_paths;
    QList<QFileDevice::Permissions> m_kept;
};

} // namespace

// An install the user may only write nothing to: the settings live in the user's folders, made
// from the program folder's at the first start, and changes are kept there. Where the user's
// folders cannot be written either, starting, picking profiles and closing without a change read
// the settings files and write back what they read, which fails and loses nothing, so nothing is
// said; a change that cannot be saved is reported, once.
void TestPreferences::readOnlyInstallKeepsChangesInTheUsersFolders()
{
    if (::geteuid() == 0) {
        // The super-user writes whatever the permissions say: the check runs again as a user
        // who owns nothing here, in a child process of this test, from a copy that user can
        // reach wherever the checkout lies.
        const ReachableCopy copy;
        if (!copy.why().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no place for the check as another user: ")
                             + copy.why()));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), copy.libraries());
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(copy.libraries());
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral("--"), copy.program(),
                     QStringLiteral("readOnlyInstallKeepsChangesInTheUsersFolders")});
        QVERIFY2(child.waitForFinished(240000), "the check as another user did not end");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        return;
    }

    const UserHome home;
    // One run while the folder may be written leaves the files as the program writes them.
    start();
    MainForm->close();
    m_windows.reset();
    const QByteArray written = preferences();
    const QByteArray profile = m_folder->readFile(QStringLiteral("Profiles/p1.apf"));
    QVERIFY(written.contains("\r\nProfile=0\r\n"));

    const ReadOnlyFolder readOnly(m_folder->path());
    {
        QFile probe(m_folder->filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("this user may write into a folder without write permission");
    }
    const auto anyMessage
            = [] { return fakePlatform().messages.size() + fakePlatform().plainMessages.size(); };
    const QString usersFile = home.configFolder() + PreferencesFile;
    const auto restart = [this] {
        m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
        MainForm->show();
    };

    // The first start makes the user's preferences from the program folder's; the profile
    // chosen is kept there, the program folder's file stays as it was.
    restart();
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p0"));
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(1);
    WindowPart<TProfilePane>()->cmbProfileChange();
    MainForm->close();
    m_windows.reset();
    QCOMPARE(anyMessage(), 0);
    QCOMPARE(preferences(), written);
    QFile user(usersFile);
    QVERIFY(user.open(QIODevice::ReadOnly));
    QVERIFY(user.readAll().contains("\r\nProfile=1\r\n"));
    user.close();
    restart();
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p1"));
    MainForm->close();
    m_windows.reset();

    // With the user's folder read-only too, only a change that is lost is spoken of.
    const ReadOnlyFolder usersReadOnly(home.configFolder());
    restart();
    for (int index : {0, 1}) {
        WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(index);
        WindowPart<TProfilePane>()->cmbProfileChange();
        QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".p%1").arg(index));
    }
    MainForm->tbtnSettingClick();
    SettingForm->btnOK->click(); // nothing changed, so nothing is lost
    QVERIFY(SettingForm->isHidden());
    MainForm->close();
    m_windows.reset();
    QCOMPARE(anyMessage(), 0);

    restart();
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
    MainForm->close();
    QCOMPARE(fakePlatform().plainMessages, QStringList());
    QCOMPARE(fakePlatform().messages.size(), 1);
    QVERIFY2(fakePlatform().messages.at(0).text.startsWith(QStringLiteral("Cannot create file \"")
                                                           + usersFile),
             qPrintable(fakePlatform().messages.at(0).text));
    QCOMPARE(preferences(), written);
    QCOMPARE(m_folder->readFile(QStringLiteral("Profiles/p1.apf")), profile);
}

VANTREL_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
