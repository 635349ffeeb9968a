#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "base/commandline.h"
#include "childprocesses.h"
#include "conversion/batch.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "programfolder.h"
#include "settings/settingsplace.h"
#include "tasks/intake.h"
#include "tasks/outputsettings.h"
#include "tasks/probereport.h"
#include "tasks/tasklist.h"
#include "tasks/timecode.h"
#include "testclips.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const char *const DefaultProfile = "01 MP4 - H264 AAC";

struct Result
{
    int code = -1;
    QString out;
    QString err;
};

// The words a POSIX shell makes of a line; empty when it cannot read the line.
QStringList shellWords(const QString &line)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("set -- ") + line + QStringLiteral("\nprintf '%s\\0' \"$@\"")});
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
        return {};
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
    words.removeLast(); // what follows the last word's end
    return words;
}

// Whether a child of `parent` probes `path` now: started with it as its input and no output.
bool probeRuns(qint64 parent, const QString &path)
{
    for (const qint64 child : ChildProcesses(parent)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(child));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = file.readAll().split('\0');
        if (arguments.contains(QFile::encodeName(path)) && !arguments.contains("-y"))
            return true;
    }
    return false;
}

// An encoder's report for the fake: the heading a probe reads a second's length from, then one
// progress line, after which a conversion waits for the file "%1" (ReleaseName): a test that
// reads the progress lets it end once it has seen them. A task whose input has "good" in its
// name gets its output.
const char *const ReleaseName = "release";
const char *const ReportWithSpeed
        = "print Input #0, avi, from '{input}':\\n  Duration: 00:00:01.00, start: 0.000000, "
          "bitrate: 1 kb/s\\n  Stream #0:0: Video: mpeg4, yuv420p, 160x120, 25 fps\\n\n"
          "sleep 100\n"
          "print Stream mapping:\\n\n"
          "sleep 100\n"
          "print frame=   12 fps=0.0 q=29.0 size=       1kB time=00:00:00.50 bitrate= "
          "1.0kbits/s speed=2.5x\\r\n"
          "ifconverting waitfor %1\n"
          "ifinput good write 1\n";

} // namespace

// vantrel-cli through its process: a program folder of its own with the shipped profiles, the
// real encoder (or the fake where the test needs what the real one cannot do), and clips made
// with the encoder's test sources.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void usage_data();
    void usage();
    void listProfiles();
    void helpPageNamesEveryOption();
    void batchOfThreeOneFailing();
    void convertsWhileLaterFilesAreProbed_data();
    void convertsWhileLaterFilesAreProbed();
    void setAndClipReachTheEncoder();
    void dryRunMatchesTheBatchsCommandLines();
    void dryRunChoosesTheStreams();
    void dryRunPlacesTheOutputs_data();
    void dryRunPlacesTheOutputs();
    void dryRunLinesRunInAShell_data();
    void dryRunLinesRunInAShell();
    void outputFolderMadeOrRefusedBeforeProbing();
    void keepStreamsConvertsWhatTheContainerCannotHold();
    void quietAndJsonProgress();
    void interruptLeavesNoHalfFile();
    void killedConverterLeavesNoEncoder();
    void progressBarOnlyOnATerminal();
    void installedFolderReadsTheUsersSettings();
    void everyPathGivenIsNamed_data();
    void everyPathGivenIsNamed();
    void clipThatDoesNotFitFailsItsFile();
    void notesOnTheFilesLine();
    void failuresInTheUsersWords_data();
    void failuresInTheUsersWords();
    void wmvFitsItsSound();

private:
    // Runs the converter with the arguments and waits for its end.
    Result run(const QStringList &arguments, int timeoutMs = 120000);
    QString clip(const QString &name, double seconds);
    // A file made by the encoder from `arguments` (its inputs and options, before the name).
    QString made(const QString &name, const QStringList &arguments);
    QStringList outputs() const { return QDir(m_output.path()).entryList(QDir::Files); }
    QString cli() const { return m_folder->filePath(QStringLiteral("vantrel-cli")); }
    // The fake encoder in the program folder, acting out ReportWithSpeed, and two inputs for it.
    // Unless `held`, its conversions go on at once after the progress line.
    bool useFakeWithSpeed(FakeEncoderControl &fake, QString &good, QString &bad, bool held = false);
    QString release() const { return m_media.filePath(QLatin1String(ReleaseName)); }
    // Runs the process to its end and returns its standard output; the held fake encoder goes
    // on once that output shows `sign`.
    QString outputReleasedOn(QProcess &process, const QString &sign);

    std::unique_ptr<ProgramFolder> m_folder;
    QTemporaryDir m_media;
    QTemporaryDir m_output;
    QString m_clipError;
};

void TestCli::initTestCase()
{
    if (systemFfmpeg().isEmpty())
        m_clipError = QStringLiteral("needs ffmpeg");
}

void TestCli::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY2(m_folder->installProgram(QStringLiteral("vantrel-cli")), "the converter is built");
    QVERIFY(m_folder->installRealEncoder() || !m_clipError.isEmpty());
    m_folder->installShippedProfiles();
    m_folder->writeFile(QStringLiteral("Preferences.ini"),
                        "[Main]\r\nOutput Path="
                                + QDir::toNativeSeparators(m_output.path()).toUtf8()
                                + "\r\nProfile=0\r\nOverwrite=1\r\n");
    for (const QString &name : QDir(m_output.path()).entryList(QDir::Files))
        QFile::remove(m_output.filePath(name));
}

void TestCli::cleanup()
{
    m_folder.reset();
}

Result TestCli::run(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(cli(), arguments);
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString TestCli::clip(const QString &name, double seconds)
{
    const QString path = QDir::toNativeSeparators(m_media.filePath(name));
    if (QFileInfo::exists(path))
        return path;
    TestClip clip;
    clip.seconds = seconds;
    clip.audioCodec = QStringLiteral("mp2");
    clip.shortest = true;
    makeTestClip(path, clip);
    return path;
}

QString TestCli::made(const QString &name, const QStringList &arguments)
{
    const QString path = QDir::toNativeSeparators(m_media.filePath(name));
    if (QFileInfo::exists(path))
        return path;
    makeMedia(path, arguments);
    return path;
}

void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stream"); // where the answer goes: "out" or "err"
    QTest::addColumn<QString>("says");
    // "%clip" stands for a second of video; arguments led by "%window" go to the window program.
    QTest::newRow("help") << QStringList {"--help"} << 0 << "out"
                          << "Usage: vantrel-cli [options] PATH...";
    QTest::newRow("-h") << QStringList {"a.avi", "-h"} << 0 << "out"
                        << "Usage: vantrel-cli [options] PATH...";
    QTest::newRow("version") << QStringList {"--version"} << 0 << "out"
                             << "vantrel-cli 3.0";
    QTest::newRow("-V") << QStringList {"-V"} << 0 << "out"
                        << "vantrel-cli 3.0";
    QTest::newRow("unknown option") << QStringList {"--frobnicate", "a.avi"} << 2 << "err"
                                    << "Unknown option --frobnicate.\nTry 'vantrel-cli --help'.";
    QTest::newRow("unknown option with a value")
            << QStringList {"--frobnicate=1", "a.avi"} << 2 << "err"
            << "Unknown option --frobnicate.";
    QTest::newRow("unknown short option") << QStringList {"a.avi", "-x"} << 2 << "err"
                                          << "Unknown option -x.";
    QTest::newRow("short options do not bundle") << QStringList {"-qh"} << 2 << "err"
                                                 << "Unknown option -qh.";
    QTest::newRow("the encoder's -i") << QStringList {"-i", "a.avi"} << 2 << "err"
                                      << "Unknown option -i.";
    QTest::newRow("a long option with one dash")
            << QStringList {"-profile", "3", "a.avi"} << 2 << "err"
            << "Unknown option -profile. Did you mean --profile?";
    QTest::newRow("a slip") << QStringList {"--ouptut", "o", "a.avi"} << 2 << "err"
                            << "Unknown option --ouptut. Did you mean --output?";
    QTest::newRow("a path beginning with -") << QStringList {"-a.avi"} << 2 << "err"
                                             << "Unknown option -a.avi.";
    QTest::newRow("... after --") << QStringList {"--", "-a.avi", "--help"} << 2 << "err"
                                  << "no file to convert among the paths given";
    QTest::newRow("option without its value") << QStringList {"a.avi", "--profile"} << 2 << "err"
                                              << "--profile needs a value.";
    QTest::newRow("flag with a value") << QStringList {"--quiet=yes", "a.avi"} << 2 << "err"
                                       << "--quiet takes no value.";
    QTest::newRow("bad number") << QStringList {"--simultaneous", "none", "a.avi"} << 2 << "err"
                                << "--simultaneous takes auto or a number";
    QTest::newRow("bad time") << QStringList {"--start", "soon", "a.avi"} << 2 << "err"
                              << "--start takes a time";
    QTest::newRow("bad placement") << QStringList {"--placement", "here", "a.avi"} << 2 << "err"
                                   << "--placement takes output, beside or tree, not \"here\".";
    QTest::newRow("bad progress") << QStringList {"--progress=xml", "a.avi"} << 2 << "err"
                                  << "--progress takes json, not \"xml\".";
    QTest::newRow("no path") << QStringList {} << 2 << "err"
                             << "no file to convert";
    QTest::newRow("no file among the paths") << QStringList {"/no/such/file.avi"} << 2 << "err"
                                             << "no file to convert among the paths given";
    QTest::newRow("unknown profile")
            << QStringList {"--profile", "99 Nothing", "a.avi"} << 2 << "err"
            << "no profile \"99 Nothing\"; --list-profiles shows them.";
    QTest::newRow("unknown profile, the closest named")
            << QStringList {"--profile", "webm vp9", "a.avi"} << 2 << "err"
            << "no profile \"webm vp9\"; did you mean \"03 WebM - VP9 Opus\"?";
    QTest::newRow("unknown profile, a slip")
            << QStringList {"--profile", "MP4 - H246 AAC", "a.avi"} << 2 << "err"
            << "did you mean \"01 MP4 - H264 AAC\"";
    QTest::newRow("profile by number")
            << QStringList {"--profile", "3", "--dry-run", "%clip"} << 0 << "out"
            << "/a.webm";
    QTest::newRow("profile by number with its zero")
            << QStringList {"--profile", "03", "--dry-run", "%clip"} << 0 << "out"
            << "/a.webm";
    QTest::newRow("profile by name, any case")
            << QStringList {"--profile", "03 webm - vp9 OPUS", "--dry-run", "%clip"} << 0 << "out"
            << "/a.webm";
    QTest::newRow("profile by name without its number")
            << QStringList {"--profile", "WebM - VP9 Opus", "--dry-run", "%clip"} << 0 << "out"
            << "/a.webm";
    QTest::newRow("unknown parameter") << QStringList {"--set", "Colour=red", "a.avi"} << 2 << "err"
                                       << "has no \"Colour\"";
    QTest::newRow("no such choice")
            << QStringList {"--set", "Video Size=huge", "a.avi"} << 2 << "err"
            << "\"huge\" is no choice of \"Video Size\"";
    QTest::newRow("output folder under a file")
            << QStringList {"--output", "%clip/sub", "%clip"} << 2 << "err"
            << "the output folder \"%clip/sub\" cannot be made: \"%clip\" is a file, not a folder.";
    QTest::newRow("output folder that is a file")
            << QStringList {"--output", "%clip", "%clip"} << 2 << "err"
            << "the output folder \"%clip\" is a file, not a folder.";
    QTest::newRow("window program's help") << QStringList {"%window", "--help"} << 0 << "out"
                                           << "Usage: vantrel [FILE|FOLDER...]";
    QTest::newRow("window program's version") << QStringList {"%window", "-V"} << 0 << "out"
                                              << "vantrel 3.0\n";
    QTest::newRow("clip ending before it starts")
            << QStringList {"--start", "5", "--end", "0:00:02", "a.avi"} << 2 << "err"
            << "--end 0:00:02 must come after --start 5.";
    QTest::newRow("no profiles") << QStringList {"%noprofiles", "a.avi"} << 2 << "err"
                                 << "vantrel-cli: no profiles in ";
}

void TestCli::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, stream);
    QFETCH(QString, says);
    if (arguments.join(QString()).contains(QStringLiteral("%clip"))) {
        if (!m_clipError.isEmpty())
            QSKIP(qPrintable(m_clipError));
        const QString made = clip(QStringLiteral("a.avi"), 1);
        arguments.replaceInStrings(QStringLiteral("%clip"), made);
        says.replace(QStringLiteral("%clip"), made);
    }
    if (arguments.removeAll(QStringLiteral("%noprofiles")) > 0)
        QVERIFY(QDir(m_folder->filePath(QStringLiteral("Profiles"))).removeRecursively());
    Result result;
    if (arguments.value(0) == QLatin1String("%window")) {
        // Without any display: a program that opened its window would fail.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(QString::fromLocal8Bit(qgetenv("VANTREL_BIN_DIR"))
                              + QStringLiteral("/vantrel"),
                      arguments.mid(1));
        QVERIFY(process.waitForFinished(60000));
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
    } else {
        result = run(arguments);
    }
    QCOMPARE(result.code, code);
    const QString text = stream == QLatin1String("out") ? result.out : result.err;
    QVERIFY2(text.contains(says), qPrintable(result.out + result.err));
    QVERIFY(outputs().isEmpty());
    // Read, never written.
    QCOMPARE(m_folder->readFile(QStringLiteral("Preferences.ini")),
             "[Main]\r\nOutput Path=" + QDir::toNativeSeparators(m_output.path()).toUtf8()
                     + "\r\nProfile=0\r\nOverwrite=1\r\n");
}

void TestCli::listProfiles()
{
    const Result result = run({QStringLiteral("--list-profiles")});
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(QStringLiteral("01 MP4 - H264 AAC  (.mp4)\n")),
             qPrintable(result.out));
    // Each parameter with its value, and its choices where it has a list.
    QVERIFY2(QRegularExpression(QStringLiteral("\n  Video Size = Original Size  \\[Original "
                                               "Size \\|[^\\n]*Custom Size[^\\n]*\\]  <Video>\n"))
                     .match(result.out)
                     .hasMatch(),
             qPrintable(result.out));
}

// The help's page for the converter names every option the converter itself lists.
void TestCli::helpPageNamesEveryOption()
{
    const Result result = run({QStringLiteral("--help")});
    QCOMPARE(result.code, 0);
    QFile page(QDir(sourceDir()).filePath(QStringLiteral("data/help/converter.html")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    QStringList options;
    QRegularExpressionMatchIterator it
            = QRegularExpression(QStringLiteral("--[a-z-]+")).globalMatch(result.out);
    while (it.hasNext())
        options << it.next().captured();
    options.removeDuplicates();
    QVERIFY2(options.size() >= 10, qPrintable(result.out));
    for (const QString &option : std::as_const(options))
        QVERIFY2(text.contains(QStringLiteral("<code>") + option), qPrintable(option));
}

// Three files, one of which the encoder cannot read: two outputs, a failure said with its
// reason, exit code 1, no half file.
void TestCli::batchOfThreeOneFailing()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString broken = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("b.avi")));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no video");
    file.close();
    const Result result
            = run({QStringLiteral("--profile"), QStringLiteral("1"),
                   clip(QStringLiteral("a.avi"), 1), broken, clip(QStringLiteral("c.avi"), 1)});
    QCOMPARE(result.code, 1);
    // The outputs, and the report of the failure, which the closing lines name.
    QStringList written = outputs();
    const QStringList reports
            = written.filter(QRegularExpression(QStringLiteral("^Conversion report .*\\.txt$")));
    QCOMPARE(reports.size(), 1);
    const QString report = reports.first();
    written.removeOne(report);
    QCOMPARE(written, QStringList({"a.mp4", "c.mp4"}));
    QVERIFY2(result.out.contains(QStringLiteral("Report: ")
                                 + QDir::toNativeSeparators(m_output.filePath(report))),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("[1/3] Complete a.avi")), qPrintable(result.out));
    QVERIFY2(QRegularExpression(QStringLiteral("\\[2/3\\] Failed b.avi: \\S"))
                     .match(result.out)
                     .hasMatch(),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("2 of 3 converted, 1 failed")),
             qPrintable(result.out));
    for (const QString &name : {QStringLiteral("a.mp4"), QStringLiteral("c.mp4")}) {
        const ProbeValues probed = probeFile(systemFfmpeg(), m_output.filePath(name));
        QVERIFY2(probed.length.startsWith(QStringLiteral("00:00:01")), qPrintable(probed.length));
    }
}

void TestCli::convertsWhileLaterFilesAreProbed_data()
{
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("sign"); // shown while the second file's probe is held
    QTest::addColumn<QStringList>("lines");
    // The second and third convert side by side, so their lines come in either order.
    QTest::newRow("run") << false << "Complete a.avi"
                         << QStringList({"[1/3] Complete a.avi", "2 of 3 converted, 1 failed"});
    QTest::newRow("dry run") << true << "a.avi" << QStringList({"a.avi", "b.avi", "c.avi"});
}

// The first file converts (or has its line printed) while the probe of the second is held, the
// files keep the order given, and one whose probe read nothing fails with the encoder's reason.
void TestCli::convertsWhileLaterFilesAreProbed()
{
    QFETCH(bool, dryRun);
    QFETCH(QString, sign);
    QFETCH(QStringList, lines);
    FakeEncoderControl fake;
    QVERIFY(fake.isValid() && m_folder->installEncoder(FakeEncoderControl::program()));
    QFile::remove(release());
    // Of its own: the other tests' clips keep their names.
    QVERIFY(QDir(m_media.path()).mkpath(QStringLiteral("overlap")));
    QStringList inputs;
    for (const QString name : {"a.avi", "b.avi", "c.avi"}) {
        inputs << QDir::toNativeSeparators(m_media.filePath(QStringLiteral("overlap/") + name));
        QFile file(inputs.constLast());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fake answers the probe of its own media at once; the others act out the script.
        file.write(name == QLatin1String("a.avi") ? "FAKEMEDIA 10 video\n" : "RIFF");
    }
    fake.setScript(QStringLiteral("ifinput b.avi waitfor %1\n"
                                  "ifinput b.avi stderr Input #0, avi, from '{input}':\\n  "
                                  "Duration: 00:00:05.00, start: 0.000000, bitrate: 1 kb/s\\n  "
                                  "Stream #0:0: Video: mpeg4, yuv420p, 160x120, 25 fps\\n\n"
                                  "ifconverting ifinput c.avi stderr {input}: Invalid data found "
                                  "when processing input\\n\n"
                                  "ifconverting ifinput c.avi exit 1\n"
                                  "ifconverting ifinput a.avi write 10\n"
                                  "ifconverting ifinput b.avi write 5\n")
                           .arg(release()));
    QProcess process;
    // Released once the first file's line is out, which must come while the second's probe is
    // still held: a converter that waited for every probe would print it only after the probe
    // was given up.
    bool secondProbing = false;
    connect(&process, &QProcess::readyReadStandardOutput, this, [&] {
        if (!QFileInfo::exists(release())
            && QString::fromLocal8Bit(process.peek(process.bytesAvailable())).contains(sign)) {
            secondProbing = probeRuns(process.processId(), inputs.at(1));
            QFile(release()).open(QIODevice::WriteOnly);
        }
    });
    process.start(cli(),
                  (dryRun ? QStringList {QStringLiteral("--dry-run")} : QStringList()) + inputs);
    QVERIFY(process.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(secondProbing, qPrintable(out));
    QCOMPARE(process.exitCode(), dryRun ? 0 : 1);
    qsizetype at = 0;
    for (const QString &line : lines) {
        at = out.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" in order in:\n") + out));
    }
    if (!dryRun) {
        for (const QString line : {"[2/3] Complete b.avi", "[3/3] Failed c.avi: ", "Invalid data"})
            QVERIFY2(out.contains(line), qPrintable(out));
        QCOMPARE(outputs().filter(QStringLiteral(".mp4")), QStringList({"a.mp4", "b.mp4"}));
    }
}

// A parameter set by its caption and a clip for every file reach the encoder, as the encoder's
// own probe of the output shows.
void TestCli::setAndClipReachTheEncoder()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const Result result
            = run({QStringLiteral("--set"), QStringLiteral("video size=320x240"),
                   QStringLiteral("--start"), QStringLiteral("0.5"), QStringLiteral("--end"),
                   QStringLiteral("0:0:2"), clip(QStringLiteral("three.avi"), 3)});
    QCOMPARE(result.code, 0);
    QCOMPARE(outputs(), QStringList({"three.mp4"}));
    const ProbeValues probed = probeFile(systemFfmpeg(), m_output.filePath("three.mp4"));
    QVERIFY2(probed.frameSize.contains(QStringLiteral("320x240")), qPrintable(probed.frameSize));
    QVERIFY2(qAbs(TimeCodeToSeconds(probed.length) - 1.5) < 0.15, qPrintable(probed.length));
}

// What --dry-run prints is what a batch started as the window starts it gives the encoder, for
// the same profile, choices, clip and names: run both against the fake encoder and compare.
void TestCli::dryRunMatchesTheBatchsCommandLines()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QStringList inputs
            = {clip(QStringLiteral("one.avi"), 1), clip(QStringLiteral("two.avi"), 1)};
    const QStringList choices = {QStringLiteral("--set"), QStringLiteral("Audio Bitrate=96 kbps"),
                                 QStringLiteral("--start"), QStringLiteral("0.5")};
    const Result result = run(choices + QStringList {QStringLiteral("--dry-run")} + inputs);
    QCOMPARE(result.code, 0);
    QVERIFY(outputs().isEmpty());
    const QStringList printed = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), 2);

    FakeEncoderControl fake;
    QVERIFY(fake.isValid());
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    fake.setScript(QStringLiteral("print Input #0, avi, from '{input}':\\n  Duration: "
                                  "00:00:01.00, start: 0.000000, bitrate: 1 kb/s\\n  Stream "
                                  "#0:0: Video: mpeg4, yuv420p, 160x120, 25 fps\\n\n"));
    TBatch batch;
    batch.SetPlace(SettingsPlaceFor(m_folder->path()));
    batch.SetOutputFolder(QDir::toNativeSeparators(m_output.path()));
    QString error;
    QVERIFY2(batch.SelectProfile(QString::fromLatin1(DefaultProfile), &error), qPrintable(error));
    batch.SetProfileValue(AudioGrid, QStringLiteral("Audio Bitrate"), QStringLiteral("96 kbps"));
    batch.Intake().AddPaths(inputs, batch.ProfileExt());
    QVERIFY(QTest::qWaitFor([&] { return !batch.Intake().Busy(); }, 20000));
    for (int row = 0; row < 2; ++row) {
        batch.Tasks().Change(row, [](TTask &task) {
            const TTask stored = task;
            ApplyOutputSettings(task, ShownFileName(stored, stored.outputExt),
                                QStringLiteral("00:00:00.5"), stored.clipEndTime, stored.outputExt);
        });
    }
    fake.setScript(QStringLiteral("write 0.5\n"));
    QSignalSpy ended(&batch, &TBatch::runEnded);
    QCOMPARE(batch.Start(), TBatch::StartResult::Started);
    QVERIFY(ended.wait(30000));
    const QList<QStringList> conversions = fake.conversions();
    QCOMPARE(conversions.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The printed line, as a shell reads it: the encoder, then its arguments as the batch
        // passes them.
        QStringList cli = shellWords(printed.at(i));
        QCOMPARE(QFileInfo(cli.takeFirst()).fileName(), QStringLiteral("vezizi.dll"));
        QStringList window = conversions.at(i);
        // The batch writes into a temporary file beside the output, renamed once checked.
        window.last().replace(QRegularExpression(QStringLiteral("\\.unfinished-[^.]+")), QString());
        QCOMPARE(cli, window);
    }
}

// The streams are chosen per file as a run chooses them: every track and subtitle kept, and a
// file the profile cannot take as it is named and counted as a failure.
void TestCli::dryRunChoosesTheStreams()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString tracks = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("tracks.mkv")));
    const QString lossless = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("ffv1.mkv")));
    QFile subtitle(m_media.filePath(QStringLiteral("en.srt")));
    QVERIFY(subtitle.open(QIODevice::WriteOnly));
    subtitle.write("1\n00:00:00,000 --> 00:00:00,500\nHello\n\n");
    subtitle.close();
    const QStringList picture = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
    const QStringList sound = {"-f", "lavfi", "-i", "sine=duration=1"};
    QString error;
    QVERIFY2(makeMedia(tracks,
                       picture + sound + sound
                               + QStringList {"-i", subtitle.fileName(), "-map", "0", "-map", "1",
                                              "-map", "2", "-map", "3", "-c:v", "libx264", "-c:a",
                                              "aac", "-c:s", "srt"},
                       &error),
             qPrintable(error));
    QVERIFY2(makeMedia(lossless, picture + QStringList {"-c:v", "ffv1"}, &error),
             qPrintable(error));

    Result result = run({QStringLiteral("--dry-run"), tracks});
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(
                     QLatin1String(" -map 0:0 -map 0:1 -map 0:2 -map 0:3 -c:s:0 mov_text ")),
             qPrintable(result.out));

    // A path that is no file is named on standard error; the output stays command lines.
    const QString missing = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("gone.mkv")));
    result = run({QStringLiteral("--dry-run"), QStringLiteral("--profile"),
                  QStringLiteral("19 MP4 - Keep Streams"), lossless, tracks, missing});
    QCOMPARE(result.code, 1);
    QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
    QVERIFY2(result.err.contains(QLatin1String("ffv1.mkv: MP4 cannot hold ffv1 video as it is")),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(missing + QStringLiteral(": The file does not exist.")),
             qPrintable(result.err));
}

void TestCli::dryRunPlacesTheOutputs_data()
{
    QTest::addColumn<QStringList>("options");
    // Each file's output, in the order of the tasks; "%o" stands for the output folder and
    // "%t" for the folder given.
    QTest::addColumn<QStringList>("outputs");
    QTest::newRow("the folder's own files") << QStringList() << QStringList {"%o/a.mp4"};
    QTest::newRow("subfolders, all in the output folder")
            << QStringList {"--subfolders"} << QStringList {"%o/a.mp4", "%o/a_2.mp4", "%o/b.mp4"};
    QTest::newRow("beside each input") << QStringList {"--subfolders", "--placement", "beside"}
                                       << QStringList {"%t/a.mp4", "%t/x/a.mp4", "%t/x/y/b.mp4"};
    QTest::newRow("keeping the subfolders")
            << QStringList {"--subfolders", "--placement=tree"}
            << QStringList {"%o/a.mp4", "%o/x/a.mp4", "%o/x/y/b.mp4"};
}

// A folder given on the command line, with or without its subfolders, and where each output
// would go; nothing is written, not even the folders.
void TestCli::dryRunPlacesTheOutputs()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, outputs);
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString tree = m_media.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/x/y")));
    const QString made = clip(QStringLiteral("made.avi"), 1);
    for (const char *name : {"a.avi", "x/a.avi", "x/y/b.avi"})
        QVERIFY(QFile::exists(tree + QLatin1Char('/') + QLatin1String(name))
                || QFile::copy(made, tree + QLatin1Char('/') + QLatin1String(name)));

    const Result result = run(options + QStringList {QStringLiteral("--dry-run"), tree});
    QCOMPARE(result.code, 0);
    QStringList printed;
    for (const QString &line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = shellWords(line);
        printed << words.value(words.size() - 1);
    }
    outputs.replaceInStrings(QStringLiteral("%o"), m_output.path());
    outputs.replaceInStrings(QStringLiteral("%t"), tree);
    for (QString &output : outputs)
        output = QDir::toNativeSeparators(output);
    QCOMPARE(printed, outputs);
    QVERIFY(QDir(m_output.path()).isEmpty());
}

void TestCli::dryRunLinesRunInAShell_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "my holiday film.avi";
    QTest::newRow("dollars") << "$HOME and ${PATH} $(id).avi";
    QTest::newRow("single quotes") << "it's Bob's.avi";
    QTest::newRow("double quotes, backslash") << "a \"quoted\" \\ name.avi";
    QTest::newRow("brackets") << "(2019) [draft] {x}.avi";
    QTest::newRow("shell characters") << "a;b & c | d > e < f `g` #h !i *j ?k ~l.avi";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Vidéo été 日本語.avi");
    QTest::newRow("leading dash") << "-rf.avi";
}

// Each --dry-run line is a command a POSIX shell runs as it stands: it reads (bash -n), and the
// shell gives the encoder exactly the arguments a run would, whatever the names hold; the
// picture filter's parentheses and a "$" stay as they are. A missing output folder is not made.
void TestCli::dryRunLinesRunInAShell()
{
    QFETCH(QString, name);
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        QSKIP("needs bash");
    const QString folder = m_media.filePath(QStringLiteral("tricky"));
    QVERIFY(QDir().mkpath(folder));
    const QString input = folder + QLatin1Char('/') + name;
    QVERIFY(QFile::exists(input) || QFile::copy(clip(QStringLiteral("made.avi"), 1), input));
    const QString output = m_output.filePath(QStringLiteral("out $x (1) it's"));

    // The input named relative to the folder, after "--", as a name beginning with "-" must be.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(cli(),
                  {"--dry-run", "--set", "Video Size=320x240", "--output", output, "--", name});
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(err));
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QString line = lines.constFirst();

    QProcess check;
    check.start(bash, {QStringLiteral("-n"), QStringLiteral("-c"), line});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, qPrintable(line));
    const QStringList words = shellWords(line);
    QVERIFY2(words.size() > 4, qPrintable(line));
    QCOMPARE(QFileInfo(words.constFirst()).fileName(), QStringLiteral("vezizi.dll"));
    const qsizetype in = words.indexOf(QStringLiteral("-i"));
    QVERIFY2(in > 0 && QFileInfo(words.value(in + 1)).fileName() == name, qPrintable(line));
    QCOMPARE(words.constLast(),
             QDir::toNativeSeparators(output + QLatin1Char('/') + QFileInfo(name).completeBaseName()
                                      + QStringLiteral(".mp4")));
    const QString filter = words.value(words.indexOf(QStringLiteral("-vf")) + 1);
    QVERIFY2(filter.contains(QStringLiteral("scale=trunc(")), qPrintable(filter));
    QVERIFY(!QFileInfo::exists(output));
}

bool TestCli::useFakeWithSpeed(FakeEncoderControl &fake, QString &good, QString &bad, bool held)
{
    if (!fake.isValid() || !m_folder->installEncoder(FakeEncoderControl::program()))
        return false;
    QFile::remove(release());
    if (!held && !QFile(release()).open(QIODevice::WriteOnly))
        return false;
    fake.setScript(QString::fromLatin1(ReportWithSpeed).arg(release()));
    good = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("good.avi")));
    bad = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("bad.avi")));
    for (const QString &path : {good, bad}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("read by no one") < 0)
            return false;
    }
    return true;
}

QString TestCli::outputReleasedOn(QProcess &process, const QString &sign)
{
    QByteArray out;
    const QMetaObject::Connection reading
            = QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
                  out += process.readAllStandardOutput();
                  if (QString::fromLocal8Bit(out).contains(sign) && !QFileInfo::exists(release()))
                      QFile(release()).open(QIODevice::WriteOnly);
              });
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000)) {
        process.kill();
        process.waitForFinished();
    }
    QObject::disconnect(reading);
    out += process.readAllStandardOutput();
    return QString::fromLocal8Bit(out);
}

// The output folder is settled before any file is probed: the program's own must be there, one
// given that cannot be made is refused with why, and one given that is missing is made.
void TestCli::outputFolderMadeOrRefusedBeforeProbing()
{
    FakeEncoderControl fake;
    QString good, bad;
    QVERIFY(useFakeWithSpeed(fake, good, bad));
    const QString gone = QDir::toNativeSeparators(m_output.filePath(QStringLiteral("gone")));
    m_folder->writeFile(QStringLiteral("Preferences.ini"),
                        "[Main]\r\nOutput Path=" + gone.toUtf8() + "\r\nProfile=0\r\n");
    Result result = run({good});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(QStringLiteral("the output folder \"%1\" does not exist; name "
                                                "one with --output.")
                                         .arg(gone)),
             qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(gone));

    result = run({QStringLiteral("--output"), good + QStringLiteral("/sub"), good});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(QStringLiteral("is a file, not a folder")),
             qPrintable(result.err));
    QCOMPARE(fake.runs().size(), 0);

    const QString made = m_output.filePath(QStringLiteral("made/deeper"));
    result = run({QStringLiteral("--output"), made, good});
    QVERIFY2(result.code == 0, qPrintable(result.out + result.err));
    QVERIFY(QFileInfo::exists(made + QStringLiteral("/good.mp4")));
    QCOMPARE(fake.conversions().size(), 1);
}

// A profile that keeps the streams copies what the container holds and converts the rest: FLAC
// sound in Matroska becomes AAC in MP4, the note says so, and the video is the very same.
void TestCli::keepStreamsConvertsWhatTheContainerCannotHold()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString source = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("flac.mkv")));
    QString error;
    QVERIFY2(makeMedia(source,
                       {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f",
                        "lavfi", "-i", "sine=duration=1", "-c:v", "libx264", "-c:a", "flac"},
                       &error),
             qPrintable(error));

    const Result result
            = run({QStringLiteral("--profile"), QStringLiteral("19 MP4 - Keep Streams"), source});
    QVERIFY2(result.code == 0, qPrintable(result.out + result.err));
    const QString output = m_output.filePath(QStringLiteral("flac.mp4"));
    QVERIFY2(result.out.contains(QStringLiteral("[1/1] Complete flac.mkv -> %1 (The flac sound "
                                                "was converted to AAC: MP4 cannot hold it as it "
                                                "is.)")
                                         .arg(QDir::toNativeSeparators(output))),
             qPrintable(result.out));

    // The streams, and the video's packets checked against the source's.
    const auto encoder = [](const QStringList &arguments) {
        QProcess process;
        process.start(systemFfmpeg(), QStringList {"-hide_banner"} + arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    };
    const QString streams = encoder({"-i", output});
    QVERIFY2(streams.contains(QStringLiteral("Video: h264"))
                     && streams.contains(QStringLiteral("Audio: aac")),
             qPrintable(streams));
    const QStringList packets = {"-v", "error", "-map", "0:v", "-c", "copy", "-f", "md5", "-"};
    const QString copied = encoder(QStringList {"-i", output} + packets);
    QVERIFY2(copied.startsWith(QStringLiteral("MD5=")), qPrintable(copied));
    QCOMPARE(copied, encoder(QStringList {"-i", source} + packets));
}

// --quiet prints the failures and the summary alone; --progress json prints nothing but JSON
// objects, one a line: each file's progress with the encoder's speed, each end, the summary.
void TestCli::quietAndJsonProgress()
{
    FakeEncoderControl fake;
    QString good, bad;
    QVERIFY(useFakeWithSpeed(fake, good, bad));

    Result result = run({QStringLiteral("-q"), good, bad});
    QCOMPARE(result.code, 1);
    QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("[2/2] Failed bad.avi: ")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("1 of 2 converted, 1 failed in ")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Report: ")), qPrintable(lines.at(2)));

    // Held after its progress line until that line's object was seen.
    QVERIFY(useFakeWithSpeed(fake, good, bad, true));
    QProcess json;
    json.start(cli(), {QStringLiteral("--progress=json"), good, bad});
    result.out = outputReleasedOn(json, QStringLiteral("\"percent\":50"));
    QCOMPARE(json.exitStatus(), QProcess::NormalExit);
    QCOMPARE(json.exitCode(), 1);
    QList<QJsonObject> objects;
    for (const QString &line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        QVERIFY2(document.isObject(), qPrintable(line));
        objects << document.object();
    }
    const auto find = [&objects](const QString &file, const QString &status) {
        // The last: the first progress may come before the encoder has told anything.
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            const QJsonObject &object = *it;
            if (object.value("file").toString() == file
                && object.value("status").toString() == status
                && (status != QLatin1String("Converting") || object.contains("percent")))
                return object;
        }
        return QJsonObject();
    };
    const QJsonObject progress = find(QStringLiteral("good.avi"), QStringLiteral("Converting"));
    QVERIFY2(!progress.isEmpty(), qPrintable(result.out));
    QCOMPARE(progress.value("index").toInt(), 1);
    QCOMPARE(progress.value("count").toInt(), 2);
    QCOMPARE(progress.value("percent").toInt(), 50);
    QCOMPARE(progress.value("speed").toDouble(), 2.5);
    // Half of a second at two and a half times real time.
    QCOMPARE(progress.value("left").toDouble(), 0.2);
    QCOMPARE(
            find(QStringLiteral("good.avi"), QStringLiteral("Complete")).value("output").toString(),
            QDir::toNativeSeparators(m_output.filePath(QStringLiteral("good.mp4"))));
    QVERIFY(!find(QStringLiteral("bad.avi"), QStringLiteral("Failed"))
                     .value("reason")
                     .toString()
                     .isEmpty());
    const QJsonObject summary = objects.constLast();
    QCOMPARE(summary.value("converted").toInt(), 1);
    QCOMPARE(summary.value("failed").toInt(), 1);
    QCOMPARE(summary.value("count").toInt(), 2);
    QVERIFY(summary.value("summary").toString().startsWith(QStringLiteral("1 of 2 converted")));
}

// Ctrl+C stops the run as Stop does: the encoder ends, no half file stays, an existing file of
// the output's name keeps its content, and the program ends with 1.
void TestCli::interruptLeavesNoHalfFile()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString long_ = clip(QStringLiteral("long.avi"), 120);
    QFile existing(m_output.filePath(QStringLiteral("long.mp4")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    QProcess process;
    process.start(cli(), {QStringLiteral("--overwrite"), long_});
    QVERIFY(process.waitForStarted());
    // Once the encoder writes its temporary output, interrupt.
    QVERIFY(QTest::qWaitFor([this] { return outputs().size() > 1; }, 60000));
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("[1/1] Stopped long.avi")), qPrintable(out));
    QCOMPARE(outputs(), QStringList({"long.mp4"}));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

namespace {

// Whether a process runs (a zombie waiting for its parent does not).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

} // namespace

// A converter killed outright (kill -9, a crash) takes its encoder with it: the encoder ignores
// the pipe that breaks and would otherwise go on encoding for minutes.
void TestCli::killedConverterLeavesNoEncoder()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString long_ = clip(QStringLiteral("long.avi"), 120);
    QProcess process;
    process.start(cli(), {QStringLiteral("--overwrite"), long_});
    QVERIFY(process.waitForStarted());
    QVERIFY(QTest::qWaitFor([this] { return !outputs().isEmpty(); }, 60000));
    const QList<qint64> encoders = ChildProcesses(process.processId());
    QCOMPARE(encoders.size(), 1);
    ::kill(pid_t(process.processId()), SIGKILL);
    QVERIFY(process.waitForFinished(5000));
    QVERIFY2(QTest::qWaitFor([&] { return !running(encoders.first()); }, 10000),
             "the encoder outlived its program by ten seconds");
}

// On a terminal a progress bar is drawn over its own line; through a pipe the output is plain
// lines a script can read.
void TestCli::progressBarOnlyOnATerminal()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("needs script (bsdutils) for a pseudo-terminal");
    const QString input = clip(QStringLiteral("bar.avi"), 4);
    const Result piped = run({input});
    QCOMPARE(piped.code, 0);
    QVERIFY2(!piped.out.contains(QLatin1Char('\r')) && !piped.out.contains(QLatin1Char('\x1b')),
             qPrintable(piped.out));
    QFile::remove(m_output.filePath(QStringLiteral("bar.mp4")));

    QProcess terminal;
    terminal.start(
            QStringLiteral("script"),
            {QStringLiteral("-qec"),
             QuoteArgument(cli()).trimmed() + QLatin1Char(' ') + QuoteArgument(input).trimmed(),
             QStringLiteral("/dev/null")});
    QVERIFY(terminal.waitForFinished(120000));
    QCOMPARE(terminal.exitCode(), 0);
    const QString shown = QString::fromLocal8Bit(terminal.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("\r[")) && shown.contains(QStringLiteral("% ")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("[1/1] Complete bar.avi")), qPrintable(shown));
    // The files are counted while they are read, not listed.
    QVERIFY2(!shown.contains(QStringLiteral("Added")), qPrintable(shown));

    // The bar shows the file being converted, how far it is and the encoder's speed.
    FakeEncoderControl fake;
    QString good, bad;
    QVERIFY(useFakeWithSpeed(fake, good, bad, true));
    terminal.start(
            QStringLiteral("script"),
            {QStringLiteral("-qec"),
             QuoteArgument(cli()).trimmed() + QLatin1Char(' ') + QuoteArgument(good).trimmed(),
             QStringLiteral("/dev/null")});
    const QString faked = outputReleasedOn(terminal, QStringLiteral("good.avi 50% 2.50x"));
    QVERIFY2(faked.contains(QStringLiteral("good.avi 50% 2.50x")), qPrintable(faked));
}

// Installed, the converter reads what the window keeps in the user's folders: the user's
// profiles beside the shipped ones, and outputs in the videos folder while the preferences name
// no other.
void TestCli::installedFolderReadsTheUsersSettings()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const UserHome home;
    m_folder->writeFile(InstalledMarkName(), "installed\n");
    m_folder->writeFile(QStringLiteral("Preferences.ini"), "[Main]\r\nVersion=3.0\r\n");
    QVERIFY(QDir().mkpath(home.profileFolder()));
    QVERIFY(QFile::copy(m_folder->filePath(QStringLiteral("Profiles/13 WAV - Audio Only.apf")),
                        home.profileFolder() + QStringLiteral("Mine.apf")));

    const Result listed = run({QStringLiteral("--list-profiles")});
    QCOMPARE(listed.code, 0);
    QVERIFY2(listed.out.startsWith(QStringLiteral("01 MP4 - H264 AAC  (.mp4)\n")),
             qPrintable(listed.out));
    QVERIFY(listed.out.contains(QStringLiteral("\nMine  (.wav)\n")));
    // The first start made the user's preferences from the program folder's.
    QVERIFY(QFileInfo::exists(home.configFolder() + QStringLiteral("Preferences.ini")));

    const Result dry = run({QStringLiteral("--profile"), QStringLiteral("Mine"),
                            QStringLiteral("--dry-run"), clip(QStringLiteral("made.avi"), 1)});
    QCOMPARE(dry.code, 0);
    QCOMPARE(SplitCommandLine(dry.out.trimmed()).constLast(),
             home.videosFolder() + QStringLiteral("made.wav"));
    QCOMPARE(m_folder->readFile(QStringLiteral("Preferences.ini")),
             QByteArray("[Main]\r\nVersion=3.0\r\n"));
}

void TestCli::everyPathGivenIsNamed_data()
{
    // How the paths are given: "arguments", "list" (a .tmp list) or "folder".
    QTest::addColumn<QString>("how");
    // The paths that are not converted, by name, each with the start of why.
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QString>("summary");
    const QString missing = QStringLiteral("missing.avi: The file does not exist.");
    const QString notText = QStringLiteral(".avi: Its name is not valid UTF-8 text");
    QTest::newRow("on the command line")
            << "arguments"
            << QStringList {missing, QStringLiteral("notes.txt: It is not of a type")}
            << "2 of 4 converted, 2 failed";
    QTest::newRow("in a list") << "list" << QStringList {missing, notText}
                               << "2 of 4 converted, 2 failed";
    QTest::newRow("in a folder") << "folder" << QStringList {notText}
                                 << "2 of 3 converted, 1 failed";
}

// Every path given becomes a task or a line that names it and says why, on both outputs, and the
// exit code tells that not all were converted. An animated GIF is a video among the others.
void TestCli::everyPathGivenIsNamed()
{
    QFETCH(QString, how);
    QFETCH(QStringList, failures);
    QFETCH(QString, summary);
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString folder = m_media.filePath(QStringLiteral("given"));
    QVERIFY(QDir().mkpath(folder));
    const QString video = folder + QStringLiteral("/a.avi");
    QVERIFY(QFile::exists(video) || QFile::copy(clip(QStringLiteral("a.avi"), 1), video));
    const QString gif = folder + QStringLiteral("/anim.gif");
    QVERIFY(QFile::exists(gif)
            || QFile::copy(made(QStringLiteral("anim.gif"),
                                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1"}),
                           gif));
    // "café.avi" as an older system wrote it, in Latin-1: no UTF-8 text.
    const QByteArray oddName = QFile::encodeName(folder) + "/caf\xe9.avi";
    std::FILE *odd = std::fopen(oddName.constData(), "wb");
    QVERIFY(odd);
    std::fputs("RIFF", odd);
    std::fclose(odd);
    // Nor can the temporary folder remove it by the name it reads.
    const auto remove = qScopeGuard([&oddName] { std::remove(oddName.constData()); });
    if (QFileInfo::exists(QFile::decodeName(oddName)))
        QSKIP("this system reads names that are no UTF-8 text back exactly");
    const QString missingPath = QDir::toNativeSeparators(folder + QStringLiteral("/missing.avi"));
    const QString notes = m_media.filePath(QStringLiteral("notes.txt"));
    QFile(notes).open(QIODevice::WriteOnly);

    QStringList arguments {QStringLiteral("--profile"), QStringLiteral("1")};
    if (how == QLatin1String("arguments")) {
        arguments << video << missingPath << gif << notes;
    } else if (how == QLatin1String("list")) {
        const QString list = m_media.filePath(QStringLiteral("paths.tmp"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QFile::encodeName(video) + '\n' + QFile::encodeName(missingPath) + '\n'
                   + QFile::encodeName(gif) + '\n' + oddName + '\n');
        file.close();
        arguments << list;
    } else {
        arguments << folder;
    }
    const Result result = run(arguments);
    QCOMPARE(result.code, 1);
    QVERIFY2(result.out.contains(QStringLiteral("[1/2] Complete a.avi")), qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("[2/2] Complete anim.gif")),
             qPrintable(result.out));
    for (const QString &failure : std::as_const(failures)) {
        QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)Failed \\S*")
                                    + QRegularExpression::escape(failure))
                         .match(result.out)
                         .hasMatch(),
                 qPrintable(failure + QLatin1Char('\n') + result.out));
        QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)vantrel-cli: \\S*")
                                    + QRegularExpression::escape(failure))
                         .match(result.err)
                         .hasMatch(),
                 qPrintable(failure + QLatin1Char('\n') + result.err));
    }
    QCOMPARE(result.out.count(QStringLiteral("\nFailed ")) + result.out.startsWith("Failed "),
             failures.size());
    QVERIFY2(result.out.contains(summary), qPrintable(result.out));
    QCOMPARE(outputs(), QStringList({"a.mp4", "anim.mp4"}));
}

// A clip that a file is too short for fails that file with the reason; no other part of it is
// converted in its place, and the files it fits are converted.
void TestCli::clipThatDoesNotFitFailsItsFile()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const Result result
            = run({QStringLiteral("--start"), QStringLiteral("2"), QStringLiteral("--end"),
                   QStringLiteral("2.5"), clip(QStringLiteral("one.avi"), 1),
                   clip(QStringLiteral("three.avi"), 3)});
    QCOMPARE(result.code, 1);
    const QString why
            = QStringLiteral("one\\.avi: The clip asked for does not fit: the start "
                             "must come before the end of the file, 00:00:01\\.\\d+\\.\n");
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)Failed ") + why).match(result.out).hasMatch(),
             qPrintable(result.out));
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)vantrel-cli: ") + why)
                     .match(result.err)
                     .hasMatch(),
             qPrintable(result.err));
    QVERIFY2(result.out.contains(QStringLiteral("[1/1] Complete three.avi")),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("1 of 2 converted, 1 failed")),
             qPrintable(result.out));
    QCOMPARE(outputs(), QStringList({"three.mp4"}));
    const ProbeValues probed = probeFile(systemFfmpeg(), m_output.filePath("three.mp4"));
    QVERIFY2(qAbs(TimeCodeToSeconds(probed.length) - 0.5) < 0.15, qPrintable(probed.length));
}

// What an output leaves out of its input is said on the file's line and on standard error; the
// file is converted all the same.
void TestCli::notesOnTheFilesLine()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString tracks = made(QStringLiteral("two tracks.mkv"),
                                {"-f",   "lavfi", "-i",   "testsrc=size=160x120:rate=25:duration=1",
                                 "-f",   "lavfi", "-i",   "sine=duration=1",
                                 "-f",   "lavfi", "-i",   "sine=duration=1:frequency=880",
                                 "-map", "0",     "-map", "1",
                                 "-map", "2",     "-c:v", "mpeg4",
                                 "-c:a", "mp2"});
    const Result result = run({QStringLiteral("--profile"), QStringLiteral("9"), tracks});
    QCOMPARE(result.code, 0);
    const QString note = QStringLiteral("1 audio track was not kept: FLV holds one.");
    QVERIFY2(QRegularExpression(
                     QStringLiteral("\\[1/1\\] Complete two tracks.mkv -> .+/two tracks\\.flv \\(")
                     + QRegularExpression::escape(note) + QStringLiteral("\\)\n"))
                     .match(result.out)
                     .hasMatch(),
             qPrintable(result.out));
    QCOMPARE(result.err,
             QStringLiteral("vantrel-cli: two tracks.mkv: ") + note + QLatin1Char('\n'));
}

void TestCli::failuresInTheUsersWords_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("input"); // "silent", "song" or "empty"
    QTest::addColumn<QString>("why");
    QTest::newRow("a silent video into sound only")
            << "11"
            << "silent"
            << "The file has no sound, and MP3 holds sound only.";
    QTest::newRow("a silent video into WAV") << "13"
                                             << "silent"
                                             << "The file has no sound, and WAV holds sound only.";
    QTest::newRow("a song into a GIF") << "16"
                                       << "song"
                                       << "The file has no picture, and GIF holds pictures only.";
    QTest::newRow("an empty file") << "1"
                                   << "empty"
                                   << "The file is empty.";
}

// A file a profile cannot use fails with what is wrong with it, as the user sees it, rather than
// with the encoder's words for what it met.
void TestCli::failuresInTheUsersWords()
{
    QFETCH(QString, profile);
    QFETCH(QString, input);
    QFETCH(QString, why);
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    QString path;
    if (input == QLatin1String("silent")) {
        path = made(
                QStringLiteral("silent.avi"),
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "mpeg4"});
    } else if (input == QLatin1String("song")) {
        path = made(QStringLiteral("song.wav"), {"-f", "lavfi", "-i", "sine=duration=1"});
    } else {
        path = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("empty.avi")));
        QFile(path).open(QIODevice::WriteOnly);
    }
    const Result result = run({QStringLiteral("--profile"), profile, path});
    QCOMPARE(result.code, 1);
    const QString line = QStringLiteral("[1/1] Failed %1: %2").arg(QFileInfo(path).fileName(), why);
    QVERIFY2(result.out.contains(line), qPrintable(result.out));
    QVERIFY2(result.err.contains(why), qPrintable(result.err));
}

// The WMV profile's sound codec takes two channels and 48 kHz at most: 5.1 sound at 96 kHz is
// mixed down and resampled rather than refused by the encoder.
void TestCli::wmvFitsItsSound()
{
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    const QString surround = made(QStringLiteral("surround.mkv"),
                                  {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                                   "-f", "lavfi", "-i", "sine=duration=1:sample_rate=96000", "-af",
                                   "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:v", "mpeg4",
                                   "-c:a", "flac"});
    const Result result = run({QStringLiteral("--profile"), QStringLiteral("7"), surround});
    QCOMPARE(result.code, 0);
    const QString report = QString::fromLocal8Bit([&] {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(systemFfmpeg(), {"-hide_banner", "-i", m_output.filePath("surround.wmv")});
        probe.waitForFinished(30000);
        return probe.readAll();
    }());
    QVERIFY2(QRegularExpression(QStringLiteral("Audio: wmav2 [^\n]*, (48000|44100) Hz, stereo"))
                     .match(report)
                     .hasMatch(),
             qPrintable(report));
}

VANTREL_CORE_TEST_MAIN(TestCli)
#include "tst_cli.moc"
