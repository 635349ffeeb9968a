/*
 * Checks the helpers behind the profile list: SplitList, RemoveFileExt, FindFilesByExt on a real
 * folder, and ProfileFolder with ProfilePath, which turn a listed name back into its file. Each
 * folder test builds its own ProgramFolder and writes stub profiles into Profiles. It also adds a
 * directory named x.apf, so that folders matching the extension can be told apart from files.
 */
#include "coretestmain.h"

#include "base/filenames.h"
#include "profiles/profilecatalogue.h"
#include "programfolder.h"
#include "settings/settingsplace.h"

#include <QDir>

class TestProfileCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void splitList_data();
    void splitList();
    void removeFileExt_data();
    void removeFileExt();
    void findFilesByWholeExtension();
    void profilePathOpensTheListedFile_data();
    void profilePathOpensTheListedFile();
};

void TestProfileCatalogue::splitList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // An item counts only when a comma ends it: "a,b,c" yields a and b, text with no comma yields
    // nothing, and blanks are not trimmed.
    QTest::newRow("final comma") << "a,b,c," << QStringList({"a", "b", "c"});
    QTest::newRow("no final comma drops the last") << "a,b,c" << QStringList({"a", "b"});
    QTest::newRow("no comma at all") << "Original Size" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("empty items") << ",a,," << QStringList({"", "a", ""});
    QTest::newRow("blanks kept") << " a , b," << QStringList({" a ", " b"});
}

void TestProfileCatalogue::splitList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitList(text), items);
}

void TestProfileCatalogue::removeFileExt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("display");
    // Only the last dot and what follows it are removed, so "MP4 H.264.apf" keeps the dot inside
    // H.264.
    QTest::newRow("plain") << "MP4 H.264.apf"
                           << "MP4 H.264";
    QTest::newRow("capitals") << "A.APF"
                              << "A";
    QTest::newRow("no dot") << "readme"
                            << "readme";
    QTest::newRow("only an extension") << ".apf"
                                       << "";
    QTest::newRow("trailing dot") << "x."
                                  << "x";
}

void TestProfileCatalogue::removeFileExt()
{
    QFETCH(QString, name);
    QFETCH(QString, display);
    QCOMPARE(RemoveFileExt(name), display);
}

void TestProfileCatalogue::findFilesByWholeExtension()
{
    ProgramFolder folder;
    // Near misses for ".apf": another extension after it, a longer or shorter extension, the bare
    // word with no dot, and a file one folder down.
    const QStringList files = {"b.apf",  "A.APF", "my.clip.apf", ".hidden.apf",  "c.apf.bak",
                               "d.apfx", "e.ap",  "apf",         "sub/inner.apf"};
    for (const QString &name : files)
        folder.writeFile(QStringLiteral("Profiles/") + name, "[Main]\r\n");
    // A folder whose name ends in .apf, which must not be listed.
    QDir(folder.filePath(QStringLiteral("Profiles"))).mkdir(QStringLiteral("x.apf"));
    const QString profiles = folder.filePath(QStringLiteral("Profiles"));

    // By name, letter case ignored; neither folders nor files of sub-folders.
    const QStringList expected = {".hidden.apf", "A.APF", "b.apf", "my.clip.apf"};
    QCOMPARE(FindFilesByExt(profiles, QStringLiteral(".apf")), expected);
    // A trailing separator on the folder and the extension in capitals give the same list.
    QCOMPARE(FindFilesByExt(profiles + QDir::separator(), QStringLiteral(".APF")), expected);
    QCOMPARE(FindFilesByExt(profiles, QStringLiteral(".bak")), QStringList({"c.apf.bak"}));
    // A folder that does not exist yields an empty list.
    QCOMPARE(FindFilesByExt(folder.filePath(QStringLiteral("missing")), QStringLiteral(".apf")),
             QStringList());
}

void TestProfileCatalogue::profilePathOpensTheListedFile_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("file");
    QTest::newRow("lower case") << "b"
                                << "b.apf";
    QTest::newRow("capitals") << "A"
                              << "A.APF";
    QTest::newRow("further dots") << "my.clip"
                                  << "my.clip.apf";
    // "x" opens the file x.Apf, not the folder x.apf beside it.
    QTest::newRow("file beside a folder of the same name") << "x"
                                                           << "x.Apf";
    // With no matching file, the name still gets ".apf" appended in the profile folder.
    QTest::newRow("missing") << "none"
                             << "none.apf";
}

void TestProfileCatalogue::profilePathOpensTheListedFile()
{
    QFETCH(QString, display);
    QFETCH(QString, file);
    ProgramFolder folder;
    for (const char *name : {"b.apf", "A.APF", "my.clip.apf", "x.Apf"})
        folder.writeFile(QStringLiteral("Profiles/") + QLatin1String(name), "[Main]\r\n");
    QDir(folder.filePath(QStringLiteral("Profiles"))).mkdir(QStringLiteral("x.apf"));
    const SettingsPlace place = SettingsPlaceFor(folder.path());
    // folder.path() already ends with a separator, and ProfileFolder adds another after Profiles.
    QCOMPARE(ProfileFolder(place), folder.path() + QStringLiteral("Profiles") + QDir::separator());
    QCOMPARE(ProfilePath(place, display), ProfileFolder(place) + file);
}

VANTREL_CORE_TEST_MAIN(TestProfileCatalogue)
#include "tst_profilecatalogue.moc"
