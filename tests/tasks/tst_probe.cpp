/*
 * Tests that TMediaProbe runs an encoder once with "-i" and the path, reads its whole report, and
 * returns the length and frame size as ProbeValues, even when the report arrives in pieces, runs
 * long or lacks fields. Most cases drive FakeEncoderControl with a script of "print", "sleep" and
 * "hang" commands. The realEncoder cases run the system ffmpeg on clips made in initTestCase, and
 * are skipped with the recorded reason when those clips could not be made. One TMediaProbe is
 * shared by all cases, so init resets the fake and cleanup cancels the probe.
 */
#include "coretestmain.h"
#include "testclips.h"

#include "../tools/fakeencodercontrol.h"
#include "programfolder.h"
#include "tasks/mediaprobe.h"
#include "tasks/timecode.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

class TestProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cutsTheWholeReport_data();
    void cutsTheWholeReport();
    void pathIsPassedAsOneArgument_data();
    void pathIsPassedAsOneArgument();
    void encoderMissing();
    void lateEncoderIsEnded_data();
    void lateEncoderIsEnded();
    void realEncoder_data();
    void realEncoder();

private:
    // Appends any failure to m_clipError instead of failing, so the fake-encoder tests still run
    // without ffmpeg.
    void makeClip(const QString &name, const QStringList &arguments);
    // Probes the file with the encoder and waits for the values; `probe` ends up finished.
    ProbeValues probe(const QString &path, int timeoutMs = 30000,
                      const QString &encoder = FakeEncoderControl::program());

    // Kept for the whole run; init clears its script and recorded runs before each case.
    std::unique_ptr<FakeEncoderControl> m_fake;
    QTemporaryDir m_clips;
    // Empty only if every clip was made; realEncoder skips with this text otherwise.
    QString m_clipError;
    // Reused by every case, so a probe left running must be cancelled in cleanup before the next
    // case starts.
    TMediaProbe m_probe;
};

namespace {

// A report as the encoder prints it for `ffmpeg -i`, with the fake's {input} for the path.
const QString Report = QStringLiteral(
        "Input #0, avi, from '{input}':\\n"
        "  Duration: 00:01:23.45, start: 0.000000, bitrate: 1340 kb/s\\n"
        "  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, "
        "640x480 [SAR 1:1 DAR 4:3], 1205 kb/s, 25 fps, 25 tbr, 25 tbn\\n");
// The line ffmpeg prints when it is given an input and no output; here it closes the report.
const QString Ending = QStringLiteral("At least one output file must be specified\\n");

// One script command for the fake; the report's line breaks are written as backslash-n so the
// whole text stays on this one line.
QString print(const QString &text)
{
    return QStringLiteral("print ") + text + QLatin1Char('\n');
}

} // namespace

void TestProbe::makeClip(const QString &name, const QStringList &arguments)
{
    QString error;
    if (!makeMedia(m_clips.filePath(name), arguments, &error))
        m_clipError += name + QStringLiteral(": ") + error;
}

void TestProbe::initTestCase()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    // Without a system ffmpeg no clips can be made; the reason is kept for realEncoder's skip.
    if (systemFfmpeg().isEmpty()) {
        m_clipError = QStringLiteral("no ffmpeg");
        return;
    }
    // A two-second 320x240 test picture at 25 fps, which matches the 2.0 seconds that realEncoder
    // expects for the AVI clips.
    const QStringList video = {"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25"};
    makeClip(QStringLiteral("clip.avi"), video + QStringList({"-c:v", "mpeg4"}));
    // Same clip, with blanks, quotes and non-ASCII letters in the name, to check that the path
    // reaches the real encoder intact.
    makeClip(QStringLiteral("clip \"ä ö\" é.avi"), video + QStringList({"-c:v", "mpeg4"}));
    // Colour tags make the encoder print "yuv420p(tv, bt709, progressive)".
    makeClip(QStringLiteral("colour.mp4"),
             {"-f", "lavfi", "-i", "testsrc=duration=1:size=320x240:rate=25", "-c:v", "libx264",
              "-pix_fmt", "yuv420p", "-color_primaries", "bt709", "-color_trc", "bt709",
              "-colorspace", "bt709", "-color_range", "tv"});
    // Audio only, so the frame size field falls back to the sample rate, " 44100 Hz".
    makeClip(QStringLiteral("sound.mp4"),
             {"-f", "lavfi", "-i", "sine=duration=1:sample_rate=44100", "-c:a", "aac"});
}

void TestProbe::init()
{
    // An empty script and no recorded runs, so that runs() in each case holds only that case's
    // calls.
    m_fake->setScript(QString());
    m_fake->clearRuns();
}

void TestProbe::cleanup()
{
    // Stops a probe that is still waiting so that its late finished signal cannot land in the next
    // case's spy.
    m_probe.Cancel();
}

ProbeValues TestProbe::probe(const QString &path, int timeoutMs, const QString &encoder)
{
    // The spy is attached before ProbeMedia, because finished may already be emitted before
    // ProbeMedia returns; the isEmpty check below covers that case.
    QSignalSpy finished(&m_probe, &TMediaProbe::finished);
    m_probe.ProbeMedia(encoder, path, timeoutMs);
    // The wait is a fixed 20 s, independent of timeoutMs; if no answer comes, the "<no answer>"
    // length makes every length comparison fail visibly.
    if (finished.isEmpty() && !finished.wait(20000))
        return {QStringLiteral("<no answer>"), QString(), TMediaInfo()};
    // The first argument of the first emission carries the ProbeValues.
    return finished.constFirst().constFirst().value<ProbeValues>();
}

void TestProbe::cutsTheWholeReport_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("frameSize");

    const QString path = QStringLiteral("/v/Clip One.avi");
    QTest::newRow("report in one piece") << print(Report + Ending) << path << "00:01:23.45"
                                         << " 640x480 [SAR 1:1 DAR 4:3]";
    // Each piece read alone would give other values; the last one gives empty texts.
    const int video = Report.indexOf(QStringLiteral("Video"));
    QTest::newRow("report split across reads")
            << print(Report.left(video)) + QStringLiteral("sleep 150\n") + print(Report.mid(video))
                    + QStringLiteral("sleep 150\n") + print(Ending)
            << path << "00:01:23.45"
            << " 640x480 [SAR 1:1 DAR 4:3]";
    // 300 metadata lines placed before the Stream line push the frame size far past the report's
    // head.
    QString metadata;
    for (int i = 0; i < 300; ++i)
        metadata += QStringLiteral("    title           : Chapter %1, part one\\n").arg(i);
    const int stream = Report.indexOf(QStringLiteral("  Stream"));
    QTest::newRow("long metadata")
            << print(Report.left(stream) + metadata + Report.mid(stream) + Ending) << path
            << "00:01:23.45"
            << " 640x480 [SAR 1:1 DAR 4:3]";
    QTest::newRow("non-ASCII name")
            << print(Report) << QStringLiteral("/v/Ännchen – été.avi") << "00:01:23.45"
            << " 640x480 [SAR 1:1 DAR 4:3]";
    // Without "Video" the fields after the length's comma are counted.
    QTest::newRow("sound only") << print(
            QStringLiteral("Input #0, wav, from '{input}':\\n"
                           "  Duration: 00:00:03.00, start: 0.000000, bitrate: 1411 kb/s\\n"
                           "  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), "
                           "44100 Hz, 2 channels, s16, 1411 kb/s\\n"))
                                << path << "00:00:03.00"
                                << " 44100 Hz";
    // What the encoder says about a file it cannot read: no comma after the path at all.
    QTest::newRow("no Duration") << print(
            QStringLiteral("{input}: Invalid data found when processing input\\n"))
                                 << path << ""
                                 << "";
    // The expected length here is one character shorter than the report's "00:01:23.45".
    QTest::newRow("Duration: without a blank") << print(
            QString(Report).replace(QStringLiteral("Duration: "), QStringLiteral("Duration:")))
                                               << path << "0:01:23.45"
                                               << " 640x480 [SAR 1:1 DAR 4:3]";
    QTest::newRow("length not a time code")
            << print(QString(Report).replace(QStringLiteral("00:01:23.45"), QStringLiteral("N/A")))
            << path << "N/A"
            << " 640x480 [SAR 1:1 DAR 4:3]";
    // Not found, the path's length is skipped instead: here that still leaves "Duration".
    QTest::newRow("path in other letter case") << print(
            QString(Report).replace(QStringLiteral("{input}"), QStringLiteral("/V/CLIP ONE.AVI")))
                                               << path << "00:01:23.45"
                                               << " 640x480 [SAR 1:1 DAR 4:3]";
    // A path of 85 characters, longer than this whole report, that also differs in letter case;
    // both values must come back empty.
    QTest::newRow("path in other letter case, longer than the report's head")
            << print(QStringLiteral("from 'A.AVI': Duration: 00:00:05.00, a, b Video: c, d, "
                                    "320x240, e"))
            << QStringLiteral("a.avi") + QString(80, QLatin1Char('x')) << ""
            << "";
}

void TestProbe::cutsTheWholeReport()
{
    QFETCH(QString, script);
    QFETCH(QString, path);
    QFETCH(QString, length);
    QFETCH(QString, frameSize);
    m_fake->setScript(script);
    const ProbeValues values = probe(path);
    QCOMPARE(values.length, length);
    QCOMPARE(values.frameSize, frameSize);
    // Exactly one run, with "-i" and the path as two separate arguments.
    QCOMPARE(m_fake->runs(), QList<QStringList>({{"-i", path}}));
    QVERIFY(!m_probe.Running());
}

void TestProbe::pathIsPassedAsOneArgument_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("blanks") << QStringLiteral("/v/a b/c d.avi");
    QTest::newRow("quote") << QStringLiteral("/v/say \"cheese\" -y.avi");
    // Two backslashes followed by a quote, a case where splitting the command line could break the
    // path into several arguments.
    QTest::newRow("backslashes before a quote") << QStringLiteral("/v/a\\\\\" -f x\\.avi");
    QTest::newRow("trailing backslash") << QStringLiteral("/v/odd\\");
    // A relative path must also arrive unchanged.
    QTest::newRow("relative") << QStringLiteral("clip.avi");
}

void TestProbe::pathIsPassedAsOneArgument()
{
    QFETCH(QString, path);
    m_fake->setScript(print(Report));
    QCOMPARE(probe(path).length, QStringLiteral("00:01:23.45"));
    QCOMPARE(m_fake->runs(), QList<QStringList>({{"-i", path}}));
}

void TestProbe::encoderMissing()
{
    m_fake->setScript(print(Report));
    QCOMPARE(probe(QStringLiteral("/v/a.avi")).length, QStringLiteral("00:01:23.45"));

    // The next file must not get the values of the one before.
    const ProbeValues missing = probe(QStringLiteral("/v/b.avi"), 30000,
                                      m_clips.filePath(QStringLiteral("no-such-encoder")));
    QCOMPARE(missing.length, QString());
    QCOMPARE(missing.frameSize, QString());
    QVERIFY(!m_probe.Running());
}

void TestProbe::lateEncoderIsEnded_data()
{
    QTest::addColumn<QString>("script");
    // Prints a full report and then never exits; the 300 ms timeout must end it.
    QTest::newRow("silent") << print(Report) + QStringLiteral("hang\n");
    // Output that never pauses must not keep the probe alive either.
    QString chatty = print(Report);
    // 3000 prints spaced 10 ms apart keep the fake busy for about 30 seconds with no quiet gap.
    for (int i = 0; i < 3000; ++i)
        chatty += QStringLiteral("print frame\\n\nsleep 10\n");
    QTest::newRow("chatty") << chatty;
}

void TestProbe::lateEncoderIsEnded()
{
    QFETCH(QString, script);
    m_fake->setScript(script);
    QElapsedTimer timer;
    timer.start();
    // A 300 ms timeout, so the probe has to end the encoder itself while still keeping the values
    // it has read.
    const ProbeValues values = probe(QStringLiteral("/v/a.avi"), 300);
    // Well before the chatty encoder's own end, half a minute later, even on a busy machine.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!m_probe.Running());
    QCOMPARE(values.length, QStringLiteral("00:01:23.45"));
    QCOMPARE(values.frameSize, QStringLiteral(" 640x480 [SAR 1:1 DAR 4:3]"));
}

void TestProbe::realEncoder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("frameSize"); // a pattern
    QTest::newRow("AVI") << "clip.avi" << 2.0 << R"(^ 320x240( \[.*\])?$)";
    QTest::newRow("blanks, quote, non-ASCII letters")
            << "clip \"ä ö\" é.avi" << 2.0 << R"(^ 320x240( \[.*\])?$)";
    QTest::newRow("colour tags") << "colour.mp4" << 1.0 << R"(^ 320x240( \[.*\])?$)";
    QTest::newRow("sound only") << "sound.mp4" << 1.0 << "^ 44100 Hz$";
}

void TestProbe::realEncoder()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);
    QFETCH(QString, frameSize);
    if (!m_clipError.isEmpty())
        QSKIP(qPrintable(m_clipError));
    // Native separators, as a path from the task list would have.
    const QString path = QDir::toNativeSeparators(m_clips.filePath(name));
    const ProbeValues values = probe(path, 30000, systemFfmpeg());
    const QString length = values.length;
    // The real encoder must give a length with exactly two decimals, such as 00:00:02.00.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d$)"))
                     .match(length)
                     .hasMatch(),
             qPrintable(length));
    // Within 0.1 s of the clip's made length, for example 2.0 for clip.avi.
    QVERIFY2(qAbs(TimeCodeToSeconds(length) - seconds) < 0.1, qPrintable(length));
    const QString size = values.frameSize;
    // frameSize is a regular expression from the data row, because real reports may add a
    // bracketed aspect ratio after the size.
    QVERIFY2(QRegularExpression(frameSize).match(size).hasMatch(), qPrintable(size));
}

VANTREL_CORE_TEST_MAIN(TestProbe)
#include "tst_probe.moc"
