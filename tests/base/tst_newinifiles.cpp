/*
 * Tests TNewInifile, an INI store, together with the TryStrToInt and TryStrToFloat converters that
 * its typed reads follow. A store reads its file when it is constructed and writes only through
 * SaveAndFree, which also frees it. The data rows fix the lookup rules byte for byte. Lookup is
 * textual: a key matches wherever key= occurs, a [ ends a value and its section, and a [name]
 * pattern anywhere counts as a header. New keys are inserted directly under their header. init
 * gives every test a fresh temporary folder, and DefaultLocale and unlock undo locale and
 * permission changes.
 */
#include "coretestmain.h"

#include "base/newinifiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <climits>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using Write = QStringList; // section, key, value

namespace {

// A failing QVERIFY or QCOMPARE here returns only from this helper; the calling test carries on
// and then fails on the file's content.
void writeBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Returns a marker text instead of failing, so a missing file shows up as a comparison mismatch.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Puts a locale in place as QLocale() for one test and brings the previous one back.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QString &name)
        : m_previous(QLocale())
    {
        // QLocale() was read before this call, so m_previous holds the earlier default, and the
        // destructor restores it when the test function returns.
        QLocale::setDefault(QLocale(name));
    }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// An empty result means the save succeeded. Only EIniFileError is caught, so any other exception
// still fails the test.
QString errorOfSave(TNewInifile *store)
{
    try {
        SaveAndFree(store);
    } catch (const EIniFileError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestNewInifiles : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void readString_data();
    void readString();
    void writeString_data();
    void writeString();
    void readInteger_data();
    void readInteger();
    void readFloat_data();
    void readFloat();
    void readBool_data();
    void readBool();
    void typedWritesReadBack();
    void missingFileIsCreatedOnlyBySave();
    void nonAsciiBytesSurviveRoundTrip();
    void unreadableFileFailsCreate();
    void saveErrors_data();
    void saveErrors();
    void failedSaveKeepsOldFileWhole();
    void readOnlyFolderIsWrittenInPlace();

private:
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return m_dir->filePath(name);
    }

    // Replaced in init before every test; the old QTemporaryDir removes its folder and files when
    // it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNewInifiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNewInifiles::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // A marker that no row stores, so a missing key can be told apart from an empty value.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("plain") << QByteArray("[Main]\r\nVersion=3.0\r\n") << "Main"
                           << "Version"
                           << "3.0";
    QTest::newRow("missing section") << QByteArray("[Main]\r\nVersion=3.0\r\n") << "Other"
                                     << "Version" << def;
    QTest::newRow("missing key") << QByteArray("[Main]\r\nVersion=3.0\r\n") << "Main"
                                 << "Name" << def;
    QTest::newRow("empty value is not the default")
            << QByteArray("[Main]\r\nVersion=\r\n") << "Main"
            << "Version"
            << "";
    // The lookup finds 1= inside 11=eleven, one character into that line, before it reaches the
    // real 1=one line.
    QTest::newRow("key 11 above key 1 answers for 1")
            << QByteArray("[s]\r\n11=eleven\r\n1=one\r\n") << "s"
            << "1"
            << "eleven";
    QTest::newRow("ascending keys find their own line")
            << QByteArray("[s]\r\n0=zero\r\n1=one\r\n10=ten\r\n11=eleven\r\n") << "s"
            << "1"
            << "one";
    // ;k=old contains k=, so a commented-out line is matched first.
    QTest::newRow("commented-out line still counts")
            << QByteArray("[s]\r\n;k=old\r\nk=new\r\n") << "s"
            << "k"
            << "old";
    // k = v has no k= in it, so the key is not found at all.
    QTest::newRow("blank before = hides the key") << QByteArray("[s]\r\nk = v\r\n") << "s"
                                                  << "k" << def;
    QTest::newRow("blank after = stays in the value") << QByteArray("[s]\r\nk= v \r\n") << "s"
                                                      << "k"
                                                      << " v ";
    // A [ inside a value ends the value at that point.
    QTest::newRow("[ in a value ends the value") << QByteArray("[s]\r\na=x[y]\r\nb=2\r\n") << "s"
                                                 << "a"
                                                 << "x";
    // The same [ also ends the section, so b below it is outside [s].
    QTest::newRow("[ in a value ends the section") << QByteArray("[s]\r\na=x[y]\r\nb=2\r\n") << "s"
                                                   << "b" << def;
    // The [s] text inside v=[s] counts as the header, so k=fake under it answers before the real
    // [s] section.
    QTest::newRow("section pattern inside a value above the header")
            << QByteArray("[o]\r\nv=[s]\r\nk=fake\r\n[s]\r\nk=real\r\n") << "s"
            << "k"
            << "fake";
    QTest::newRow("section ends at the next header") << QByteArray("[a]\r\n[b]\r\nk=1\r\n") << "a"
                                                     << "k" << def;
    QTest::newRow("header in mid-line") << QByteArray("x[s]\r\nk=1\r\n") << "s"
                                        << "k"
                                        << "1";
    // The key may follow the header on the same line.
    QTest::newRow("key on the header line") << QByteArray("[s]k=1\r\n") << "s"
                                            << "k"
                                            << "1";
    // A hand-written note after the header ends only that line.
    QTest::newRow("note after the header")
            << QByteArray("[Main] [my note]\r\nOverwrite=0\r\n") << "Main"
            << "Overwrite"
            << "0";
    // A bracket directly after the header does not end the section, so k on the next line is still
    // found.
    QTest::newRow("bracket right after the header") << QByteArray("[s][\r\nk=1\r\n[t]\r\n") << "s"
                                                    << "k"
                                                    << "1";
    // A note after the header does not protect later lines: the [ in a=x[y] still ends the section
    // before b.
    QTest::newRow("note after the header, [ below still ends the section")
            << QByteArray("[s] [note]\r\na=x[y]\r\nb=2\r\n") << "s"
            << "b" << def;
    // ASCII names are compared without regard to case; the value keeps its own case.
    QTest::newRow("names in capitals, read in mixed case")
            << QByteArray("[MAIN]\r\nVERSION=AbC\r\n") << "Main"
            << "Version"
            << "AbC";
    // Only ASCII letters are case-folded, so these non-ASCII names must match byte for byte.
    QTest::newRow("non-ASCII letters are not folded")
            << QByteArray("[\xC3\x89t\xC3\xA9]\r\nk=1\r\n") << QStringLiteral("été") << "k" << def;
    QTest::newRow("non-ASCII names match exactly")
            << QByteArray("[\xC3\x89t\xC3\xA9]\r\nGr\xC3\xB6\xC3\x9F\x65=1\r\n")
            << QStringLiteral("Été") << QStringLiteral("Größe") << "1";
    // CR alone and LF alone each end a line, just as CRLF does.
    QTest::newRow("lone CR and lone LF break lines") << QByteArray("[s]\rk=1\nj=2\r\n") << "s"
                                                     << "k"
                                                     << "1";
    QTest::newRow("last line without break") << QByteArray("[s]\r\nk=1") << "s"
                                             << "k"
                                             << "1";
    QTest::newRow("UTF-8 value") << QByteArray("[s]\r\nk=Gr\xC3\xBC\xC3\x9F\x65\r\n") << "s"
                                 << "k" << QStringLiteral("Grüße");
}

void TestNewInifiles::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writeBytes(path(), content);
    const TNewInifile ini(path());
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
}

void TestNewInifiles::writeString_data()
{
    QTest::addColumn<QByteArray>("content"); // a null array: no file beforehand
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QByteArray>("expected");

    // Only read: a file of LF line breaks (or UTF-16) is not rewritten by a read.
    QTest::newRow("read-only store leaves the file as it is")
            << QByteArray("[s]\nk=1\rj=2") << QList<Write>() << QByteArray("[s]\nk=1\rj=2");
    // Writing the value that is already stored counts as no change, so the LF file is not
    // rewritten with CRLF breaks.
    QTest::newRow("writes that change nothing leave the file as it is")
            << QByteArray("[s]\nk=1\n") << QList<Write> {{"s", "k", "1"}}
            << QByteArray("[s]\nk=1\n");
    // The last line has no break, so one is added before the new section, and new text always uses
    // CRLF.
    QTest::newRow("new section at the end, no blank line")
            << QByteArray("[a]\r\nx=1") << QList<Write> {{"b", "k", "v"}}
            << QByteArray("[a]\r\nx=1\r\n[b]\r\nk=v\r\n");
    QTest::newRow("new file") << QByteArray() << QList<Write> {{"Main", "Version", "3.0"}}
                              << QByteArray("[Main]\r\nVersion=3.0\r\n");
    // Each new key is inserted directly under the header, so three writes in the order A, B, C
    // come out as C, B, A.
    QTest::newRow("A, B, C into a new section")
            << QByteArray("[a]\r\n")
            << QList<Write> {{"s", "A", "1"}, {"s", "B", "2"}, {"s", "C", "3"}}
            << QByteArray("[a]\r\n[s]\r\nC=3\r\nB=2\r\nA=1\r\n");
    QTest::newRow("new key directly under the header")
            << QByteArray("[s]\r\nx=1\r\n[t]\r\ny=2\r\n") << QList<Write> {{"s", "k", "v"}}
            << QByteArray("[s]\r\nk=v\r\nx=1\r\n[t]\r\ny=2\r\n");
    // Only the first b= inside [s] is replaced; the b in [t] keeps its value.
    QTest::newRow("existing key replaced in place")
            << QByteArray("[s]\r\na=1\r\nb=2\r\nc=3\r\n[t]\r\nb=7\r\n")
            << QList<Write> {{"s", "b", "9"}}
            << QByteArray("[s]\r\na=1\r\nb=9\r\nc=3\r\n[t]\r\nb=7\r\n");
    QTest::newRow("key in the second section")
            << QByteArray("[s]\r\na=1\r\n[t]\r\na=2\r\nb=3\r\n") << QList<Write> {{"t", "b", "9"}}
            << QByteArray("[s]\r\na=1\r\n[t]\r\na=2\r\nb=9\r\n");
    // The whole matched line is rewritten, so the ; before the key is lost.
    QTest::newRow("whole line replaced, text before the key too")
            << QByteArray("[s]\r\n;b=2\r\n") << QList<Write> {{"s", "b", "9"}}
            << QByteArray("[s]\r\nb=9\r\n");
    // A name that matches is spelled in the file as the caller wrote it, and an empty value still
    // writes the line.
    QTest::newRow("names as the caller spells them")
            << QByteArray("[Main]\r\nKey=1\r\n")
            << QList<Write> {{"MAIN", "KEY", "2"}, {"New", "One", ""}}
            << QByteArray("[Main]\r\nKEY=2\r\n[New]\r\nOne=\r\n");
    // The write finds 1= inside 11=a first and replaces that line, so the original 1=b stays below
    // it.
    QTest::newRow("writing key 1 hits the line of key 11")
            << QByteArray("[s]\r\n11=a\r\n1=b\r\n") << QList<Write> {{"s", "1", "c"}}
            << QByteArray("[s]\r\n1=c\r\n1=b\r\n");
    // The [s] inside v=[s] acts as the header, and that section ends at the real [s] line without
    // a k=, so k=2 is inserted after v=[s].
    QTest::newRow("section pattern inside a value takes the key")
            << QByteArray("[o]\r\nv=[s]\r\n[s]\r\nk=1\r\n") << QList<Write> {{"s", "k", "2"}}
            << QByteArray("[o]\r\nv=[s]\r\nk=2\r\n[s]\r\nk=1\r\n");
    // Written over in place: the file does not grow by the section's keys at every save.
    QTest::newRow("note after the header")
            << QByteArray("[Main] [my note]\r\nOverwrite=0\r\nVersion=3.0\r\n")
            << QList<Write> {{"Main", "Overwrite", "1"}, {"Main", "Version", "3.0"}}
            << QByteArray("[Main] [my note]\r\nOverwrite=1\r\nVersion=3.0\r\n");
    // Unlike ;b=2 above, text before the key on a header line is kept, so the header survives the
    // rewrite.
    QTest::newRow("key on the header line keeps the header")
            << QByteArray("[s]k=1\r\nx=2\r\n") << QList<Write> {{"s", "k", "5"}}
            << QByteArray("[s]k=5\r\nx=2\r\n");
    // Without splitting the written value, the key below would be looked up one line too far
    // down and another line (or none) would be replaced.
    QTest::newRow("line break in a value") << QByteArray("[s]\r\na=1\r\nb=2\r\nc=3\r\n")
                                           << QList<Write> {{"s", "a", "x\ny"}, {"s", "b", "9"}}
                                           << QByteArray("[s]\r\na=x\r\ny\r\nb=9\r\nc=3\r\n");
    // Names and values are written as UTF-8.
    QTest::newRow("non-ASCII names and value as UTF-8")
            << QByteArray()
            << QList<Write> {{QStringLiteral("Größe"), QStringLiteral("Maß"), QStringLiteral("ä")}}
            << QByteArray("[Gr\xC3\xB6\xC3\x9F\x65]\r\nMa\xC3\x9F=\xC3\xA4\r\n");
}

void TestNewInifiles::writeString()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<Write>, writes);
    QFETCH(QByteArray, expected);

    // A null array means no file exists beforehand; an empty, non-null array would create an empty
    // file.
    if (!content.isNull())
        writeBytes(path(), content);
    // SaveAndFree writes the file and frees the store, so the pointer is not used after it.
    auto *ini = new TNewInifile(path());
    for (const Write &write : writes)
        ini->WriteString(write.at(0), write.at(1), write.at(2));
    SaveAndFree(ini);
    QCOMPARE(readBytes(path()), expected);
}

void TestNewInifiles::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << "42" << true << 42;
    // Leading blanks are accepted, while trailing blanks are rejected in the row further down.
    QTest::newRow("leading blanks") << "  42" << true << 42;
    QTest::newRow("signs") << "-17" << true << -17;
    QTest::newRow("plus") << "+5" << true << 5;
    // $, X and 0x all introduce hexadecimal digits: $1F and 0x1f both give 31.
    QTest::newRow("$ hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0x1f" << true << 31;
    QTest::newRow("negative hex") << " -$10" << true << -16;
    QTest::newRow("largest") << "2147483647" << true << INT_MAX;
    QTest::newRow("smallest") << "-2147483648" << true << INT_MIN;
    // -0x80000000 gives INT_MIN while unsigned $80000000 is out of range, so the sign is applied
    // before the range check.
    QTest::newRow("smallest in hex") << "-0x80000000" << true << INT_MIN;
    QTest::newRow("one above") << "2147483648" << false << 0;
    QTest::newRow("one below") << "-2147483649" << false << 0;
    QTest::newRow("hex above") << "$80000000" << false << 0;
    QTest::newRow("far above") << "99999999999999999999999" << false << 0;
    QTest::newRow("trailing blank") << "42 " << false << 0;
    QTest::newRow("trailing letters") << "42px" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "  " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("prefix only") << "0x" << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    // Hex digits without one of the prefixes are rejected.
    QTest::newRow("hex digit without prefix") << "1F" << false << 0;
    // Only ASCII digits are accepted.
    QTest::newRow("non-ASCII digit") << QStringLiteral("٣") << false << 0;
}

void TestNewInifiles::readInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, expected);

    // The starting value 12345 shows that a failed conversion leaves the output unchanged.
    int value = 12345;
    QCOMPARE(TryStrToInt(text, value), converts);
    QCOMPARE(value, converts ? expected : 12345);

    // The same text is then read back through a file, so ReadInteger must follow TryStrToInt and
    // fall back to -7 where conversion fails.
    auto *writer = new TNewInifile(path());
    writer->WriteString(QStringLiteral("n"), QStringLiteral("v"), text);
    SaveAndFree(writer);
    const TNewInifile ini(path());
    QCOMPARE(ini.ReadInteger(QStringLiteral("n"), QStringLiteral("v"), -7),
             converts ? expected : -7);
    QCOMPARE(ini.ReadInteger(QStringLiteral("n"), QStringLiteral("missing"), -7), -7);
}

void TestNewInifiles::readFloat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<double>("expected");

    QTest::newRow("point") << "C"
                           << "12.5" << true << 12.5;
    QTest::newRow("comma in a point locale") << "C"
                                             << "12,5" << false << 0.0;
    // Group separators are not accepted, so 1,000 fails under the C locale and 1.000 fails under
    // de_DE.
    QTest::newRow("group separator in a point locale") << "C"
                                                       << "1,000" << false << 0.0;
    QTest::newRow("comma") << "de_DE"
                           << "12,5" << true << 12.5;
    QTest::newRow("point in a comma locale") << "de_DE"
                                             << "12.5" << false << 0.0;
    QTest::newRow("group separator in a comma locale") << "de_DE"
                                                       << "1.000" << false << 0.0;
    // The decimal separator follows the default locale, and exponents are still accepted with a
    // comma.
    QTest::newRow("comma with exponent") << "de_DE"
                                         << "-1,5e3" << true << -1500.0;
    QTest::newRow("blanks around") << "C"
                                   << "  1.5  " << true << 1.5;
    QTest::newRow("sign and exponent") << "C"
                                       << "-1.5E-2" << true << -0.015;
    QTest::newRow("plus exponent") << "C"
                                   << "+2e+1" << true << 20.0;
    QTest::newRow("no integer part") << "C"
                                     << ".5" << true << 0.5;
    QTest::newRow("no fraction digits") << "C"
                                        << "5." << true << 5.0;
    QTest::newRow("whole number") << "C"
                                  << "7" << true << 7.0;
    QTest::newRow("empty") << "C"
                           << "" << false << 0.0;
    QTest::newRow("separator only") << "C"
                                    << "." << false << 0.0;
    QTest::newRow("exponent without digits") << "C"
                                             << "1e" << false << 0.0;
    QTest::newRow("blank inside") << "C"
                                  << "1 .5" << false << 0.0;
    QTest::newRow("trailing letter") << "C"
                                     << "1.5x" << false << 0.0;
    QTest::newRow("word") << "C"
                          << "abc" << false << 0.0;
    // Words such as inf and nan are rejected even though they can stand for doubles.
    QTest::newRow("infinity") << "C"
                              << "inf" << false << 0.0;
    QTest::newRow("not a number") << "C"
                                  << "nan" << false << 0.0;
    // A value beyond the double range fails instead of giving infinity.
    QTest::newRow("beyond double") << "C"
                                   << "1e999" << false << 0.0;
    QTest::newRow("hex") << "C"
                         << "0x10" << false << 0.0;
}

void TestNewInifiles::readFloat()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(double, expected);

    // inPlace lives until the function returns, so both TryStrToFloat and the file read below run
    // under the row's locale.
    const DefaultLocale inPlace(locale);
    // The starting value shows that a failed conversion leaves the output unchanged.
    double value = 99.25;
    QCOMPARE(TryStrToFloat(text, value), converts);
    QCOMPARE(value, converts ? expected : 99.25);

    auto *writer = new TNewInifile(path());
    writer->WriteString(QStringLiteral("f"), QStringLiteral("v"), text);
    SaveAndFree(writer);
    const TNewInifile ini(path());
    QCOMPARE(ini.ReadFloat(QStringLiteral("f"), QStringLiteral("v"), -0.5),
             converts ? expected : -0.5);
    // The default comes back exactly, not through a text of 15 digits.
    const double third = 1.0 / 3.0;
    // One third has no exact short decimal form, so an exact match shows that the default is
    // returned directly.
    QCOMPARE(ini.ReadFloat(QStringLiteral("f"), QStringLiteral("missing"), third), third);
}

void TestNewInifiles::readBool_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: the default

    QTest::newRow("one") << "C"
                         << "1" << 1;
    QTest::newRow("zero") << "C"
                          << "0" << 0;
    QTest::newRow("zero with a point") << "C"
                                       << "0.0" << 0;
    QTest::newRow("zero with a comma, comma locale") << "de_DE"
                                                     << "0,0" << 0;
    // 0,0 is not a number under C, so the default is returned instead of true.
    QTest::newRow("zero with a comma, point locale") << "C"
                                                     << "0,0" << -1;
    // Any non-zero number is true, including -1 and 0.5.
    QTest::newRow("minus one") << "C"
                               << "-1" << 1;
    QTest::newRow("fraction") << "C"
                              << "0.5" << 1;
    // Numbers may have blanks around them, but words may not, as the blank before true shows.
    QTest::newRow("number with blanks") << "C"
                                        << " 0 " << 0;
    QTest::newRow("TRUE") << "C"
                          << "TRUE" << 1;
    QTest::newRow("True") << "C"
                          << "True" << 1;
    QTest::newRow("false") << "C"
                           << "false" << 0;
    QTest::newRow("FaLsE") << "C"
                           << "FaLsE" << 0;
    QTest::newRow("blank before true") << "C"
                                       << " true" << -1;
    // Only true and false, in any ASCII case, are accepted as words.
    QTest::newRow("other word") << "C"
                                << "yes" << -1;
    QTest::newRow("empty") << "C"
                           << "" << -1;
    // Unicode case folding would take the long s for an s.
    QTest::newRow("long s") << "C" << QStringLiteral("falſe") << -1;
}

void TestNewInifiles::readBool()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, expected);

    const DefaultLocale inPlace(locale);
    auto *writer = new TNewInifile(path());
    writer->WriteString(QStringLiteral("b"), QStringLiteral("v"), text);
    SaveAndFree(writer);
    const TNewInifile ini(path());
    // Each row is read with both defaults, so a fallback can be told from a real result.
    for (const bool def : {false, true}) {
        QCOMPARE(ini.ReadBool(QStringLiteral("b"), QStringLiteral("v"), def),
                 expected == -1 ? def : expected == 1);
        QCOMPARE(ini.ReadBool(QStringLiteral("b"), QStringLiteral("missing"), def), def);
    }
}

void TestNewInifiles::typedWritesReadBack()
{
    auto *writer = new TNewInifile(path());
    writer->WriteInteger(QStringLiteral("t"), QStringLiteral("neg"), -42);
    writer->WriteInteger(QStringLiteral("t"), QStringLiteral("zero"), 0);
    writer->WriteInteger(QStringLiteral("t"), QStringLiteral("min"), INT_MIN);
    writer->WriteBool(QStringLiteral("t"), QStringLiteral("yes"), true);
    writer->WriteBool(QStringLiteral("t"), QStringLiteral("no"), false);
    SaveAndFree(writer);
    // The five writes go into a new [t] section and come out in reverse order because each one is
    // inserted under the header.
    QCOMPARE(readBytes(path()),
             QByteArray("[t]\r\nno=0\r\nyes=1\r\nmin=-2147483648\r\nzero=0\r\nneg=-42\r\n"));

    const TNewInifile ini(path());
    QCOMPARE(ini.ReadInteger(QStringLiteral("t"), QStringLiteral("neg"), 1), -42);
    QCOMPARE(ini.ReadInteger(QStringLiteral("t"), QStringLiteral("min"), 1), INT_MIN);
    QCOMPARE(ini.ReadBool(QStringLiteral("t"), QStringLiteral("yes"), false), true);
    QCOMPARE(ini.ReadBool(QStringLiteral("t"), QStringLiteral("no"), true), false);
}

void TestNewInifiles::missingFileIsCreatedOnlyBySave()
{
    const QString file = path(QStringLiteral("new.ini"));
    auto *ini = new TNewInifile(file);
    QCOMPARE(ini->FileName(), file);
    QCOMPARE(
            ini->ReadString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("d")),
            QStringLiteral("d"));
    // Reading a missing file returns the defaults and does not create the file.
    QVERIFY(!QFile::exists(file));
    SaveAndFree(ini);
    QVERIFY(QFile::exists(file));
    // A save with nothing written still creates the file, with zero bytes.
    QCOMPARE(QFileInfo(file).size(), 0);

    // Nothing to do, nothing to throw.
    SaveAndFree(static_cast<TNewInifile *>(nullptr));
    // An empty holder is accepted as well as a null raw pointer.
    std::unique_ptr<TNewInifile> none;
    SaveAndFree(none);
}

void TestNewInifiles::nonAsciiBytesSurviveRoundTrip()
{
    // A byte order mark, Latin-1 (not UTF-8), UTF-8, a truncated UTF-8 sequence, an encoded
    // surrogate and every other byte value apart from the line breaks and the "[" that would end
    // the section.
    QByteArray every;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n' && byte != '[')
            every.append(char(byte));
    }
    // The values sit in one [s] section behind a byte order mark, so the header is found even when
    // it is not at the start of the file.
    const QByteArray original = QByteArray("\xEF\xBB\xBF[s]\r\nlatin=caf\xE9\r\n")
            + "utf=Gr\xC3\xBC\xC3\x9F\x65\r\ncut=\xE2\x82\r\nsurrogate=\xED\xA0\x80\r\n"
            + "every=" + every + "\r\n";
    writeBytes(path(), original);

    auto *ini = new TNewInifile(path());
    QCOMPARE(ini->ReadString(QStringLiteral("s"), QStringLiteral("utf"), QString()),
             QStringLiteral("Grüße"));
    // Values read and written back, under their own keys and under new ones.
    for (const char *key : {"latin", "utf", "cut", "surrogate", "every"}) {
        const QString name = QString::fromLatin1(key);
        const QString value = ini->ReadString(QStringLiteral("s"), name, QString());
        ini->WriteString(QStringLiteral("s"), name, value);
        ini->WriteString(QStringLiteral("copy"), name, value);
    }
    SaveAndFree(ini);

    // The copy keys appear in reverse of the loop order because each new key is inserted under the
    // header, and every value keeps its exact bytes.
    const QByteArray copies = QByteArray("[copy]\r\nevery=") + every
            + "\r\nsurrogate=\xED\xA0\x80\r\ncut=\xE2\x82\r\nutf=Gr\xC3\xBC\xC3\x9F\x65\r\n"
            + "latin=caf\xE9\r\n";
    QCOMPARE(readBytes(path()), original + copies);
}

void TestNewInifiles::unreadableFileFailsCreate()
{
    QString file = path(QStringLiteral("locked.ini"));
    writeBytes(file, "[Main]\r\n");
    // Clearing every permission makes the file unreadable for a normal user; the open below
    // detects when that does not hold.
    QFile::setPermissions(file, QFileDevice::Permissions());
    if (QFile(file).open(QIODevice::ReadOnly)) {
        // Permissions do not stop root; a write-only kernel setting does.
        file = QStringLiteral("/proc/sys/vm/drop_caches");
        if (!QFile::exists(file) || QFile(file).open(QIODevice::ReadOnly))
            QSKIP("No file here that exists and cannot be read");
    }

    QString message;
    try {
        // The constructor reads the file, so the error is thrown here, before any read or save.
        TNewInifile ini(file);
    } catch (const EIniFileError &error) {
        message = error.message();
        // what() gives the same text as message, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // The message names the path and the system's reason for the failure.
    QCOMPARE(message, QStringLiteral("Cannot open file \"%1\". Permission denied").arg(file));
}

void TestNewInifiles::saveErrors_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("reason");

    // The reasons are the system's error texts, compared word for word after the path.
    QTest::newRow("parent is a file") << "plain/Preferences.ini"
                                      << "Not a directory";
    QTest::newRow("parent is missing") << "missing/Preferences.ini"
                                       << "No such file or directory";
    QTest::newRow("target is a folder") << "folder"
                                        << "Filename refers to a directory";
}

void TestNewInifiles::saveErrors()
{
    QFETCH(QString, relative);
    QFETCH(QString, reason);

    // Creates both a plain file and a folder, so each row finds the parent or target it needs.
    writeBytes(path(QStringLiteral("plain")), "keep\r\n");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString file = path(relative);

    auto *ini = new TNewInifile(file);
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("3.0"));
    // The save reports the target path and the system reason through EIniFileError.
    QCOMPARE(errorOfSave(ini), QStringLiteral("Cannot create file \"%1\". %2").arg(file, reason));

    // The holder form gives the store up also when the write fails.
    std::unique_ptr<TNewInifile> held = std::make_unique<TNewInifile>(file);
    QVERIFY_THROWS_EXCEPTION(EIniFileError, SaveAndFree(held));
    // The holder is emptied even though SaveAndFree threw.
    QVERIFY(!held);

    // A failed save must leave plain unchanged.
    QCOMPARE(readBytes(path(QStringLiteral("plain"))), QByteArray("keep\r\n"));
    // Hidden names are listed too, so any leftover file, even one whose name starts with a dot,
    // would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("folder"), QStringLiteral("plain")}));
}

void TestNewInifiles::failedSaveKeepsOldFileWhole()
{
#ifdef Q_OS_UNIX
    // A file size limit fails the write part-way, as a full disk does, also for root.
    const QString file = path();
    const QByteArray old("[Main]\r\nVersion=2.0\r\n");
    writeBytes(file, old);
    auto *ini = new TNewInifile(file);
    // 8192 characters is far more than the 1024-byte limit set below, so the write fails part-way
    // through.
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Long"), QString(8192, u'x'));

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of killing the
    // test process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    QString message;
    // If the limit cannot be lowered, the store is freed without saving, message stays empty and
    // the first comparison below does not match.
    if (setrlimit(RLIMIT_FSIZE, &small) == 0) {
        message = errorOfSave(ini);
        // The limit is restored straight after the save, so later writes in the test are not cut
        // short.
        setrlimit(RLIMIT_FSIZE, &saved);
    } else {
        delete ini;
    }
    signal(SIGXFSZ, previousHandler);

    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". File too large").arg(file));
    // The old content is intact, and no other file is left in the folder.
    QCOMPARE(readBytes(file), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("test.ini")}));
#else
    QSKIP("Needs a file size limit");
#endif
}

#ifdef Q_OS_UNIX
namespace {

// Makes `path` refuse changes: by its permissions, or, for root, by the immutable attribute.
bool lock(const QString &path, bool folder)
{
    // The owner keeps read access, plus execute for a folder so the file inside can still be
    // reached, but loses write access.
    QFile::setPermissions(
            path, folder ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
    // Permissions are enough for a normal user. Root ignores them, so root needs the immutable
    // attribute, and lock returns false if chattr fails.
    if (::geteuid() != 0)
        return true;
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

void unlock(const QString &path)
{
    // The attribute is cleared first, because an immutable entry also refuses permission changes.
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
#endif

void TestNewInifiles::readOnlyFolderIsWrittenInPlace()
{
#ifdef Q_OS_UNIX
    const QString folder = path(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Preferences.ini");
    writeBytes(file, "[Main]\r\nVersion=2.0\r\n");
    // If the folder cannot be locked, whatever was set is undone and the test is skipped.
    if (!lock(folder, true)) {
        unlock(folder);
        QSKIP("chattr +i is not available here");
    }
    auto *ini = new TNewInifile(file);
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("3.0"));
    // With the folder locked, no new file can be created next to Preferences.ini, yet the save
    // succeeds, so the store must write into the existing file.
    const QString message = errorOfSave(ini);
    const QByteArray inPlace = readBytes(file);

    // A file that cannot be written either is still an error, and stays as it was.
    const bool fileLocked = lock(file, false);
    // The file is locked too at this point, so this save can neither create a file nor write into
    // the existing one.
    ini = new TNewInifile(file);
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("4.0"));
    const QString lockedMessage = errorOfSave(ini);
    const QByteArray unchanged = readBytes(file);
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Everything is unlocked before any comparison, since a failing QCOMPARE returns at once and
    // would leave entries that QTemporaryDir cannot remove.
    unlock(file);
    unlock(folder);

    QCOMPARE(message, QString());
    QCOMPARE(inPlace, QByteArray("[Main]\r\nVersion=3.0\r\n"));
    QVERIFY(fileLocked);
    // Only the start of the message is checked, because the system reason differs between the
    // permission and the immutable-attribute cases.
    QVERIFY(lockedMessage.startsWith(QStringLiteral("Cannot create file \"%1\".").arg(file)));
    QCOMPARE(unchanged, inPlace);
    // Neither save left any other file in the locked folder.
    QCOMPARE(entries, QStringList {QStringLiteral("Preferences.ini")});
#else
    QSKIP("Needs Unix permissions");
#endif
}

VANTREL_CORE_TEST_MAIN(TestNewInifiles)
#include "tst_newinifiles.moc"
