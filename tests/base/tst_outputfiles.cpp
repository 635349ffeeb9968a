/*
 * Tests the helpers that name, recognise, fit and commit temporary output files, against real
 * files in a QTemporaryDir. TemporaryOutputPath puts a mark, a run token and, where needed, a
 * counter before the output's last extension, and IsTemporaryOutputName tells such names from a
 * user's. A conversion writes the temporary first. CommitOutput then puts its content at the
 * output's name, or refuses and leaves the temporary for DiscardOutput. TRunOutputNames records
 * which paths a run already uses.
 */
#include "coretestmain.h"

#include "base/outputfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace {

// Succeeds only when the file opens and every byte is written, so a short write also fails the
// check.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the marker "(missing)" rather than empty content, so a failed
    // comparison shows that the file is absent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestOutputFiles : public QObject
{
    Q_OBJECT
private slots:
    void temporaryName_data();
    void temporaryName();
    void temporaryNameNeverReusesAFile();
    void temporaryNamesOnly_data();
    void temporaryNamesOnly();
    void temporaryNameFitsWhereTheOutputFits_data();
    void temporaryNameFitsWhereTheOutputFits();
    void runNames();
    void commit_data();
    void commit();
};

void TestOutputFiles::temporaryName_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");

    // The mark and token go before the last extension only. A name without an extension gets them
    // at its end.
    QTest::newRow("extension kept last") << "/o/clip.mp4"
                                         << "/o/clip.unfinished-k3x9q2.mp4";
    QTest::newRow("dots in the name") << "/o/a.b.webm"
                                      << "/o/a.b.unfinished-k3x9q2.webm";
    QTest::newRow("no extension") << "/o/clip"
                                  << "/o/clip.unfinished-k3x9q2";
}

void TestOutputFiles::temporaryName()
{
    QFETCH(QString, output);
    QFETCH(QString, expected);
    // A fixed token makes the expected path exact. NewRunToken would differ on each run.
    const QString temporary = TemporaryOutputPath(output, QStringLiteral("k3x9q2"));
    QCOMPARE(temporary, expected);
    QVERIFY(IsTemporaryOutputName(QFileInfo(temporary).fileName()));
    QVERIFY(!IsTemporaryOutputName(QFileInfo(output).fileName()));
    // The mark alone, with no token, does not make a temporary name.
    QVERIFY(!IsTemporaryOutputName(QStringLiteral("holiday.unfinished.mp4")));
}

void TestOutputFiles::temporaryNameNeverReusesAFile()
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("clip.mp4"));
    // A leftover of a crashed program, under this very token and its first counter.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("clip.unfinished-abc123.mp4")), "left"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("clip.unfinished-abc123-2.mp4")), "left"));
    // The token and its "-2" are both taken, so the path moves on to "-3" rather than reuse a
    // leftover file.
    const QString temporary = TemporaryOutputPath(output, QStringLiteral("abc123"));
    QCOMPARE(temporary, dir.filePath(QStringLiteral("clip.unfinished-abc123-3.mp4")));
    QVERIFY(IsTemporaryOutputName(QFileInfo(temporary).fileName()));

    // Two runs get different tokens, each of the shape the temporary names are known by.
    QVERIFY(NewRunToken() != NewRunToken());
    // Many tokens are drawn, so a token of the wrong shape is likely to show up if one can be
    // made.
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("clip.unfinished-%1.mp4").arg(NewRunToken());
        QVERIFY2(IsTemporaryOutputName(name), qPrintable(name));
    }
}

void TestOutputFiles::temporaryNamesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");

    QTest::newRow("made by a run") << "clip.unfinished-k3j9q2.mp4" << true;
    QTest::newRow("with a counter") << "clip.unfinished-k3j9q2-2.mp4" << true;
    QTest::newRow("no extension") << "clip.unfinished-0a0000" << true;
    // Going by these rows, a name is temporary only with a six-character token of lowercase
    // letters mixed with digits. A "-N" counter may follow the token, and at most one extension
    // may come after it.
    QTest::newRow("a user's draft") << "Holiday.unfinished-draft.avi" << false;
    QTest::newRow("a six-letter word") << "Holiday.unfinished-drafts.avi" << false;
    QTest::newRow("a date") << "Holiday.unfinished-202401.avi" << false;
    QTest::newRow("capitals") << "clip.unfinished-K3J9Q2.mp4" << false;
    QTest::newRow("seven characters") << "clip.unfinished-k3j9q2x.mp4" << false;
    QTest::newRow("a further extension") << "clip.unfinished-k3j9q2.mp4.txt" << false;
    QTest::newRow("no token") << "holiday.unfinished.mp4" << false;
}

void TestOutputFiles::temporaryNamesOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QCOMPARE(IsTemporaryOutputName(name), temporary);
}

void TestOutputFiles::temporaryNameFitsWhereTheOutputFits_data()
{
    QTest::addColumn<QString>("base");
    // Each output name fits in 255 bytes with its ".mp4"; its mark and token would not.
    QTest::newRow("240 single-byte characters") << QString(240, QLatin1Char('a'));
    // 125 two-byte characters give 250 bytes, 254 with ".mp4".
    QTest::newRow("two bytes each") << QString(125, QChar(0x00e9));
    // 83 three-byte characters give 249 bytes, 253 with ".mp4".
    QTest::newRow("three bytes each") << QString(83, QChar(0x4e2d));
    // 62 four-byte characters give 248 bytes. Each is a surrogate pair in UTF-16, and the cut must
    // not split a pair.
    QTest::newRow("four bytes each, pairs of UTF-16 units")
            << QString::fromUcs4(std::u32string(62, U'\U0001F600').c_str(), 62);
    // 1 + 124×2 = 249 bytes, so a byte limit can land inside a two-byte character.
    QTest::newRow("an odd byte count left at the cut")
            << QStringLiteral("b") + QString(124, QChar(0x00e9));
}

void TestOutputFiles::temporaryNameFitsWhereTheOutputFits()
{
    QFETCH(QString, base);
    QTemporaryDir dir;
    const QString output = dir.filePath(base + QStringLiteral(".mp4"));
    // Checks that the test data itself fits, so a failure below is the helper's doing.
    QVERIFY(QFile::encodeName(QFileInfo(output).fileName()).size() <= 255);
    QVERIFY2(writeFile(output, "fits"), "the output name itself fits");
    QVERIFY(QFile::remove(output));

    const QString temporary = TemporaryOutputPath(output, QStringLiteral("k3x9ab"));
    const QString name = QFileInfo(temporary).fileName();
    QVERIFY2(QFile::encodeName(name).size() <= 255, qPrintable(name));
    QCOMPARE(QFileInfo(temporary).path(), dir.path());
    QVERIFY(name.endsWith(QLatin1String(".unfinished-k3x9ab.mp4")));
    QVERIFY(IsTemporaryOutputName(name));
    // Cut at a character's end: the name reads back as written.
    QCOMPARE(QFile::decodeName(QFile::encodeName(name)), name);
    // The shortened stem is a prefix of the base: only its end is cut away.
    QVERIFY(base.startsWith(name.left(name.indexOf(QLatin1String(".unfinished-")))));
    QVERIFY2(writeFile(temporary, "temporary"), qPrintable(temporary));

    // The counter that keeps a leftover from reuse has to fit as well.
    const QString next = TemporaryOutputPath(output, QStringLiteral("k3x9ab"));
    QVERIFY(next != temporary);
    QVERIFY(QFile::encodeName(QFileInfo(next).fileName()).size() <= 255);
    QVERIFY(QFileInfo(next).fileName().endsWith(QLatin1String(".unfinished-k3x9ab-2.mp4")));
    QVERIFY2(writeFile(next, "temporary"), qPrintable(next));
}

void TestOutputFiles::runNames()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.mp4"));
    QVERIFY(writeFile(input, "input"));
    // Seeded with the inputs, so an output can never take an input's path.
    TRunOutputNames names({input});
    // The input under another spelling is still the input.
    QVERIFY(names.Taken(dir.path() + QStringLiteral("/./sub/../in.mp4")));
    QVERIFY(!names.Taken(dir.filePath(QStringLiteral("out.mp4"))));
    names.Add(dir.filePath(QStringLiteral("out.mp4")));
    QVERIFY(names.Taken(dir.filePath(QStringLiteral("out.mp4"))));
    // A path differing only in case is not taken.
    QVERIFY(!names.Taken(dir.filePath(QStringLiteral("Out.mp4"))));
}

void TestOutputFiles::commit_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("committed");

    // The commit succeeds unless the output exists and replacing is not allowed.
    QTest::newRow("free name") << false << false << true;
    QTest::newRow("free name, replace allowed") << false << true << true;
    QTest::newRow("existing file replaced") << true << true << true;
    QTest::newRow("existing file kept") << true << false << false;
}

void TestOutputFiles::commit()
{
    QFETCH(bool, existing);
    QFETCH(bool, replace);
    QFETCH(bool, committed);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("clip.mp4"));
    const QString temporary = TemporaryOutputPath(output, NewRunToken());
    QVERIFY(writeFile(temporary, "new"));
    if (existing)
        QVERIFY(writeFile(output, "old"));

    QString error;
    QCOMPARE(CommitOutput(temporary, output, replace, error), committed);
    if (committed) {
        QVERIFY(error.isEmpty());
        QCOMPARE(readFile(output), QByteArray("new"));
        QVERIFY(!QFile::exists(temporary));
    } else {
        // On refusal the error names the output, the old content stays, and the temporary is left
        // for the caller to discard.
        QVERIFY(error.contains(output));
        QCOMPARE(readFile(output), QByteArray("old"));
        DiscardOutput(temporary);
        QVERIFY(!QFile::exists(temporary));
    }
    // Either way only the output remains: no temporary is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"clip.mp4"});
}

VANTREL_CORE_TEST_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
