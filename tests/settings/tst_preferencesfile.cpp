/*
 * Tests the code that loads and saves Preferences.ini: LoadPreferences reads the file into a
 * StoredPreferences, and SavePreferences writes back only the parts it is asked for. Each test
 * works in a fresh ProgramFolder that init creates and cleanup deletes, and SettingsPlaceFor
 * points the settings at that folder. Data-driven rows give file bytes and the values expected
 * from them; describe() turns the general and factory settings into one pipe-separated string so a
 * single comparison checks them all. Saves are checked byte for byte, to show which keys are
 * written, where they are written, and which lines are left as they were.
 */
#include "coretestmain.h"
#include "testpreferences.h"

#include "programfolder.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"

#include <QDir>
#include <QFileInfo>

// The one load and save of Preferences.ini that the window and the command-line converter share.
class TestPreferencesFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void load_data();
    void load();
    void missingFileIsCreatedOnlyWhenAsked();
    void fileThatIsNoTextIsNeverWritten_data();
    void fileThatIsNoTextIsNeverWritten();
    void folderThatCannotBeWritten();
    void valuesRoundTripAndOtherLinesStay();
    void savedPartsAreTheOnesAsked();
    void versionOfAnInstalledProgram_data();
    void versionOfAnInstalledProgram();
    void preferredProfile_data();
    void preferredProfile();

private:
    // Settings beside the program, in the test's folder.
    SettingsPlace place() const;
    // Raw bytes of Preferences.ini in the test folder, so tests can compare the file exactly after
    // a load or save.
    QByteArray file() const { return m_folder->readFile(QStringLiteral("Preferences.ini")); }

    // init replaces it and cleanup resets it before every test function and every data row, so no
    // file carries over from one row to the next.
    std::unique_ptr<ProgramFolder> m_folder;
};

namespace {

// Builds little-endian UTF-16 with its byte-order mark by adding a zero byte after each character,
// so "ab" becomes six bytes: the two mark bytes, then a, zero, b, zero. This is correct only for
// ASCII input.
QByteArray utf16(const QByteArray &text)
{
    QByteArray result("\xFF\xFE");
    for (const char c : text)
        result += c + QByteArray(1, '\0');
    return result;
}

} // namespace

void TestPreferencesFile::init()
{
    // Qt calls init before each data row as well, so each row of load() starts with an empty
    // folder.
    m_folder = std::make_unique<ProgramFolder>();
}

void TestPreferencesFile::cleanup()
{
    m_folder.reset();
}

SettingsPlace TestPreferencesFile::place() const
{
    return SettingsPlaceFor(m_folder->path());
}

void TestPreferencesFile::load_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("general"); // "<default output folder>" stands for the place's
    QTest::addColumn<QString>("factory");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("failed"); // of the unreported failures' note
    QTest::addColumn<bool>("holdsText");

    // In the "every key" row the fields follow the order of the [Main] keys, with Simultaneous
    // Conversions=Auto shown as 0. Defaults and factory settings differ only in the third field,
    // Auto Open Dir.
    const QString defaults = QStringLiteral("<out>|0|1|0|0|1|1|0|0");
    const QString factory = QStringLiteral("<out>|0|0|0|0|1|1|0|0");
    // A missing file and a zero-byte file both give the defaults, and "3.0" is the version used
    // when no Version key is read.
    QTest::newRow("missing file") << QByteArray() << "3.0" << defaults << factory << 0 << QString()
                                  << 0 << true;
    QTest::newRow("empty file") << QByteArray("") << "3.0" << defaults << factory << 0 << QString()
                                << 0 << true;
    // Older files hold the profile's position alone, and no later key.
    QTest::newRow("older version")
            << QByteArray("[Main]\r\nVersion=2.1\r\nProfile=3\r\nOverwrite=0\r\n") << "2.1"
            << "<out>|0|1|0|0|0|1|0|0" << factory << 3 << QString() << 0 << true;
    // [Main] feeds the general settings. [Default] supplies the factory settings, changing only
    // the keys it holds (here Overwrite and Auto Open Dir). The first number of "Unreported
    // Failures" in [Last Run] is the failed count, 2.
    QTest::newRow("every key") << QByteArray(
            "[Main]\r\nVersion=3.0\r\nProfile=1\r\nProfile Name=b\r\n"
            "Output Path=/out/\r\nSyn Mode=2\r\nAuto Open Dir=0\r\nAuto Exit=1\r\n"
            "Auto Turn Off=1\r\nOverwrite=0\r\nSimultaneous Conversions=Auto\r\n"
            "Include Subfolders=1\r\nOutput Placement=2\r\n"
            "[Default]\r\nOverwrite=0\r\nAuto Open Dir=1\r\n"
            "[Last Run]\r\nUnreported Failures=2 5 /out/r.txt\r\n")
                               << "3.0"
                               << "/out/|2|0|1|1|0|0|1|2"
                               << "<out>|0|1|0|0|0|1|0|0" << 1 << "b" << 2 << true;
    // Each value is rejected: "x" is not a number, 100000 and 7 are out of range, and "first" is
    // no position. The defaults are kept and the profile position stays 0.
    QTest::newRow("values that do not convert give the defaults")
            << QByteArray("[Main]\r\nSyn Mode=x\r\nSimultaneous Conversions=100000\r\n"
                          "Output Placement=7\r\nProfile=first\r\n")
            << "3.0" << defaults << factory << 0 << QString() << 0 << true;
    // No key of a UTF-16 file is read: the version stays 3.0 rather than 9.9, and Overwrite keeps
    // its default of 1. The file is flagged as not holding text.
    QTest::newRow("UTF-16") << utf16("[Main]\r\nVersion=9.9\r\nOverwrite=0\r\nProfile=1\r\n")
                            << "3.0" << defaults << factory << 0 << QString() << 0 << false;
    // The explicit size of 23 (8 + 13 for the two lines, then the two control bytes) keeps the
    // trailing bytes. Because of them, even the readable Overwrite=0 before them is ignored.
    QTest::newRow("bytes that are not text")
            << QByteArray("[Main]\r\nOverwrite=0\r\n\x01\x02", 23) << "3.0" << defaults << factory
            << 0 << QString() << 0 << false;
}

void TestPreferencesFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(QString, general);
    QFETCH(QString, factory);
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(int, failed);
    QFETCH(bool, holdsText);

    // QByteArray() is null, but QByteArray("") is only empty, so the "empty file" row still writes
    // a zero-byte file.
    if (!content.isNull())
        m_folder->writeFile(QStringLiteral("Preferences.ini"), content);
    // A sentinel value shows that a read-only load leaves the error untouched on every row,
    // unreadable bytes included.
    QString error = QStringLiteral("untouched");
    const StoredPreferences value = LoadPreferences(place(), PreferencesAccess::ReadOnly, &error);
    QCOMPARE(error, QStringLiteral("untouched"));
    // The place's default output folder replaces the "<out>" marker in the expected strings.
    const QString out = place().defaultOutputFolder;
    QCOMPARE(value.version, version);
    QCOMPARE(describe(value.general), QString(general).replace(QStringLiteral("<out>"), out));
    QCOMPARE(describe(value.factory), QString(factory).replace(QStringLiteral("<out>"), out));
    QCOMPARE(value.profilePosition, position);
    QCOMPARE(value.profileName, name);
    QCOMPARE(value.unreported.failed, failed);
    QCOMPARE(value.fileHoldsText, holdsText);
    // A read leaves the file as it was, a missing one missing.
    QCOMPARE(QFileInfo::exists(m_folder->filePath(QStringLiteral("Preferences.ini"))),
             !content.isNull());
    if (!content.isNull())
        QCOMPARE(file(), content);
}

// A ReadOnly load never creates the file. A CreateMissing load creates it with zero bytes and
// writes no keys.
void TestPreferencesFile::missingFileIsCreatedOnlyWhenAsked()
{
    LoadPreferences(place(), PreferencesAccess::ReadOnly);
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("Preferences.ini"))));
    LoadPreferences(place(), PreferencesAccess::CreateMissing);
    QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("Preferences.ini"))));
    QCOMPARE(file(), QByteArray());
}

void TestPreferencesFile::fileThatIsNoTextIsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("UTF-16") << utf16("[Main]\r\nOverwrite=0\r\n");
    // The size of 22 (8 + the zero byte + 13) is needed because the embedded zero byte would
    // otherwise end the literal after "[Main]\r\n".
    QTest::newRow("bytes that are not text") << QByteArray("[Main]\r\n\0Overwrite=0\r\n", 22);
}

void TestPreferencesFile::fileThatIsNoTextIsNeverWritten()
{
    QFETCH(QByteArray, content);
    m_folder->writeFile(QStringLiteral("Preferences.ini"), content);
    // CreateMissing leaves an existing file alone; it only creates a file that is missing.
    StoredPreferences value = LoadPreferences(place(), PreferencesAccess::CreateMissing);
    QVERIFY(!value.fileHoldsText);
    value.general.autoExit = true;
    value.profilePosition = 1;
    value.profileName = QStringLiteral("b");
    value.unreported = UnreportedFailures {1, 1, QStringLiteral("/r.txt")};
    // The user knows from the load that changes are not kept there: nothing is lost now.
    QCOMPARE(SavePreferences(place(), value, PreferredProfilePart | GeneralPart | UnreportedPart),
             QString());
    // None of the three parts reached the file.
    QCOMPARE(file(), content);
}

// Where the file can be neither created nor replaced (its folder cannot be made here, whoever
// runs the test), a load says nothing and a save that would change it says why.
void TestPreferencesFile::folderThatCannotBeWritten()
{
    // A regular file named "file" now stands where the settings folder should be.
    m_folder->writeFile(QStringLiteral("file"), "not a folder");
    SettingsPlace unwritable = place();
    // The trailing separator makes the settings path a folder below that file, so Preferences.ini
    // can be neither read nor created there.
    unwritable.settingsFolder = m_folder->filePath(QStringLiteral("file")) + QDir::separator();

    QString error;
    StoredPreferences value = LoadPreferences(unwritable, PreferencesAccess::CreateMissing, &error);
    // The load reports no error and falls back to defaults, including the place's default output
    // folder.
    QCOMPARE(error, QString());
    QCOMPARE(value.general.outputPath, unwritable.defaultOutputFolder);

    // Nothing to write loses nothing.
    QCOMPARE(SavePreferences(unwritable, value, 0), QString());
    value.general.autoExit = true;
    // Only a save that asks for a part tries to write. Its message starts with "Cannot create file
    // \"" and names the file.
    const QString message = SavePreferences(unwritable, value, GeneralPart);
    QVERIFY2(message.startsWith(QStringLiteral("Cannot create file \"")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("Preferences.ini")));
}

void TestPreferencesFile::valuesRoundTripAndOtherLinesStay()
{
    // A key the program does not know and a comment line inside [Default] must both survive a
    // save.
    const QByteArray before("[Main]\r\nVersion=3.0\r\nMy Key=mine\r\n"
                            "[Default]\r\nSyn Mode=1\r\n; a note\r\n");
    m_folder->writeFile(QStringLiteral("Preferences.ini"), before);
    StoredPreferences value = LoadPreferences(place(), PreferencesAccess::CreateMissing);
    value.general.outputPath = QStringLiteral("/videos/out/");
    value.general.synMode = 2;
    value.general.autoOpenDir = false;
    value.general.autoExit = true;
    value.general.autoTurnOff = true;
    value.general.overwrite = false;
    value.general.simultaneous = AutoSimultaneous;
    value.general.includeSubfolders = true;
    value.general.placement = OutputPlacement::BesideInput;
    value.profilePosition = 2;
    value.profileName = QStringLiteral("c");
    // The report path contains '=' to show that everything after the two numbers is read back
    // whole.
    value.unreported = UnreportedFailures {3, 4, QStringLiteral("/videos/out/Report=1.txt")};
    QCOMPARE(SavePreferences(place(), value, PreferredProfilePart | GeneralPart | UnreportedPart),
             QString());

    const StoredPreferences again = LoadPreferences(place(), PreferencesAccess::ReadOnly);
    // The general settings round-trip. The factory settings come back unchanged because a save
    // never writes them.
    QCOMPARE(describe(again.general), describe(value.general));
    QCOMPARE(describe(again.factory), describe(value.factory));
    QCOMPARE(again.version, QStringLiteral("3.0"));
    QCOMPARE(again.profilePosition, 2);
    QCOMPARE(again.profileName, QStringLiteral("c"));
    QCOMPARE(again.unreported.failed, 3);
    QCOMPARE(again.unreported.count, 4);
    QCOMPARE(again.unreported.report, value.unreported.report);
    // The version, the factory settings and the user's own lines are never written.
    const QByteArray after = file();
    QVERIFY(after.contains("\r\nMy Key=mine\r\n"));
    QVERIFY(after.contains("\r\nVersion=3.0\r\n"));
    // [Last Run] did not exist before, so it is appended after the last existing section, which
    // keeps its own lines.
    QVERIFY(after.endsWith("[Default]\r\nSyn Mode=1\r\n; a note\r\n[Last Run]\r\n"
                           "Unreported Failures=3 4 /videos/out/Report=1.txt\r\n"));

    // Saved again unchanged, the file keeps every byte.
    QCOMPARE(SavePreferences(place(), again, PreferredProfilePart | GeneralPart | UnreportedPart),
             QString());
    QCOMPARE(file(), after);
}

void TestPreferencesFile::savedPartsAreTheOnesAsked()
{
    m_folder->writeFile(QStringLiteral("Preferences.ini"), "[Main]\r\nVersion=3.0\r\n");
    StoredPreferences value = LoadPreferences(place(), PreferencesAccess::CreateMissing);
    value.profilePosition = -1;
    value.profileName = QStringLiteral("ignored");
    QCOMPARE(SavePreferences(place(), value, PreferredProfilePart), QString());
    // No profile: the position -1, as stored files expect, and no name.
    QCOMPARE(file(), QByteArray("[Main]\r\nProfile Name=\r\nProfile=-1\r\nVersion=3.0\r\n"));

    // A note cleared where there is none leaves the file alone.
    QCOMPARE(SavePreferences(place(), value, UnreportedPart), QString());
    QCOMPARE(file(), QByteArray("[Main]\r\nProfile Name=\r\nProfile=-1\r\nVersion=3.0\r\n"));

    value.general.overwrite = false;
    // Saving only the general part adds no [Last Run] section.
    QCOMPARE(SavePreferences(place(), value, GeneralPart), QString());
    QVERIFY(file().contains("\r\nOverwrite=0\r\n"));
    QVERIFY(!file().contains("[Last Run]"));
}

void TestPreferencesFile::versionOfAnInstalledProgram_data()
{
    QTest::addColumn<QByteArray>("shipped");
    QTest::addColumn<QByteArray>("users");
    QTest::addColumn<QString>("version");

    // The installed version is taken first from the program folder's file, then from the user's
    // settings file, and "3.0" when neither has a Version key.
    QTest::newRow("the shipped file names the version installed")
            << QByteArray("[Main]\r\nVersion=3.1\r\n") << QByteArray("[Main]\r\nVersion=3.0\r\n")
            << "3.1";
    QTest::newRow("a shipped file without one: the user's")
            << QByteArray("[Main]\r\n") << QByteArray("[Main]\r\nVersion=2.9\r\n") << "2.9";
    QTest::newRow("neither") << QByteArray("[Main]\r\n") << QByteArray("[Main]\r\n") << "3.0";
}

void TestPreferencesFile::versionOfAnInstalledProgram()
{
    QFETCH(QByteArray, shipped);
    QFETCH(QByteArray, users);
    QFETCH(QString, version);
    // The user's settings in a folder of their own, away from the program's.
    ProgramFolder usersFolder;
    usersFolder.writeFile(QStringLiteral("Preferences.ini"), users);
    m_folder->writeFile(QStringLiteral("Preferences.ini"), shipped);
    SettingsPlace installed = place();
    // The settings folder is moved away from the program folder to stand for an installed program
    // with per-user settings.
    installed.settingsFolder = usersFolder.path();
    QCOMPARE(LoadPreferences(installed, PreferencesAccess::ReadOnly).version, version);
}

void TestPreferencesFile::preferredProfile_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preferred");

    const QString none;
    // A stored name found in {"a","b","c"} wins: "c" is at index 2, even though the stored
    // position is 0.
    QTest::newRow("by name, wherever it stands now") << 0 << "c" << 2;
    QTest::newRow("a name the list lacks: the position") << 1 << "gone" << 1;
    QTest::newRow("no name: the position") << 1 << none << 1;
    // The stored position is returned as it is, with no clamping to the three-item list.
    QTest::newRow("a position outside the list stays outside") << 5 << none << 5;
}

void TestPreferencesFile::preferredProfile()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(int, preferred);
    StoredPreferences value;
    value.profilePosition = position;
    value.profileName = name;
    QCOMPARE(value.PreferredProfile({"a", "b", "c"}), preferred);
}

VANTREL_CORE_TEST_MAIN(TestPreferencesFile)
#include "tst_preferencesfile.moc"
