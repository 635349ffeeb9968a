/*
 * Qt Test cases for profile files, checking how they are read into TProfile rows, sorted into
 * grids, refused when they are not profiles, edited by name, saved back and turned into encoder
 * arguments. Each test writes raw bytes into the shared temporary directory with writeBytes. It
 * then calls ReadProfile, BuildProfileArguments or SaveProfileValues and compares the rows through
 * shown() and the file through fileBytes(). The byte comparisons prove when a file was left
 * untouched, since a rewrite changes LF line breaks to CRLF.
 */
#include "coretestmain.h"

#include "base/newinifiles.h"
#include "conversion/argumentbuilder.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "profiles/profilesaver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// A profile in the usual layout: "Main" with its numbered names, then one section each.
QByteArray profile(const QByteArray &main, const QList<QByteArray> &sections)
{
    // Nothing is inserted between parts, so the main text and every section must end with their
    // own newline; e.g. profile("Type=mp4\n", {"[A]\n"}) gives "[Main]\nType=mp4\n[A]\n".
    QByteArray text = "[Main]\n" + main;
    for (const QByteArray &section : sections)
        text += section;
    return text;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The "<missing>" text keeps a deleted or unreadable file from matching an expected empty
    // file, which the "empty file" row compares against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper, so a failed open is recorded but the calling test
    // carries on; Truncate keeps a shorter text from inheriting the tail of a longer one written
    // to the same name by an earlier data row.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A profile's rows as "<grid>/<key>=<value>", in the profile's order.
QStringList shown(const TProfile &profile)
{
    QStringList rows;
    for (const TProfileRow &row : profile.rows)
        rows << QStringLiteral("%1/%2=%3").arg(row.grid).arg(row.key, row.value);
    return rows;
}

// One parameter of each kind, with switches, as the window's grids and the encoder see them.
const QByteArray EditedProfile
        = "[Main]\r\nType=mkv\r\nPara=5\r\n0=Video Codec\r\n1=Video Size\r\n2=Bit Rate\r\n"
          "3=Aspect\r\n4=Volume\r\n"
          "[Video Codec]\r\nSort=1\r\ncmd=-c:v\r\nCaption=H.264,H.265,\r\n"
          "Value=libx264,libx265,\r\nIndex=0\r\n"
          "[Video Size]\r\nSort=1\r\ncmd=-s\r\nCaption=Original Size,Custom Size,640x480,\r\n"
          "Value=,,640x480,\r\n"
          "[Bit Rate]\r\nSort=1\r\ncmd=-b:v\r\nList=0\r\nCaption=800k\r\nValue=800k\r\n"
          "[Aspect]\r\nSort=1\r\nReadOnly=1\r\ncmd=-aspect\r\nList=0\r\nCaption=4:3\r\n"
          "Value=4/3\r\n"
          "[Volume]\r\nSort=2\r\nReadOnly=1\r\ncmd=-vol\r\nCaption=Normal,Loud,\r\n"
          "Value=256,512,\r\nIndex=0\r\n";

} // namespace

// Test cases for reading, editing, saving and building arguments from profile files, each working
// on files in one temporary directory shared by all cases.
class TestProfileLoader : public QObject
{
    Q_OBJECT
private slots:
    void parameterGrid_data();
    void parameterGrid();
    void readProfile_data();
    void readProfile();
    void rowKinds();
    void missingFileChangesNothing();
    void noProfileIsRefused_data();
    void noProfileIsRefused();
    void lookUpAndSetValues();
    void parametersEndWithTheKeysPresent_data();
    void parametersEndWithTheKeysPresent();
    void outOfRangeIndexStopsTheRead_data();
    void outOfRangeIndexStopsTheRead();
    void saveProfileValues_data();
    void saveProfileValues();
    void editedSavedAndTurnedIntoArguments();

private:
    // Shared by every test; file names such as "p.apf" are reused across data rows and overwritten
    // each time.
    QTemporaryDir m_dir;
};

void TestProfileLoader::parameterGrid_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("grid");
    // A valid Sort of 1 to 3 is the grid itself, whatever grid came before.
    QTest::newRow("video") << 1 << 0 << 1;
    QTest::newRow("audio after video") << 2 << 1 << 2;
    QTest::newRow("advanced after audio") << 3 << 2 << 3;
    QTest::newRow("video after advanced") << 1 << 3 << 1;
    // With no previous grid (0), an invalid Sort falls to grid 1.
    QTest::newRow("first with missing sort") << -1 << 0 << 1;
    QTest::newRow("first with sort 0") << 0 << 0 << 1;
    // An invalid Sort (here 4, -1 or 7) keeps the previous parameter's grid.
    QTest::newRow("bad after audio") << 4 << 2 << 2;
    QTest::newRow("bad after advanced") << -1 << 3 << 3;
    QTest::newRow("bad after video") << 7 << 1 << 1;
}

void TestProfileLoader::parameterGrid()
{
    QFETCH(int, sort);
    QFETCH(int, previous);
    QFETCH(int, grid);
    QCOMPARE(ParameterGrid(sort, previous), grid);
}

void TestProfileLoader::readProfile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QStringList>("rows");

    // Index=1 picks the second item, so this parameter shows as "H.265".
    const QByteArray codec = "[Video Codec]\nSort=1\nCaption=H.264,H.265,\nValue=libx264,libx265,\n"
                             "Index=1\n";
    // Rows follow the numbering in Main, not the Sort order; Channels and Aspect are plain text
    // rows showing their Caption (Aspect shows "4:3", not its Value), and Deinterlace has no
    // Index, so its first item "No" is shown.
    QTest::newRow("rows by sort, in profile order")
            << profile("Type=avi\nPara=4\n0=Video Codec\n1=Channels\n2=Deinterlace\n3=Aspect\n",
                       {codec, "[Channels]\nSort=2\nList=0\nCaption=2\n",
                        "[Deinterlace]\nSort=3\nCaption=No,Yes,\n",
                        "[Aspect]\nSort=1\nList=0\nReadOnly=1\nCaption=4:3\nValue=4:3\n"})
            << ".avi"
            << QStringList(
                       {"1/Video Codec=H.265", "2/Channels=2", "3/Deinterlace=No", "1/Aspect=4:3"});
    // Ext puts a dot before Type as written, so ".mkv" becomes "..mkv"; Para=0 yields no rows.
    QTest::newRow("Type with a dot")
            << profile("Type=.mkv\nPara=0\n", {codec}) << "..mkv" << QStringList();
    // Numbered keys are read only up to the count in Para, so "0=Video Codec" is ignored when Para
    // is 0 or absent.
    QTest::newRow("Para 0") << profile("Type=flv\nPara=0\n0=Video Codec\n", {codec}) << ".flv"
                            << QStringList();
    QTest::newRow("missing Para") << profile("Type=flv\n0=Video Codec\n", {codec}) << ".flv"
                                  << QStringList();
    // B's Sort=7 follows A into grid 2, and D, with no Sort at all, follows C into grid 3.
    QTest::newRow("bad Sort joins the grid before it")
            << profile("Type=mp4\nPara=4\n0=A\n1=B\n2=C\n3=D\n",
                       {"[A]\nSort=2\nList=0\nCaption=a\n", "[B]\nSort=7\nList=0\nCaption=b\n",
                        "[C]\nSort=3\nList=0\nCaption=c\n", "[D]\nList=0\nCaption=d\n"})
            << ".mp4" << QStringList({"2/A=a", "2/B=b", "3/C=c", "3/D=d"});
    QTest::newRow("bad Sort first goes to video")
            << profile("Type=mp4\nPara=2\n0=A\n1=B\n",
                       {"[A]\nSort=0\nList=0\nCaption=a\n", "[B]\nSort=2\nList=0\nCaption=b\n"})
            << ".mp4" << QStringList({"1/A=a", "2/B=b"});
    // As outOfRangeIndexStopsTheRead shows, an item not ended by a comma is left out of the pick
    // list, so here the list holds x and y, and Index 1 still lands on "y".
    QTest::newRow("list without final comma, Index 1")
            << profile("Type=mp4\nPara=1\n0=Size\n", {"[Size]\nSort=1\nCaption=x,y,z\nIndex=1\n"})
            << ".mp4" << QStringList({"1/Size=y"});
    // List=1 without Index takes index 0.
    QTest::newRow("list without Index shows the first item")
            << profile("Type=mp4\nPara=1\n0=Size\n", {"[Size]\nSort=1\nList=1\nCaption=x,y,z,\n"})
            << ".mp4" << QStringList({"1/Size=x"});
    // Keys and section names match in any letter case, the row takes its name from Main ("Rate",
    // not "rate"), and the value keeps its blanks.
    QTest::newRow("blanks and case of keys kept as found")
            << profile("Type=mp4\nPARA=1\n0=Rate\n", {"[rate]\nsort=2\nlist=0\ncaption= 44100 \n"})
            << ".mp4" << QStringList({"2/Rate= 44100 "});
}

void TestProfileLoader::readProfile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, ext);
    QFETCH(QStringList, rows);
    const QString path = m_dir.filePath(QStringLiteral("p.apf"));
    writeBytes(path, text);
    TProfile read;
    // A stale row is placed first; since no expected list contains it, a successful read replaces
    // the rows rather than adding to them.
    read.rows.append({QStringLiteral("Video Codec"), 1, false, false, {}, QStringLiteral("old")});
    // Ext is empty while no Type has been read.
    QCOMPARE(read.Ext(), QString()); // nothing read yet

    QVERIFY(ReadProfile(path, read));

    // The read records the path it read from.
    QCOMPARE(read.path, path);
    QCOMPARE(read.Ext(), ext);
    QCOMPARE(shown(read), rows);
    // A read only reads: the file keeps its LF line breaks.
    QCOMPARE(fileBytes(path), text);
}

void TestProfileLoader::rowKinds()
{
    const QString path = m_dir.filePath(QStringLiteral("kinds.apf"));
    // List accepts the words "True" and "false" as well as digits; Text states ReadOnly=0
    // explicitly.
    writeBytes(path,
               profile("Type=mp4\nPara=4\n0=Pick\n1=Fixed Pick\n2=Text\n3=Fixed Text\n",
                       {"[Pick]\nSort=1\nCaption=a,b,\n",
                        "[Fixed Pick]\nSort=1\nReadOnly=1\nList=True\nCaption=c,d,\nIndex=1\n",
                        "[Text]\nSort=1\nList=0\nReadOnly=0\nCaption=t\n",
                        "[Fixed Text]\nSort=1\nList=false\nReadOnly=1\nCaption=f\n"}));
    TProfile read;
    QVERIFY(ReadProfile(path, read));
    QCOMPARE(shown(read),
             QStringList({"1/Pick=a", "1/Fixed Pick=d", "1/Text=t", "1/Fixed Text=f"}));
    // FixedText is true for every list row and for a read-only text row; only an editable text row
    // can be typed into, and text rows carry no pick list.
    const struct
    {
        bool list, readOnly, fixedText;
        QStringList pickList;
    } expected[] = {{true, false, true, {"a", "b"}},
                    {true, true, true, {"c", "d"}},
                    {false, false, false, {}},
                    {false, true, true, {}}};
    for (int i = 0; i < 4; ++i) {
        const TProfileRow &row = read.rows.at(i);
        QCOMPARE(row.list, expected[i].list);
        QCOMPARE(row.readOnly, expected[i].readOnly);
        // List rows are picked from, never typed into, whatever "ReadOnly" says.
        QCOMPARE(row.FixedText(), expected[i].fixedText);
        QCOMPARE(row.pickList, expected[i].pickList);
    }
}

void TestProfileLoader::missingFileChangesNothing()
{
    // The profile is filled before the read so the test can see that a missing file returns false
    // without throwing and leaves path, type and rows alone.
    TProfile kept;
    kept.path = QStringLiteral("kept.apf");
    kept.type = QStringLiteral("kept");
    kept.SetValue(1, QStringLiteral("Video Codec"), QStringLiteral("kept"));
    const QString missing = m_dir.filePath(QStringLiteral("missing.apf"));
    QVERIFY(!ReadProfile(missing, kept));
    QCOMPARE(shown(kept), QStringList({"1/Video Codec=kept"}));
    QCOMPARE(kept.Ext(), QStringLiteral(".kept"));
    // A failed read does not create the file.
    QVERIFY(!QFile::exists(missing));
}

void TestProfileLoader::noProfileIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    // A valid profile, so that each row is refused only for its encoding or for the stated fault.
    const QByteArray good = profile("Type=mp3\nPara=1\n0=Rate\n",
                                    {"[Rate]\nSort=2\nList=0\ncmd=-ar\nCaption=44100\n"});
    const QString unicode = QString::fromUtf8(good);
    // Each character is written as two bytes in the chosen order, after the matching byte-order
    // mark.
    QByteArray littleEndian("\xFF\xFE");
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : unicode) {
        littleEndian.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QString notText
            = QStringLiteral("is not plain text (UTF-16 or bytes that are not text).");
    QTest::newRow("UTF-16") << littleEndian << notText;
    QTest::newRow("UTF-16, big-endian") << bigEndian << notText;
    // Still refused without the mark, so detection does not rely on the mark alone.
    QTest::newRow("UTF-16 without its mark") << littleEndian.mid(2) << notText;
    // The explicit length keeps the embedded zero byte, which the plain char-pointer constructor
    // would stop at.
    QTest::newRow("binary bytes") << good + QByteArray("\x7F\x45\x4C\x46\x02\x01\x00", 7)
                                  << notText;
    QTest::newRow("no Type") << profile("Para=1\n0=Rate\n",
                                        {"[Rate]\nSort=2\nList=0\ncmd=-ar\nCaption=44100\n"})
                             << "has no \"Type\" in its section \"Main\".";
    // An empty file counts as text and is refused for its missing Type, not for its encoding.
    QTest::newRow("empty file") << QByteArray("") << "has no \"Type\" in its section \"Main\".";
}

// A file that is no profile is refused by name, by the grids' read and by the encoder's
// arguments alike, and is never written back.
void TestProfileLoader::noProfileIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("My Sounds.apf"));
    writeBytes(path, text);
    // The message names the profile by its file name without ".apf", then gives the path with
    // native separators and the reason.
    const QString message = QStringLiteral("The profile \"My Sounds\" cannot be read: %1 %2")
                                    .arg(QDir::toNativeSeparators(path), reason);

    TProfile read;
    // Unlike a missing file, a refused file leaves no rows behind, so the old row must be gone
    // after the throw.
    read.SetValue(1, QStringLiteral("Video Codec"), QStringLiteral("old"));
    try {
        ReadProfile(path, read);
        QFAIL("read as a profile");
    } catch (const EIniFileError &error) {
        QCOMPARE(error.message(), message);
    }
    QVERIFY(read.rows.isEmpty());

    // The refusal must leave the caller's argument text exactly as it was passed in.
    QString arguments = QStringLiteral(" -keep");
    try {
        BuildProfileArguments(path, read, arguments);
        QFAIL("turned into arguments");
    } catch (const EIniFileError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(arguments, QStringLiteral(" -keep"));
    // Neither call writes the refused file back.
    QCOMPARE(fileBytes(path), text);
}

// Look-ups as the grids' value-by-name: by grid, any letter case, first match.
void TestProfileLoader::lookUpAndSetValues()
{
    TProfile p;
    // Rows 0 and 1 differ only in the case of their names, so the first one wins every look-up in
    // grid 1.
    p.rows.append({QStringLiteral("Mode"), 1, false, true, {"a", "b"}, QStringLiteral("a")});
    p.rows.append({QStringLiteral("mode"), 1, false, false, {}, QStringLiteral("second")});
    p.rows.append({QStringLiteral("Mode"), 2, false, false, {}, QStringLiteral("audio")});
    QCOMPARE(p.Find(1, QStringLiteral("MODE")), 0);
    QCOMPARE(p.Find(2, QStringLiteral("mode")), 2);
    // A grid with no such row gives -1 from Find and an empty string from Value.
    QCOMPARE(p.Find(3, QStringLiteral("Mode")), -1);
    QCOMPARE(p.Value(3, QStringLiteral("Mode")), QString());
    // GridRows gives row indexes of one grid in profile order.
    QCOMPARE(p.GridRows(1), QVector<int>({0, 1}));

    // Only the first case-insensitive match changes, and it keeps its own spelling "Mode".
    p.SetValue(1, QStringLiteral("mode"), QStringLiteral("b"));
    QCOMPARE(shown(p), QStringList({"1/Mode=b", "1/mode=second", "2/Mode=audio"}));
    QVERIFY(p.rows.at(0).list); // a value set keeps the row's kind
    // A key the grid lacks is appended as a plain, editable row of that grid.
    p.SetValue(3, QStringLiteral("Extra"), QStringLiteral("x"));
    // The new row goes at the end, index 3, with the key spelled as given.
    QCOMPARE(shown(p).constLast(), QStringLiteral("3/Extra=x"));
    QVERIFY(!p.rows.constLast().FixedText());
    QCOMPARE(p.GridRows(3), QVector<int>({3}));
}

void TestProfileLoader::parametersEndWithTheKeysPresent_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("arguments");

    const QStringList both = {"1/A=a", "1/B=b"};
    // A Para far beyond the numbered keys still gives only the two rows.
    QTest::newRow("count beyond the keys")
            << QByteArray("Type=mp4\nPara=1000\n0=A\n1=B\n") << both << " -a a -b b";
    // The largest 32-bit count must still end at the last key present.
    QTest::newRow("count at the 32-bit limit")
            << QByteArray("Type=mp4\nPara=2147483647\n0=A\n1=B\n") << both << " -a a -b b";
    // Key 1 is missing, so B is never reached even though "2=B" exists.
    QTest::newRow("a missing key ends the list")
            << QByteArray("Type=mp4\nPara=3\n0=A\n2=B\n") << QStringList {"1/A=a"} << " -a a";
}

// Reading, building and saving walk the same parameters: those numbered keys that are there,
// however large "Para" is.
void TestProfileLoader::parametersEndWithTheKeysPresent()
{
    QFETCH(QByteArray, main);
    QFETCH(QStringList, rows);
    QFETCH(QString, arguments);
    const QString path = m_dir.filePath(QStringLiteral("para.apf"));
    writeBytes(path,
               profile(main,
                       {"[A]\nSort=1\nList=0\ncmd=-a\nCaption=a\n",
                        "[B]\nSort=1\nList=0\ncmd=-b\nCaption=b\n"}));
    TProfile read;
    QVERIFY(ReadProfile(path, read));
    QCOMPARE(shown(read), rows);

    QString built;
    // Each parameter adds a space, its cmd, a space and its value.
    BuildProfileArguments(path, read, built);
    QCOMPARE(built, arguments);

    // A is an editable text row, so the save writes the typed text into its Value.
    read.SetValue(1, QStringLiteral("A"), QStringLiteral("typed"));
    TNewInifile ini(path);
    SaveProfileValues(ini, read);
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("Value"), QString()),
             QStringLiteral("typed"));
}

void TestProfileLoader::outOfRangeIndexStopsTheRead_data()
{
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<QStringList>("pickList");
    QTest::addColumn<QString>("message");
    // The message carries the rejected index in parentheses.
    QTest::newRow("past the end") << QByteArray("Caption=aac,mp3,\nIndex=2\n")
                                  << QStringList({"aac", "mp3"}) << "List index out of bounds (2)";
    QTest::newRow("negative") << QByteArray("Caption=aac,mp3,\nIndex=-1\n")
                              << QStringList({"aac", "mp3"}) << "List index out of bounds (-1)";
    // "opus" has no comma after it and is not in the pick list, so Index 2 is past its end.
    QTest::newRow("three items without final comma")
            << QByteArray("Caption=aac,mp3,opus\nIndex=2\n") << QStringList({"aac", "mp3"})
            << "List index out of bounds (2)";
    // Without List the parameter is a list; with no comma the pick list is empty, and the default
    // index 0 is already out of range.
    QTest::newRow("missing List key and no comma")
            << QByteArray("Caption=aac\n") << QStringList() << "List index out of bounds (0)";
}

void TestProfileLoader::outOfRangeIndexStopsTheRead()
{
    QFETCH(QByteArray, failing);
    QFETCH(QStringList, pickList);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.apf"));
    const QByteArray text
            = profile("Type=webm\nPara=3\n0=Video Codec\n1=Audio Codec\n2=Deinterlace\n",
                      {"[Video Codec]\nSort=1\nCaption=VP9,\n", "[Audio Codec]\nSort=2\n" + failing,
                       "[Deinterlace]\nSort=3\nList=0\nCaption=x\n"});
    writeBytes(path, text);
    TProfile read;
    // This grid-3 row must be gone after the failure, so the read clears the rows before it stops.
    read.SetValue(3, QStringLiteral("Bit Exact Algorithms"), QString());

    try {
        ReadProfile(path, read);
        QFAIL("the read went through");
    } catch (const EListError &error) {
        QCOMPARE(error.message(), message);
        // what() carries the same text as message(), in UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // Type is read before the parameters, so it survives the failure.
    QCOMPARE(read.Ext(), QStringLiteral(".webm"));
    // The rows before it, the failing one with its pick list but no value, none after it.
    QCOMPARE(shown(read), QStringList({"1/Video Codec=VP9", "2/Audio Codec="}));
    QVERIFY(read.rows.at(1).list);
    QCOMPARE(read.rows.at(1).pickList, pickList);
    QCOMPARE(fileBytes(path), text); // not rewritten: still LF line breaks
}

void TestProfileLoader::saveProfileValues_data()
{
    QTest::addColumn<QByteArray>("section"); // the lines of the parameter "P" before "Sort=2"
    QTest::addColumn<QString>("value"); // shown for "P" in the audio grid; "<none>": no such row
    QTest::addColumn<QByteArray>("saved"); // the section's lines afterwards

    // The saved Index is the position of the matching item in the file's own Caption list, found
    // in any letter case: "HIGH" matches "High" at 1.
    QTest::newRow("list: position of the item, letter case ignored")
            << QByteArray("Caption=Low,High,\nIndex=0\n") << "HIGH"
            << QByteArray("Caption=Low,High,\nIndex=1\n");
    QTest::newRow("list: a text that is no item gives -1")
            << QByteArray("Caption=Low,High,\nIndex=0\n") << "640x480"
            << QByteArray("Caption=Low,High,\nIndex=-1\n");
    // A missing Index line is inserted directly below the section header.
    QTest::newRow("list without Index: inserted below the header")
            << QByteArray("Caption=Low,High,\n") << "High"
            << QByteArray("Index=1\nCaption=Low,High,\n");
    // The file's List=0 makes this a text parameter, even though the profile row says list, so the
    // text replaces both Caption and Value.
    QTest::newRow("plain: the text as Caption and Value")
            << QByteArray("List=0\nCaption=800k\nValue=old\n") << "1200k"
            << QByteArray("List=0\nCaption=1200k\nValue=1200k\n");
    QTest::newRow("read-only plain: never written")
            << QByteArray("ReadOnly=1\nList=0\nCaption=4:3\nValue=4/3\n") << "16:9"
            << QByteArray("ReadOnly=1\nList=0\nCaption=4:3\nValue=4/3\n");
    QTest::newRow("read-only list: never written")
            << QByteArray("ReadOnly=1\nCaption=Low,High,\nIndex=0\n") << "High"
            << QByteArray("ReadOnly=1\nCaption=Low,High,\nIndex=0\n");
    // Without a grid-2 row named P, nothing in the section changes.
    QTest::newRow("a parameter the profile does not hold is left alone")
            << QByteArray("List=0\nCaption=800k\nValue=800k\n") << "<none>"
            << QByteArray("List=0\nCaption=800k\nValue=800k\n");
}

// What the settings dialog's OK writes: the file's own "ReadOnly" and "List" decide, the
// profile gives the values.
void TestProfileLoader::saveProfileValues()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, value);
    QFETCH(QByteArray, saved);
    // "Q" first with a bad "Sort": it goes to the video grid and leaves "P" in the audio grid.
    const QByteArray head = "[Main]\nPara=2\n0=Q\n1=P\n[Q]\nSort=9\nList=0\nCaption=q\n[P]\n";
    const QByteArray sort = "Sort=2\n";
    const QString path = m_dir.filePath(QStringLiteral("save.apf"));
    writeBytes(path, head + section + sort);
    TProfile values;
    // This grid-1 row shares P's name but not its grid; the save must ignore it, or Caption and
    // Value would change in the text rows.
    values.SetValue(1, QStringLiteral("P"), QStringLiteral("wrong grid"));
    if (value != QLatin1String("<none>")) {
        TProfileRow row {QStringLiteral("p"), 2, false, true, {"low", "HIGH"}, value};
        values.rows.append(row);
    }
    // The ini is opened on a Main that has no Type; saving does not need one.
    auto ini = std::make_unique<TNewInifile>(path);
    SaveProfileValues(*ini, values);
    SaveAndFree(ini);
    // A save that changes no line leaves the file as it was, LF line breaks and all.
    const QByteArray before = head + section + sort;
    const QByteArray after = head + saved + sort;
    // If any line changes, the whole file comes back with CRLF breaks; e.g. the "plain" row turns
    // every "\n" of head, saved lines and "Sort=2\n" into "\r\n".
    QCOMPARE(fileBytes(path), after == before ? before : QByteArray(after).replace("\n", "\r\n"));
}

// A profile read, edited as a user would in the grids, saved as the settings dialog saves it,
// and turned into the encoder's arguments: no window anywhere.
void TestProfileLoader::editedSavedAndTurnedIntoArguments()
{
    const QString path = m_dir.filePath(QStringLiteral("edited.apf"));
    writeBytes(path, EditedProfile);
    TProfile edited;
    QVERIFY(ReadProfile(path, edited));
    QString arguments;
    BuildProfileArguments(path, edited, arguments);
    // Video Size is missing: with no Index it takes "Original Size", whose Value is empty, so "-s"
    // is left out. Read-only Aspect gives its Value "4/3", not its Caption.
    QCOMPARE(arguments, QStringLiteral(" -c:v libx264 -b:v 800k -aspect 4/3 -vol 256"));

    // Names and items match in any letter case, so "video codec" and "h.265" select libx265.
    edited.SetValue(1, QStringLiteral("video codec"), QStringLiteral("h.265"));
    edited.SetValue(1, QStringLiteral("Bit Rate"), QStringLiteral("1200k"));
    // Aspect is read-only, so its new text changes neither the arguments nor the file.
    edited.SetValue(1, QStringLiteral("Aspect"), QStringLiteral("16:9"));
    edited.SetValue(2, QStringLiteral("Volume"), QStringLiteral("Loud"));
    arguments.clear();
    BuildProfileArguments(path, edited, arguments);
    QCOMPARE(arguments, QStringLiteral(" -c:v libx265 -b:v 1200k -aspect 4/3 -vol 512"));

    auto ini = std::make_unique<TNewInifile>(path);
    SaveProfileValues(*ini, edited);
    SaveAndFree(ini);
    // Expected changes: codec Index 1, an Index=0 inserted below the Video Size header for
    // "Original Size", and the new bit rate; the read-only Aspect and Volume stay, and CRLF breaks
    // stay because the input already had them.
    QByteArray saved = EditedProfile;
    saved.replace("Value=libx264,libx265,\r\nIndex=0", "Value=libx264,libx265,\r\nIndex=1")
            .replace("[Video Size]\r\n", "[Video Size]\r\nIndex=0\r\n")
            .replace("Caption=800k\r\nValue=800k", "Caption=1200k\r\nValue=1200k");
    QCOMPARE(fileBytes(path), saved);

    // Read again: the saved choices come back, the read-only parameters as they were.
    TProfile again;
    // Volume comes back as "Normal" because its read-only Index was never saved, although the
    // edited profile had "Loud".
    QVERIFY(ReadProfile(path, again));
    QCOMPARE(shown(again),
             QStringList({"1/Video Codec=H.265", "1/Video Size=Original Size", "1/Bit Rate=1200k",
                          "1/Aspect=4:3", "2/Volume=Normal"}));
}

VANTREL_CORE_TEST_MAIN(TestProfileLoader)
#include "tst_profileloader.moc"
