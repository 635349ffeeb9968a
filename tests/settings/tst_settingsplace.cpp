#include "coretestmain.h"

#include "base/newinifiles.h"
#include "profiles/profilecatalogue.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/settingsplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Where the settings live: beside the program in a folder the user may write, in the user's own
// folders for an installed program, whose shipped profiles are still read from the program
// folder.
class TestSettingsPlace : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writableFolderKeepsEverythingBesideTheProgram();
    void installedFolderUsesTheUsersFolders();
    void firstStartCopiesTheShippedPreferencesOnce();
    void userCopiesStandInForShippedProfiles();
    void placesOfTwoFoldersStayApart();

private:
    void install(); // marks the program folder as installed and gives it two shipped profiles
    // The place of the program folder, decided and made ready as a start does.
    SettingsPlace start() const;

    std::unique_ptr<UserHome> m_home;
    std::unique_ptr<ProgramFolder> m_folder;
};

void TestSettingsPlace::init()
{
    m_home = std::make_unique<UserHome>();
    m_folder = std::make_unique<ProgramFolder>();
}

void TestSettingsPlace::cleanup()
{
    m_folder.reset();
    m_home.reset();
}

void TestSettingsPlace::install()
{
    m_folder->writeFile(InstalledMarkName(), "installed\n");
    m_folder->writeFile(QStringLiteral("Preferences.ini"),
                        "[Main]\r\nVersion=3.1\r\n[Default]\r\nOverwrite=0\r\n");
    for (const char *name : {"a", "b"}) {
        const QByteArray content = QByteArray("[Main]\r\nType=shipped-") + name + "\r\n";
        m_folder->writeFile(QStringLiteral("Profiles/%1.apf").arg(QLatin1String(name)), content);
        m_folder->writeFile(QStringLiteral("Original Profiles/%1.apf").arg(QLatin1String(name)),
                            content);
    }
}

SettingsPlace TestSettingsPlace::start() const
{
    const SettingsPlace place = SettingsPlaceFor(m_folder->path());
    PrepareSettingsPlace(place);
    return place;
}

void TestSettingsPlace::writableFolderKeepsEverythingBesideTheProgram()
{
    const QString appDir = m_folder->path();
    QVERIFY(!IsSharedProgramFolder(appDir));
    const SettingsPlace place = start();
    QCOMPARE(place.programFolder, appDir);
    QCOMPARE(PreferencesPath(place), appDir + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(place), appDir + QStringLiteral("Profiles") + QDir::separator());
    QCOMPARE(ProfileFolder(place), ShippedProfileFolder(place));
    QCOMPARE(place.defaultOutputFolder, appDir);
    // Nothing is made in the user's folders.
    QVERIFY(QDir(m_home->path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

void TestSettingsPlace::installedFolderUsesTheUsersFolders()
{
    install();
    const QString appDir = m_folder->path();
    QVERIFY(IsSharedProgramFolder(appDir));
    const SettingsPlace place = start();
    QCOMPARE(PreferencesPath(place), m_home->configFolder() + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(place), m_home->profileFolder());
    QCOMPARE(ShippedProfileFolder(place), appDir + QStringLiteral("Profiles") + QDir::separator());
    QCOMPARE(place.defaultOutputFolder, m_home->videosFolder());
    // The version is the installed program's, whatever the user's file says.
    QCOMPARE(ProgramPreferencesPath(place), appDir + QStringLiteral("Preferences.ini"));
    QCOMPARE(ReadProgramVersion(place, QStringLiteral("3.0")), QStringLiteral("3.1"));

    // A first start finds its folders ready, the output folder among them.
    QVERIFY(QFileInfo(m_home->profileFolder()).isDir());
    QVERIFY(QFileInfo(m_home->videosFolder()).isDir());
    // Preferences that name no output folder convert into the videos folder.
    const TNewInifile ini(PreferencesPath(place));
    QCOMPARE(ReadGeneralPreferences(ini, PreferenceSection::Main, place.defaultOutputFolder)
                     .outputPath,
             m_home->videosFolder());
    QCOMPARE(ReadGeneralPreferences(ini, PreferenceSection::Default, place.defaultOutputFolder)
                     .outputPath,
             m_home->videosFolder());
}

void TestSettingsPlace::firstStartCopiesTheShippedPreferencesOnce()
{
    install();
    // Shipped read-only, as a package lays it out; the user's copy must still be writable.
    QFile::setPermissions(m_folder->filePath(QStringLiteral("Preferences.ini")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString user = PreferencesPath(start());
    QFile copy(user);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().contains("Overwrite=0"));
    copy.close();
    QVERIFY(copy.permissions() & QFile::WriteOwner);

    // The user's changes stay when the program starts again, and when a newer program folder
    // brings other factory settings.
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("[Main]\r\nOverwrite=1\r\n");
    copy.close();
    m_folder->writeFile(QStringLiteral("Preferences.ini"), "[Default]\r\nOverwrite=1\r\n");
    start();
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("[Main]\r\nOverwrite=1\r\n"));
}

void TestSettingsPlace::userCopiesStandInForShippedProfiles()
{
    install();
    const SettingsPlace place = start();
    const QString appDir = m_folder->path();
    const QString user = ProfileFolder(place);
    const QString shipped = ShippedProfileFolder(place);
    QCOMPARE(ProfileFileNames(place), QStringList({"a.apf", "b.apf"}));
    QCOMPARE(ProfilePath(place, "a"), shipped + QStringLiteral("a.apf"));
    // Saving a shipped profile writes the user's copy, never the program folder.
    QCOMPARE(ProfileSavePath(place, "a"), user + QStringLiteral("a.apf"));
    QCOMPARE(OriginalProfilePath(place, "a"), appDir + QStringLiteral("Original Profiles/a.apf"));

    // An edited copy of "b" and a profile of the user's own ("C.APF", whose letter case the
    // listing keeps), in the user's folder.
    for (const QString &name : {QStringLiteral("b.apf"), QStringLiteral("C.APF")}) {
        QFile file(user + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\r\nType=user\r\n");
    }
    QCOMPARE(ProfileFileNames(place), QStringList({"a.apf", "b.apf", "C.APF"}));
    QCOMPARE(ProfilePath(place, "b"), user + QStringLiteral("b.apf"));
    QCOMPARE(ProfileSavePath(place, "b"), user + QStringLiteral("b.apf"));
    QCOMPARE(ProfilePath(place, "C"), user + QStringLiteral("C.APF"));
    QCOMPARE(OriginalProfilePath(place, "b"), appDir + QStringLiteral("Original Profiles/b.apf"));
    QCOMPARE(OriginalProfilePath(place, "C"), QString());
    // A name nobody has is looked for where it would be saved.
    QCOMPARE(ProfilePath(place, "d"), user + QStringLiteral("d.apf"));
}

// A place is a value: deciding one for an installed folder leaves another program folder's,
// in the same process, beside that program.
void TestSettingsPlace::placesOfTwoFoldersStayApart()
{
    install();
    QVERIFY(start().ownFolders);
    ProgramFolder other;
    const SettingsPlace place = SettingsPlaceFor(other.path());
    QVERIFY(!place.ownFolders);
    QCOMPARE(PreferencesPath(place), other.path() + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(place), other.path() + QStringLiteral("Profiles") + QDir::separator());
}

VANTREL_CORE_TEST_MAIN(TestSettingsPlace)
#include "tst_settingsplace.moc"
