/*
 * Checks how profile files and conversion tasks turn into encoder argument text. Each profile row
 * is written to a temporary file built by profile(), while gridsShowing() stands in for what the
 * user's grids hold. BuildProfileArguments appends to the caller's string, and each result is
 * compared exactly, then split with SplitCommandLine to prove that quoting keeps every value whole
 * and the output last. BuildTaskCommandLine is checked for where it puts the seek and length under
 * a decimal-comma locale, and FitFilter for its shape. Further cases cover an immutable profile
 * file and a missing one.
 */
#include "coretestmain.h"

#include "base/newinifiles.h"

#include "base/commandline.h"
#include "conversion/argumentbuilder.h"
#include "profiles/profile.h"
#include "tasks/task.h"
#include "testtasks.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One parameter section: its name and its key lines.
using Section = QPair<QByteArray, QByteArray>;

// A profile with the sections' names numbered in the given order.
QByteArray profile(const QList<Section> &sections)
{
    // Para holds the section count and the keys 0..n-1 name the sections in order. For example,
    // two sections A and B give "Para=2\n0=A\n1=B\n", and their bodies follow, so each body must
    // end with a newline.
    QByteArray main = "[Main]\nType=mp4\nPara=" + QByteArray::number(sections.size()) + '\n';
    QByteArray body;
    for (int i = 0; i < sections.size(); ++i) {
        main += QByteArray::number(i) + '=' + sections.at(i).first + '\n';
        body += '[' + sections.at(i).first + "]\n" + sections.at(i).second;
    }
    return main + body;
}

// What the grids show: "<grid>/<name>=<text>" entries; a name a grid does not hold shows
// nothing.
TProfile gridsShowing(const QStringList &entries)
{
    TProfile shown;
    for (const QString &entry : entries) {
        // For "3/Crf=20" the slash is at 1 and the equals sign at 5, so the grid is 3, the name is
        // mid(2, 3) = "Crf" and the text is "20".
        const int slash = entry.indexOf(QLatin1Char('/'));
        const int equals = entry.indexOf(QLatin1Char('='));
        shown.SetValue(entry.left(slash).toInt(), entry.mid(slash + 1, equals - slash - 1),
                       entry.mid(equals + 1));
    }
    return shown;
}

// Caption and Value are parallel comma-ended lists: a grid shows a caption, and the builder passes
// the value at the same position. Sort picks the grid, with 1 as video, 2 as audio and 3 as
// advanced, as the rows below use them.
const QByteArray BitRate = "Sort=1\ncmd=-b:v\nList=1\nCaption=Auto,500 kbps,1000 kbps,\n"
                           "Value=,500k,1000k,\nIndex=0\n";
const QByteArray VideoSize = "Sort=1\ncmd=-s\nList=1\nCaption=Original Size,640x480,Custom Size,\n"
                             "Value=,640x480,,\nIndex=0\n";
// In C++ "\\" is one backslash, so the value list is empty for No and a lone backslash for Yes.
const QByteArray DisableAudio = "Sort=2\ncmd=-an\nList=1\nCaption=No,Yes,\nValue=,\\,\nIndex=0\n";
// List=0 makes this a plain parameter, and with ReadOnly=0 its grid text is used as typed.
const QByteArray Crf = "Sort=3\nReadOnly=0\ncmd=-crf\nList=0\nCaption=23\nValue=23\n";

// secondsCode converts the file start, while the clip start text is kept exactly as given, because
// BuildTaskCommandLine copies it after -ss.
TTask task(double fileStart, double duration, const QString &clipStartTime, double clipDuration)
{
    TTask record = clipTask(QStringLiteral("/v/in put.avi"), duration, 0, clipDuration);
    record.fileStartTime = secondsCode(fileStart);
    record.clipStartTime = clipStartTime;
    return record;
}

} // namespace

// Needed so a QTest data column can hold TTask values.
Q_DECLARE_METATYPE(TTask)

class TestArgumentBuilder : public QObject
{
    Q_OBJECT
private slots:
    void profileArguments_data();
    void profileArguments();
    void fitFilterIsOneArgument();
    void unwritableProfileStillGivesItsArguments();
    void missingProfileAddsNothing();
    void taskCommandLine_data();
    void taskCommandLine();
    void pathsStayWholeArguments();
};

void TestArgumentBuilder::profileArguments_data()
{
    QTest::addColumn<QByteArray>("profileText");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("expected");

    // "1000 KBPS" matches the caption "1000 kbps" without regard to case, at position 2, which
    // gives "1000k". Each added argument starts with a space, hence the leading blank in every
    // expected string.
    QTest::newRow("caption in other letter case gives its value")
            << profile({{"Bit Rate", BitRate}}) << QStringList {"1/Bit Rate=1000 KBPS"}
            << " -b:v 1000k";
    QTest::newRow("text not among the captions passes unchanged")
            << profile({{"Video Size", VideoSize}}) << QStringList {"1/Video Size=800x600"}
            << " -s 800x600";
    QTest::newRow("caption with an empty value adds nothing")
            << profile({{"Video Size", VideoSize}}) << QStringList {"1/Video Size=Original Size"}
            << "";
    QTest::newRow("first matching caption wins")
            << profile({{"Mode", "Sort=1\ncmd=-m\nCaption=Fast,fast,\nValue=1,2,\n"}})
            << QStringList {"1/Mode=fast"} << " -m 1";
    QTest::newRow("missing List key is a list")
            << profile({{"Mode", "Sort=1\ncmd=-m\nCaption=A,B,\nValue=1,2,\n"}})
            << QStringList {"1/Mode=B"} << " -m 2";
    // Output follows the profile's numbering, not the grid. A switch given alone keeps its
    // trailing space, which is why " -an " followed by " -b:v 500k" shows two spaces.
    QTest::newRow("backslash value gives the switch alone")
            << profile({{"Disable Audio", DisableAudio}, {"Bit Rate", BitRate}})
            << QStringList {"2/Disable Audio=Yes", "1/Bit Rate=500 kbps"} << " -an  -b:v 500k";
    QTest::newRow("backslash from a read-only plain parameter")
            << profile({{"Disable Video", "Sort=1\nReadOnly=1\ncmd=-vn\nList=0\nValue=\\\n"}})
            << QStringList {"1/Disable Video=Yes"} << " -vn ";
    QTest::newRow("value without a switch adds nothing")
            << profile({{"Bit Rate", "Sort=1\ncmd=\nList=1\nCaption=A,\nValue=500k,\n"}})
            << QStringList {"1/Bit Rate=A"} << "";
    QTest::newRow("switch with an empty grid cell adds nothing")
            << profile({{"Crf", Crf}}) << QStringList {"3/Crf="} << "";
    QTest::newRow("editable plain parameter gives the grid text")
            << profile({{"Crf", Crf}}) << QStringList {"3/Crf=28"} << " -crf 28";
    QTest::newRow("read-only plain parameter gives the profile value")
            << profile({{"Video Codec",
                         "Sort=1\nReadOnly=1\ncmd=-c:v\nList=0\nCaption=H.264\nValue=libx264\n"}})
            << QStringList {"1/Video Codec=something else"} << " -c:v libx264";
    QTest::newRow("read-only list parameter still looks its caption up")
            << profile({{"Bit Rate",
                         "Sort=1\nReadOnly=1\ncmd=-b:v\nList=1\nCaption=Auto,500 kbps,\n"
                         "Value=,500k,\n"}})
            << QStringList {"1/Bit Rate=500 kbps"} << " -b:v 500k";
    // C is the third caption, but Value has only two entries, so there is no value to add.
    QTest::newRow("caption without a value of its own adds nothing")
            << profile({{"Mode", "Sort=1\ncmd=-m\nCaption=A,B,C,\nValue=1,2,\n"}})
            << QStringList {"1/Mode=C"} << "";
    // The grid entries are listed in another order, yet the result runs Disable Audio, Crf, Bit
    // Rate as the sections are numbered.
    QTest::newRow("numbered order across the grids")
            << profile({{"Disable Audio", DisableAudio}, {"Crf", Crf}, {"Bit Rate", BitRate}})
            << QStringList {"1/Bit Rate=500 kbps", "2/Disable Audio=Yes", "3/Crf=20"}
            << " -an  -crf 20 -b:v 500k";
    // A broken "Sort" is read from the grid the parameter is shown in: the previous
    // parameter's, or the video grid for the first one.
    QTest::newRow("bad Sort follows the previous parameter's grid")
            << profile({{"Crf", Crf}, {"Qp", "Sort=7\ncmd=-qp\nList=0\n"}})
            << QStringList {"1/Qp=video", "2/Qp=audio", "3/Qp=advanced", "3/Crf=20"}
            << " -crf 20 -qp advanced";
    // With no Sort key, the parameter is looked up in grid 1, so "video" is chosen.
    QTest::newRow("bad Sort of the first parameter is the video grid")
            << profile({{"Qp", "cmd=-qp\nList=0\n"}})
            << QStringList {"1/Qp=video", "2/Qp=audio", "3/Qp=advanced"} << " -qp video";
    // A quote cannot open a part that swallows what follows, the output's name included.
    QTest::newRow("typed quote is one argument") << profile({{"Crf", Crf}, {"Bit Rate", BitRate}})
                                                 << QStringList {"3/Crf=2\"8", "1/Bit Rate=a \"b"}
                                                 << " -crf \"2\\\"8\" -b:v \"a \\\"b\"";
    // A quote read from the profile is escaped and the whole value wrapped in quotes, just as with
    // typed text.
    QTest::newRow("quote in a profile value")
            << profile({{"Video Codec", "Sort=1\nReadOnly=1\ncmd=-c:v\nList=0\nValue=libxvi\"d\n"}})
            << QStringList {"1/Video Codec=x"} << " -c:v \"libxvi\\\"d\"";
    // Without Para, the numbered key 0=Crf is not followed, so nothing is added even though the
    // grid holds 20.
    QTest::newRow("no Para") << QByteArray("[Main]\nType=mp4\n0=Crf\n[Crf]\n" + Crf)
                             << QStringList {"3/Crf=20"} << "";

    // Rows of one filter switch are steps of one chain, in row order, where the first stands.
    const QByteArray deinterlace = "Sort=3\ncmd=-vf\nList=1\nCaption=Auto,Yes,No,\n"
                                   "Value=yadif=deint=interlaced,yadif,,\nIndex=0\n";
    // A read-only plain parameter, so its profile value is always a step of the -vf chain.
    const QByteArray square = "Sort=1\nReadOnly=1\ncmd=-vf\nList=0\nCaption=Yes\n"
                              "Value=scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1\n";
    const QByteArray volume = "Sort=2\ncmd=-af\nList=1\nCaption=100%,150%,\n"
                              "Value=,volume=1.5,\n";
    // The -vf steps of rows 0 and 2 join where row 0 stands, before -b:v. The -af steps of rows 3
    // and 4 join where row 3 stands, after it. Tempo shows in no grid, but as a read-only plain
    // parameter it still gives atempo=2.
    QTest::newRow("filter rows join into one chain")
            << profile({{"Deinterlace", deinterlace},
                        {"Bit Rate", BitRate},
                        {"Square Pixels", square},
                        {"Volumn", volume},
                        {"Tempo", "Sort=2\nReadOnly=1\ncmd=-af\nList=0\nValue=atempo=2\n"}})
            << QStringList {"3/Deinterlace=Auto", "1/Bit Rate=500 kbps", "2/Volumn=150%"}
            << " -vf yadif=deint=interlaced,scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1 -b:v 500k"
               " -af volume=1.5,atempo=2";
    // "No" has an empty value, so the chain holds only the square-pixel step, still under -vf.
    QTest::newRow("an empty step leaves the chain as it is")
            << profile({{"Deinterlace", deinterlace}, {"Square Pixels", square}})
            << QStringList {"3/Deinterlace=No"}
            << " -vf scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1";
    // The switch is -vf here, so a listed size is turned into a FitFilter chain instead of being
    // passed as text.
    const QByteArray fitSize = "Sort=1\ncmd=-vf\nList=1\nCaption=Original Size,640x480,"
                               "Custom Size,\nValue=,640x480,,\nIndex=0\n";
    QTest::newRow("a listed size is fitted within, either way round")
            << profile({{"Video Size", fitSize}}) << QStringList {"1/Video Size=640x480"}
            << " -vf " + FitFilter(640, 480);
    // The leading blank of the typed text is tolerated, and the square-pixel step joins after the
    // fit chain.
    QTest::newRow("a typed size with its blank is fitted too")
            << profile({{"Video Size", fitSize}, {"Square Pixels", square}})
            << QStringList {"1/Video Size= 960x540"}
            << " -vf " + FitFilter(960, 540) + ",scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1";
    // A zero width cannot be fitted, so the text passes unchanged.
    QTest::newRow("a size that cannot be fitted passes unchanged")
            << profile({{"Video Size", fitSize}}) << QStringList {"1/Video Size=0x480"}
            << " -vf 0x480";
}

void TestArgumentBuilder::profileArguments()
{
    QFETCH(QByteArray, profileText);
    QFETCH(QStringList, shown);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.apf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(profileText);
    file.close();

    // The builder appends to what the caller holds.
    const QString before = QStringLiteral(" -before");
    // Starting from " -before" shows that the builder appends and does not replace.
    QString arguments = before;
    BuildProfileArguments(path, gridsShowing(shown), arguments);
    QCOMPARE(arguments, before + expected);
    // Whatever the profile adds, the output stays the last argument.
    const QStringList split = SplitCommandLine(arguments + QStringLiteral(" \"/o/out.mp4\""));
    // If an unbalanced quote opened a part, the output path would be swallowed into it and not
    // come last.
    QCOMPARE(split.constLast(), QStringLiteral("/o/out.mp4"));
}

void TestArgumentBuilder::fitFilterIsOneArgument()
{
    // The commas of its expressions are escaped for the filter syntax, so the chain splits into
    // its two steps only, and it is one argument; the box turns with the picture.
    const QString filter = FitFilter(1280, 720);
    // Swapping width and height gives the same filter, so the box turns with the picture.
    QCOMPARE(FitFilter(720, 1280), filter);
    QCOMPARE(SplitCommandLine(QStringLiteral(" -vf ") + filter),
             QStringList({QStringLiteral("-vf"), filter}));
    // The lookbehind skips escaped commas, so only real step separators split the chain.
    const QStringList steps = filter.split(QRegularExpression(QStringLiteral("(?<!\\\\),")));
    QCOMPARE(steps.size(), 2);
    QVERIFY2(steps.at(0).startsWith(QLatin1String("scale=")), qPrintable(filter));
    QCOMPARE(steps.at(1), QStringLiteral("setsar=1"));
}

void TestArgumentBuilder::unwritableProfileStillGivesItsArguments()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.apf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // CRLF line endings, and Crf declared with List=0 and no ReadOnly key, so the grid text 20 is
    // used.
    file.write(
            "[Main]\r\nType=mkv\r\nPara=1\r\n0=Crf\r\n[Crf]\r\nSort=1\r\nList=0\r\ncmd=-crf\r\n");
    file.close();
    // Tests run as root, whom permissions do not stop: an immutable file refuses even root.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        QSKIP("chattr +i is not available here");
    QString arguments;
    bool threw = false;
    // The build must only read the profile; any attempt to write would raise EIniFileError against
    // the immutable file.
    try {
        BuildProfileArguments(path, gridsShowing({"1/Crf=20"}), arguments);
    } catch (const EIniFileError &) {
        threw = true;
    }
    // The flag is cleared before the checks, because a failing check returns at once and
    // QTemporaryDir could not then remove the file.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QVERIFY(!threw);
    QCOMPARE(arguments, QStringLiteral(" -crf 20"));
}

void TestArgumentBuilder::missingProfileAddsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.apf"));
    QString arguments;
    BuildProfileArguments(path, gridsShowing({"1/Crf=20"}), arguments);
    QCOMPARE(arguments, QString());
    // A missing profile must not be created as a side effect of reading it.
    QVERIFY(!QFile::exists(path));
}

void TestArgumentBuilder::taskCommandLine_data()
{
    QTest::addColumn<TTask>("record");
    QTest::addColumn<QString>("expected");

    const QString input = QStringLiteral(R"( -i "/v/in put.avi" -c:v libx264)");
    const QString output = QStringLiteral(R"( "/o/out.mp4")");
    // A clip starting at 00:00:00 and running the whole 20 seconds needs neither -ss nor -t.
    QTest::newRow("whole file") << task(0, 20, "00:00:00", 20) << " -y" + input + output;
    // A clip that starts at the file's own start, here 1.5 s, is no seek either.
    QTest::newRow("whole file from a later start")
            << task(1.5, 20, "00:00:01.5", 20) << " -y" + input + output;
    // The stored text "0:0:05.50" is passed as is, not normalised.
    QTest::newRow("later start is a seek before the input, its text as stored")
            << task(0, 20, "0:0:05.50", 20) << " -y -ss 0:0:05.50" + input + output;
    QTest::newRow("whole seconds stay whole")
            << task(0, 20, "00:00:00", 12) << " -y" + input + " -t 12" + output;
    QTest::newRow("tenths with a point")
            << task(0, 20, "00:00:00", 5.5) << " -y" + input + " -t 5.5" + output;
    // 5.56 rounds to one decimal as 5.6.
    QTest::newRow("hundredths rounded to tenths")
            << task(0, 20, "00:00:00", 5.56) << " -y" + input + " -t 5.6" + output;
    // 12.96 rounds to 13.0, which is written without the ".0".
    QTest::newRow("rounded up to a whole second")
            << task(0, 20, "00:00:00", 12.96) << " -y" + input + " -t 13" + output;
    QTest::newRow("start and length")
            << task(0, 20, "00:00:02", 5.5) << " -y -ss 00:00:02" + input + " -t 5.5" + output;
}

void TestArgumentBuilder::taskCommandLine()
{
    QFETCH(TTask, record);
    QFETCH(QString, expected);
    // A locale that writes a decimal comma must not reach the encoder's numbers.
    const QLocale previous;
    // A German default locale would write 5,5, so the expected "5.5" shows the builder formats
    // numbers independently of it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString commandLine = BuildTaskCommandLine(record, QStringLiteral(" -c:v libx264"),
                                                     QStringLiteral("/o/out.mp4"));
    // Restored before QCOMPARE, because a failed comparison returns at once and would leave the
    // German locale for later tests.
    QLocale::setDefault(previous);
    QCOMPARE(commandLine, expected);
}

void TestArgumentBuilder::pathsStayWholeArguments()
{
    TTask record = task(0, 20, "00:00:03", 10);
    // Spaces and quotes in the input path must survive as one argument after -i.
    record.inputFile = QStringLiteral(R"(/v/say "hi" now.avi)");
    // A backslash just before a quote in the output path tests how the escaping and splitting
    // treat that pair.
    const QString output = QStringLiteral(R"(/o/a b\ "c".mp4)");
    const QStringList arguments
            = SplitCommandLine(BuildTaskCommandLine(record, QStringLiteral(" -an "), output));
    // The extra spaces around " -an " add no empty arguments, and a 10-second clip of a 20-second
    // file gives -t 10 just before the output.
    QCOMPARE(arguments,
             QStringList(
                     {"-y", "-ss", "00:00:03", "-i", record.inputFile, "-an", "-t", "10", output}));
}

VANTREL_CORE_TEST_MAIN(TestArgumentBuilder)
#include "tst_argumentbuilder.moc"
