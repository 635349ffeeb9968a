#include "coretestmain.h"

#include "base/newinifiles.h"
#include "profiles/profilecatalogue.h"
#include "programfolder.h"
#include "settings/appglobals.h"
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
    void placeFollowsAppDir();

private:
    void install(); // marks the program folder as installed and gives it two shipped profiles

    std::unique_ptr<UserHome> m_home;
    std::unique_ptr<ProgramFolder> m_folder;
};

void TestSettingsPlace::init()
{
    m_home = std::make_unique<UserHome>();
    m_folder = std::make_unique<ProgramFolder>();
    AppDir = m_folder->path();
}

void TestSettingsPlace::cleanup()
{
    AppDir.clear();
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

void TestSettingsPlace::writableFolderKeepsEverythingBesideTheProgram()
{
    QVERIFY(!IsSharedProgramFolder(AppDir));
    UseSettingsPlace();
    QCOMPARE(PreferencesPath(), AppDir + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(), AppDir + QStringLiteral("Profiles") + QDir::separator());
    QCOMPARE(ProfileFolder(), ShippedProfileFolder());
    QCOMPARE(DefaultOutputFolder(), AppDir);
    // Nothing is made in the user's folders.
    QVERIFY(QDir(m_home->path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

void TestSettingsPlace::installedFolderUsesTheUsersFolders()
{
    install();
    QVERIFY(IsSharedProgramFolder(AppDir));
    UseSettingsPlace();
    QCOMPARE(PreferencesPath(), m_home->configFolder() + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(), m_home->profileFolder());
    QCOMPARE(ShippedProfileFolder(), AppDir + QStringLiteral("Profiles") + QDir::separator());
    QCOMPARE(DefaultOutputFolder(), m_home->videosFolder());
    // The version is the installed program's, whatever the user's file says.
    QCOMPARE(ProgramPreferencesPath(), AppDir + QStringLiteral("Preferences.ini"));

    // A first start finds its folders ready, the output folder among them.
    QVERIFY(QFileInfo(m_home->profileFolder()).isDir());
    QVERIFY(QFileInfo(m_home->videosFolder()).isDir());
    // Preferences that name no output folder convert into the videos folder.
    const TNewInifile ini(PreferencesPath());
    QCOMPARE(ReadGeneralPreferences(ini, PreferenceSection::Main).outputPath,
             m_home->videosFolder());
    QCOMPARE(ReadGeneralPreferences(ini, PreferenceSection::Default).outputPath,
             m_home->videosFolder());
}

void TestSettingsPlace::firstStartCopiesTheShippedPreferencesOnce()
{
    install();
    // Shipped read-only, as a package lays it out; the user's copy must still be writable.
    QFile::setPermissions(m_folder->filePath(QStringLiteral("Preferences.ini")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    UseSettingsPlace();
    const QString user = PreferencesPath();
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
    UseSettingsPlace();
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("[Main]\r\nOverwrite=1\r\n"));
}

void TestSettingsPlace::userCopiesStandInForShippedProfiles()
{
    install();
    UseSettingsPlace();
    const QString user = ProfileFolder();
    const QString shipped = ShippedProfileFolder();
    QCOMPARE(ProfileFileNames(), QStringList({"a.apf", "b.apf"}));
    QCOMPARE(ProfilePath("a"), shipped + QStringLiteral("a.apf"));
    // Saving a shipped profile writes the user's copy, never the program folder.
    QCOMPARE(ProfileSavePath("a"), user + QStringLiteral("a.apf"));
    QCOMPARE(OriginalProfilePath("a"), AppDir + QStringLiteral("Original Profiles/a.apf"));

    // An edited copy of "b" and a profile of the user's own ("C.APF", whose letter case the
    // listing keeps), in the user's folder.
    for (const QString &name : {QStringLiteral("b.apf"), QStringLiteral("C.APF")}) {
        QFile file(user + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\r\nType=user\r\n");
    }
    QCOMPARE(ProfileFileNames(), QStringList({"a.apf", "b.apf", "C.APF"}));
    QCOMPARE(ProfilePath("b"), user + QStringLiteral("b.apf"));
    QCOMPARE(ProfileSavePath("b"), user + QStringLiteral("b.apf"));
    QCOMPARE(ProfilePath("C"), user + QStringLiteral("C.APF"));
    QCOMPARE(OriginalProfilePath("b"), AppDir + QStringLiteral("Original Profiles/b.apf"));
    QCOMPARE(OriginalProfilePath("C"), QString());
    // A name nobody has is looked for where it would be saved.
    QCOMPARE(ProfilePath("d"), user + QStringLiteral("d.apf"));
}

// Code that sets AppDir alone, without deciding the place, finds everything beside the program.
void TestSettingsPlace::placeFollowsAppDir()
{
    install();
    UseSettingsPlace();
    QVERIFY(CurrentSettingsPlace().ownFolders);
    ProgramFolder other;
    AppDir = other.path();
    QVERIFY(!CurrentSettingsPlace().ownFolders);
    QCOMPARE(PreferencesPath(), other.path() + QStringLiteral("Preferences.ini"));
    QCOMPARE(ProfileFolder(), other.path() + QStringLiteral("Profiles") + QDir::separator());
}

VANTREL_CORE_TEST_MAIN(TestSettingsPlace)
#include "tst_settingsplace.moc"
