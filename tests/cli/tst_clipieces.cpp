#include "coretestmain.h"

#include "childprocesses.h"
#include "conversion/pieceplan.h"
#include "programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Long conversions in pieces, as vantrel-cli makes them with the real encoder: the joined file
// is the file one run makes, profiles that cannot join convert whole, and a killed run goes on
// from the pieces it finished. Every encoder run is logged by a wrapper around the encoder.
// Pieces are 3 s long from clips of 5 s up, so that the inputs stay short.
class TestCliPieces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void joinedEqualsOnePiece_data();
    void joinedEqualsOnePiece();
    void killedRunGoesOnFromItsPieces();
    void changedTaskStartsOver();
    void oneLongFileUsesEveryEncoder();
    void ctrlZHoldsEveryPiece();

private:
    struct Converted
    {
        QString output;
        QList<QStringList> runs; // the conversions' arguments (probes left out)
        QByteArray printed;
        int exitCode = -1;
    };
    Converted convert(const QStringList &arguments, double pieceSec);
    QString piecesRoot() const { return m_data->filePath(QStringLiteral("vantrel-cli/pieces")); }
    QStringList keptFiles() const;
    QString runsLog() const { return m_media.filePath(QStringLiteral("runs.log")); }
    QString eventsLog() const { return m_media.filePath(QStringLiteral("events.log")); }
    // While this file exists, the pieces of picture wait before their encoder starts.
    QString pieceGate() const { return m_media.filePath(QStringLiteral("pieces wait")); }
    QList<QStringList> loggedRuns() const;
    QProcessEnvironment environment(double pieceSec) const;

    QString m_ffmpeg;
    QString m_ffprobe;
    QTemporaryDir m_media;
    QString m_cfr;
    QString m_vfr;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_output;
    std::unique_ptr<QTemporaryDir> m_data;
};

namespace {

QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

struct Facts
{
    int frames = -1;
    QList<double> times; // the shown pictures' times, in order
    double videoEnd = 0;
    double soundEnd = 0;
    double frameSec = 0; // the shortest step between two pictures
};

// The end of the last packet of the first stream of a kind ("v", "a").
double streamEnd(const QString &ffprobe, const QString &path, const QString &kind)
{
    double end = 0;
    const QByteArray text = runTool(ffprobe,
                                    {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                     "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        bool ok = false;
        const double pts = fields.value(0).toDouble(&ok);
        if (ok)
            end = std::max(end, pts + fields.value(1).toDouble());
    }
    return end;
}

Facts facts(const QString &ffprobe, const QString &path)
{
    Facts result;
    const QByteArray text = runTool(ffprobe,
                                    {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "frame=pts_time", "-of", "csv=p=0", path});
    for (const QByteArray &line : text.split('\n')) {
        bool ok = false;
        const double time = line.split(',').value(0).toDouble(&ok);
        if (ok)
            result.times << time;
    }
    result.frames = int(result.times.size());
    for (int i = 1; i < result.times.size(); ++i) {
        const double step = result.times.at(i) - result.times.at(i - 1);
        if (step > 0 && (result.frameSec == 0 || step < result.frameSec))
            result.frameSec = step;
    }
    result.videoEnd = streamEnd(ffprobe, path, QStringLiteral("v"));
    result.soundEnd = streamEnd(ffprobe, path, QStringLiteral("a"));
    return result;
}

bool isSoundOnly(const QString &profile)
{
    return profile.contains(QLatin1String("Audio")) || profile.contains(QLatin1String("FLAC"));
}

} // namespace

void TestCliPieces::initTestCase()
{
    m_ffmpeg = systemFfmpeg();
    m_ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (m_ffmpeg.isEmpty() || m_ffprobe.isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    QVERIFY(m_media.isValid());
    m_cfr = m_media.filePath(QStringLiteral("constant rate.mov"));
    m_vfr = m_media.filePath(QStringLiteral("varying rate.mov"));
    bool ok = false;
    // 29.97 pictures a second, whose times fall on no whole second; key frames far apart, so
    // pieces begin between them; sound without an encoder delay, so both streams begin at 0.
    const QStringList sound
            = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=12"};
    const QStringList encoding = {"-c:v", "libx264", "-preset",   "ultrafast", "-g",
                                  "250",  "-c:a",    "pcm_s16le", "-shortest", "-y"};
    QByteArray text = runTool(m_ffmpeg,
                              QStringList {"-v", "error", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=30000/1001:duration=12"}
                                      + sound + encoding + QStringList {m_cfr},
                              &ok);
    QVERIFY2(ok, text.constData());
    // Pictures dropped in an uneven pattern: hardly two steps between them are alike.
    text = runTool(m_ffmpeg,
                   QStringList {"-v", "error", "-f", "lavfi", "-i",
                                "testsrc=size=320x240:rate=30:duration=12"}
                           + sound
                           + QStringList {"-vf",
                                          "select='not(eq(mod(n,7),3))*not(eq(mod(n,11),5))'",
                                          "-fps_mode", "vfr"}
                           + encoding + QStringList {m_vfr},
                   &ok);
    QVERIFY2(ok, text.constData());
    // Every run is written down in one piece (runs may go side by side), then done by the real
    // encoder; its start and end are noted in the order they happen.
    const QString wrapper = m_media.filePath(QStringLiteral("logging-encoder"));
    QFile script(wrapper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QByteArray runs = QFile::encodeName(runsLog());
    const QByteArray events = QFile::encodeName(eventsLog());
    const QByteArray encoder = QFile::encodeName(m_ffmpeg);
    // Only conversions (they overwrite) are noted among the events, not the probes.
    script.write("#!/bin/sh\n"
                 "record=$(mktemp)\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record\"\n"
                 "echo '<<<end of run>>>' >> \"$record\"\n"
                 "cat \"$record\" >> '"
                 + runs
                 + "'\n"
                   "rm -f \"$record\"\n"
                   "events=/dev/null\n"
                   "case \" $* \" in *\" -y \"*) events='"
                 + events
                 + "' ;; esac\n"
                   "gate='"
                 + QFile::encodeName(pieceGate())
                 + "'\n"
                   // A piece blocks reading the gate's pipe until the test lets its end go; a
                   // piece that comes after the gate was taken away does not wait.
                   "case \" $* \" in *\" -an \"*) if [ -p \"$gate\" ]; then "
                   "{ read -r _ < \"$gate\"; } 2>/dev/null; fi ;; esac\n"
                   "echo start >> \"$events\"\n"
                   "'"
                 + encoder
                 + "' \"$@\"\n"
                   "code=$?\n"
                   "echo end >> \"$events\"\n"
                   "exit $code\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

void TestCliPieces::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_output = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_folder->installProgram(QStringLiteral("vantrel-cli")), "the converter is built");
    QVERIFY(m_folder->installEncoder(m_media.filePath(QStringLiteral("logging-encoder"))));
    m_folder->installShippedProfiles();
    m_folder->writeFile(QStringLiteral("Preferences.ini"),
                        "[Main]\r\nOutput Path=" + QFile::encodeName(m_output->path())
                                + "\r\nOverwrite=1\r\n");
    QFile::remove(runsLog());
}

void TestCliPieces::cleanup()
{
    m_data.reset();
    m_output.reset();
    m_folder.reset();
}

QProcessEnvironment TestCliPieces::environment(double pieceSec) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    environment.insert(QStringLiteral("VANTREL_PIECES_FROM_SEC"), QStringLiteral("5"));
    environment.insert(QStringLiteral("VANTREL_PIECE_SEC"), QString::number(pieceSec));
    return environment;
}

QList<QStringList> TestCliPieces::loggedRuns() const
{
    QList<QStringList> runs;
    QFile file(runsLog());
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    QStringList run;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line == "<<<end of run>>>") {
            // A probe of an input or an output writes nothing; a conversion overwrites.
            if (run.contains(QStringLiteral("-y")))
                runs << run;
            run.clear();
        } else {
            run << QString::fromUtf8(line);
        }
    }
    return runs;
}

QStringList TestCliPieces::keptFiles() const
{
    QStringList files;
    QDirIterator it(piecesRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QFileInfo(it.next()).fileName();
    files.removeAll(QStringLiteral("lock"));
    return files;
}

TestCliPieces::Converted TestCliPieces::convert(const QStringList &arguments, double pieceSec)
{
    Converted result;
    QFile::remove(runsLog());
    QFile::remove(eventsLog());
    QProcess process;
    process.setProcessEnvironment(environment(pieceSec));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_folder->filePath(QStringLiteral("vantrel-cli")), arguments);
    process.waitForFinished(-1);
    result.printed = process.readAll();
    result.exitCode = process.exitCode();
    result.runs = loggedRuns();
    const QStringList outputs = QDir(m_output->path()).entryList(QDir::Files);
    if (outputs.size() == 1)
        result.output = m_output->filePath(outputs.constFirst());
    return result;
}

void TestCliPieces::joinedEqualsOnePiece_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("joins");
    QTest::addColumn<bool>("varying");
    QTest::addColumn<QStringList>("options");
    const QStringList profiles
            = QDir(sourceDir() + QStringLiteral("/data/Profiles"))
                      .entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name);
    QVERIFY(!profiles.isEmpty());
    // The video profiles whose pieces join exactly: H.264 and H.265 in their usual containers,
    // VP9 in WebM and MPEG-4 part 2 in AVI, each leaving the frame rate as it is.
    const QStringList joining = {"01", "02", "03", "04", "05", "06", "14", "15"};

    const QStringList clip = {QStringLiteral("--start"), QStringLiteral("1.3"),
                              QStringLiteral("--end"), QStringLiteral("10.6")};
    for (QString profile : profiles) {
        profile.chop(4);
        if (isSoundOnly(profile))
            continue;
        const bool joins = joining.contains(profile.left(2));
        QTest::addRow("%s, constant rate", qPrintable(profile))
                << profile << joins << false << QStringList();
        // The phone profile sets its own rate; at the input's rate its MPEG-4 part 2 in 3GP
        // joins.
        if (profile.startsWith(QLatin1String("10 ")))
            QTest::addRow("%s, rate of the input", qPrintable(profile))
                    << profile << true << false
                    << QStringList {QStringLiteral("--set"), QStringLiteral("Frame Rate=Original")};
        if (!joins)
            continue; // converting whole does not depend on the input
        QTest::addRow("%s, constant rate, clip", qPrintable(profile))
                << profile << joins << false << clip;
        // An input whose rate varies converts whole with every profile.
        QTest::addRow("%s, varying rate", qPrintable(profile))
                << profile << false << true << QStringList();
        QTest::addRow("%s, varying rate, clip", qPrintable(profile))
                << profile << false << true << clip;
    }
}

void TestCliPieces::joinedEqualsOnePiece()
{
    QFETCH(QString, profile);
    QFETCH(bool, joins);
    QFETCH(bool, varying);
    QFETCH(QStringList, options);
    const QStringList arguments = QStringList {QStringLiteral("--profile"), profile} + options
            + QStringList {varying ? m_vfr : m_cfr};

    // The dry run says which it does; the run does what it said.
    const Converted dry = convert(QStringList {QStringLiteral("--dry-run")} + arguments, 3);
    QCOMPARE(dry.exitCode, 0);
    const QRegularExpression said(QStringLiteral("converted in (\\d+) pieces of 3 s joined"));
    const QRegularExpressionMatch pieces = said.match(QString::fromUtf8(dry.printed));
    QCOMPARE(pieces.hasMatch(), joins);
    QVERIFY2(joins || dry.printed.contains("converted in one piece: "), dry.printed.constData());

    const Converted joined = convert(arguments, 3);
    QVERIFY2(joined.exitCode == 0 && !joined.output.isEmpty(), joined.printed.constData());
    QVERIFY(keptFiles().isEmpty()); // a finished task keeps no pieces
    if (!joins) {
        QCOMPARE(joined.runs.size(), 1);
        return;
    }
    // The pieces (the last takes what is left), the sound, the join.
    QVERIFY(pieces.captured(1).toInt() >= 3);
    QCOMPARE(joined.runs.size(), pieces.captured(1).toInt() + 2);
    QVERIFY(joined.runs.constFirst().contains(QStringLiteral("-an")));
    QVERIFY(joined.runs.constLast().contains(QStringLiteral("concat")));
    const QString joinedCopy = m_media.filePath(QStringLiteral("joined"));
    QFile::remove(joinedCopy);
    QVERIFY(QFile::rename(joined.output, joinedCopy));

    const Converted whole = convert(arguments, 0);
    QVERIFY2(whole.exitCode == 0 && !whole.output.isEmpty(), whole.printed.constData());
    QCOMPARE(whole.runs.size(), 1);

    const Facts a = facts(m_ffprobe, joinedCopy);
    const Facts b = facts(m_ffprobe, whole.output);
    QVERIFY(b.frames > 200);
    QCOMPARE(a.frames, b.frames);
    // The same times, so no gap and no repeat where the pieces meet.
    for (int i = 0; i < a.times.size(); ++i) {
        if (std::abs(a.times.at(i) - b.times.at(i)) > 0.0015)
            QFAIL(qPrintable(QStringLiteral("picture %1 is at %2 s, in one piece at %3 s")
                                     .arg(i)
                                     .arg(a.times.at(i))
                                     .arg(b.times.at(i))));
    }
    QVERIFY2(std::abs(a.videoEnd - a.soundEnd) <= std::abs(b.videoEnd - b.soundEnd) + b.frameSec,
             qPrintable(QStringLiteral("video ends at %1 s, sound at %2 s (in one piece %3, %4)")
                                .arg(a.videoEnd)
                                .arg(a.soundEnd)
                                .arg(b.videoEnd)
                                .arg(b.soundEnd)));
    bool ok = false;
    const QByteArray errors
            = runTool(m_ffmpeg, {"-v", "error", "-i", joinedCopy, "-f", "null", "-"}, &ok);
    QVERIFY2(ok && errors.trimmed().isEmpty(), errors.constData());
    // The picture's likeness holds for a quality setting; a bit rate is shared out anew in each
    // piece.
    const QStringList &encoding = whole.runs.constFirst();
    if (encoding.contains(QStringLiteral("-b:v"))
        || !(encoding.contains(QStringLiteral("libx264"))
             || encoding.contains(QStringLiteral("libx265"))
             || encoding.contains(QStringLiteral("libvpx-vp9"))))
        return;
    const QByteArray ssim = runTool(
            m_ffmpeg,
            {"-i", joinedCopy, "-i", whole.output, "-lavfi", "[0:v][1:v]ssim", "-f", "null", "-"});
    const int at = ssim.lastIndexOf("All:");
    QVERIFY2(at >= 0, ssim.right(500).constData());
    const double value = ssim.mid(at + 4, 8).toDouble();
    QVERIFY2(value >= 0.995, qPrintable(QStringLiteral("SSIM %1").arg(value)));
}

void TestCliPieces::killedRunGoesOnFromItsPieces()
{
    const QStringList arguments = {QStringLiteral("--profile"), QStringLiteral("1"), m_cfr};
    QProcess killed;
    killed.setProcessEnvironment(environment(2));
    killed.start(m_folder->filePath(QStringLiteral("vantrel-cli")), arguments);
    QVERIFY(killed.waitForStarted());
    // Killed once two pieces are finished; it may have finished more meanwhile.
    while (!keptFiles().contains(QStringLiteral("piece-0001.mp4")))
        QVERIFY2(!killed.waitForFinished(50), "the converter ended before its second piece");
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(-1));
    QStringList missing;
    for (int piece = 0; piece < 6; ++piece) {
        if (!keptFiles().contains(
                    QStringLiteral("piece-%1.mp4").arg(piece, 4, 10, QLatin1Char('0'))))
            missing << (piece == 0 ? QStringLiteral("0")
                                   : QString::number(piece * 2) + QStringLiteral(".000000"));
    }
    QVERIFY2(missing.size() < 5, "two pieces or more were kept");

    const Converted again = convert(arguments, 2);
    QVERIFY2(again.exitCode == 0 && !again.output.isEmpty(), again.printed.constData());
    // Only what was missing: the pieces not kept, the sound and the join.
    QStringList seeks;
    for (const QStringList &run : again.runs) {
        const int at = run.indexOf(QStringLiteral("-ss"));
        if (run.contains(QStringLiteral("-an")))
            seeks << (at >= 0 ? run.at(at + 1) : QStringLiteral("0"));
    }
    QCOMPARE(seeks, missing);
    QCOMPARE(again.runs.size(), missing.size() + 2);
    QVERIFY(keptFiles().isEmpty());
    const Facts done = facts(m_ffprobe, again.output);
    const Converted whole = convert(arguments, 0);
    QCOMPARE(done.frames, facts(m_ffprobe, whole.output).frames);
}

void TestCliPieces::changedTaskStartsOver()
{
    QProcess killed;
    killed.setProcessEnvironment(environment(2));
    killed.start(m_folder->filePath(QStringLiteral("vantrel-cli")),
                 {QStringLiteral("--profile"), QStringLiteral("1"), m_cfr});
    QVERIFY(killed.waitForStarted());
    while (!keptFiles().contains(QStringLiteral("piece-0000.mp4")))
        QVERIFY2(!killed.waitForFinished(50), "the converter ended before its first piece");
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(-1));

    // Another clip of the same file: nothing of the earlier pieces fits it.
    const Converted other = convert({QStringLiteral("--profile"), QStringLiteral("1"),
                                     QStringLiteral("--start"), QStringLiteral("1"), m_cfr},
                                    2);
    QVERIFY2(other.exitCode == 0, other.printed.constData());
    QVERIFY(other.runs.constFirst().contains(QStringLiteral("1.000000")));
    QVERIFY(keptFiles().isEmpty());
    QCOMPARE(QDir(piecesRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// With two encoders at once, one long file has two of its pieces made side by side, and the
// result is still the file one run makes.
void TestCliPieces::oneLongFileUsesEveryEncoder()
{
    const QStringList arguments = {QStringLiteral("--profile"), QStringLiteral("1"), m_cfr};
    const Converted together = convert(
            QStringList {QStringLiteral("--simultaneous"), QStringLiteral("2")} + arguments, 2);
    QVERIFY2(together.exitCode == 0 && !together.output.isEmpty(), together.printed.constData());
    QCOMPARE(together.runs.size(), 6 + 2);
    QFile events(eventsLog());
    QVERIFY(events.open(QIODevice::ReadOnly));
    const QList<QByteArray> order = events.readAll().split('\n');
    // Encoders of this file start twice before the first of them ends.
    QCOMPARE(order.mid(0, 2), (QList<QByteArray> {"start", "start"}));
    const QString joinedCopy = m_media.filePath(QStringLiteral("together"));
    QFile::remove(joinedCopy);
    QVERIFY(QFile::rename(together.output, joinedCopy));

    const Converted whole = convert(arguments, 0);
    const Facts a = facts(m_ffprobe, joinedCopy);
    const Facts b = facts(m_ffprobe, whole.output);
    QCOMPARE(a.frames, b.frames);
    QCOMPARE(a.times.size(), b.times.size());
    for (int i = 0; i < a.times.size(); ++i)
        QVERIFY(std::abs(a.times.at(i) - b.times.at(i)) <= 0.0015);
}

// Ctrl+Z holds every encoder of a file made in pieces, not only one, and fg lets them finish it.
void TestCliPieces::ctrlZHoldsEveryPiece()
{
    // The pieces' gate: a pipe whose only writer is this test. Taking the name away first and
    // then closing the writer lets every piece already reading it go, and no later one wait.
    const QByteArray gate = QFile::encodeName(pieceGate());
    QCOMPARE(::mkfifo(gate.constData(), 0600), 0);
    int writer = ::open(gate.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    const auto openGate = [&] {
        QFile::remove(pieceGate());
        if (writer >= 0)
            ::close(writer);
        writer = -1;
    };
    const auto opened = qScopeGuard(openGate);
    QProcess process;
    process.setProcessEnvironment(environment(2));
    // As a shell starts a job: the stop signal stops it whatever group this test runs in.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(m_folder->filePath(QStringLiteral("vantrel-cli")),
                  {QStringLiteral("--simultaneous"), QStringLiteral("2"),
                   QStringLiteral("--profile"), QStringLiteral("1"), m_cfr});
    QVERIFY(process.waitForStarted());
    const pid_t converter = pid_t(process.processId());
    const auto reaper = qScopeGuard([&] {
        ::kill(converter, SIGCONT);
        process.kill();
        process.waitForFinished();
    });
    // Two pieces waiting at the gate, side by side.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses(converter).size() == 2, 60000);

    ::kill(converter, SIGTSTP);
    QTRY_COMPARE(ProcessState(converter), 'T');
    const QList<qint64> encoders = ChildProcesses(converter);
    QVERIFY(!encoders.isEmpty());
    for (const qint64 encoder : encoders)
        QTRY_COMPARE(ProcessState(encoder), 'T');

    openGate();
    ::kill(converter, SIGCONT);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QDir(m_output->path()).entryList(QDir::Files).size(), 1);
    QVERIFY(keptFiles().isEmpty());
}

VANTREL_CORE_TEST_MAIN(TestCliPieces)
#include "tst_clipieces.moc"
