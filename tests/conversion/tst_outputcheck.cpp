/*
 * Checks how a finished output is judged and how an encoder's output becomes a task's hint.
 * OutputProblem compares a file's size and a probe report against an OutputExpectation, which
 * ExpectedOutput derives from a task, its profile arguments, the output type and the input's media
 * info. The report helper fabricates probe text with a chosen header length, an optional video
 * stream and the time the packets reach, so each row isolates one rule. EncoderMessageLines,
 * FailedTaskHint and EncoderEndText turn the encoder's text and exit into messages, compared here
 * word for word.
 */
#include "coretestmain.h"

#include "conversion/outputcheck.h"
#include "tasks/task.h"
#include "tasks/timecode.h"
#include "testtasks.h"

namespace {

// Appears in the fabricated report's Input line and is passed to OutputProblem as the output's
// path; the "unreadable" row starts its error line with it.
const QString Path = QStringLiteral("/o/clip.unfinished-a1.mp4");

// The report of the probe that reads every packet of an output whose header says `length`, with
// or without a video stream, its packets reaching `reached` (by default, the last frame's start;
// empty: the packets could not be read).
QString report(const QString &length, bool video = true, QString reached = QStringLiteral("="))
{
    // "=" is the default marker: the packets then reach one frame before the end at the 25 fps the
    // video line states, e.g. "00:00:10.00" reaches 9.96; for a frame or less the length text
    // itself is used.
    if (reached == QLatin1String("=")) {
        const double seconds = TimeCodeToSeconds(length);
        reached = seconds > 0.04 ? SecondsToTimeCode(seconds - 0.04) : length;
    }
    // Header lines as ffmpeg prints them on reading an input, carrying the length under test.
    QString text = QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '%1':\n"
                                  "  Duration: %2, start: 0.000000, bitrate: 120 kb/s\n")
                           .arg(Path, length);
    if (video)
        text += QStringLiteral("  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), "
                               "yuv420p(tv, bt709, progressive), 160x120, 100 kb/s, 25 fps\n");
    // Audio is always present, so rows with video = false still have a stream.
    text += QStringLiteral("  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp\n");
    // An empty reached leaves out the whole Output section, as when the reading probe never got
    // past the header.
    if (!reached.isEmpty())
        text += QStringLiteral("Output #0, null, to 'pipe:':\nframe=  250 fps=0.0 q=-1.0 Lsize=N/A "
                               "time=%1 bitrate=N/A speed= 1e+03x\n")
                        .arg(reached);
    return text;
}

// A task from clipTask with the given lengths; frameSize is the probed size text, starting with a
// space as in " 160x120" or " 44100 Hz".
TTask task(double fileLength, double clipStart, double clipLength, const char *frameSize)
{
    TTask record = clipTask(QStringLiteral("/v/clip.avi"), fileLength, clipStart, clipLength);
    record.frameSize = QString::fromLatin1(frameSize);
    return record;
}

} // namespace

// Lets TTask be a QTest data column in expectation_data.
Q_DECLARE_METATYPE(TTask)

class TestOutputCheck : public QObject
{
    Q_OBJECT
private slots:
    void problem_data();
    void problem();
    void expectation_data();
    void expectation();
    void subtitlesMayRunOn();
    void messageLines();
    void errorLines_data();
    void errorLines();
    void encoderEnd();
};

void TestOutputCheck::problem_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("report");
    QTest::addColumn<double>("expectedLength");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("problem");

    // An empty problem means the output is expected to pass.
    const QString none;
    // Size -1 stands for a file not written, 0 for an empty one; no report is needed for either.
    QTest::newRow("missing") << qint64(-1) << none << 10.0 << true
                             << "The output file was not written.";
    QTest::newRow("empty") << qint64(0) << none << 10.0 << true << "The output file is empty.";
    // A report holding only the reader's error and no Duration line is expected to read as having
    // no length.
    QTest::newRow("unreadable") << qint64(500)
                                << Path
                    + ": Invalid data found when processing "
                      "input\n" << 10.0
                                << true << "The output has no length; it cannot be read back.";
    QTest::newRow("length N/A") << qint64(500) << report("N/A") << 10.0 << true
                                << "The output has no length; it cannot be read back.";
    QTest::newRow("too short") << qint64(500) << report("00:00:03.00") << 10.0 << true
                               << "The output is 3.0 s long; 10.0 s were expected.";
    QTest::newRow("too long") << qint64(500) << report("00:00:10.60") << 10.0 << true
                              << "The output is 10.6 s long; 10.0 s were expected.";
    // Worked bounds: 10.5 against 10 passes and 10.6 fails, half a second either way; 58.9 against
    // 60 is 1.1 s off, 1.8 %, and passes, while 58.7 is 1.3 s, 2.2 %, and fails.
    QTest::newRow("within half a second")
            << qint64(500) << report("00:00:10.50") << 10.0 << true << none;
    QTest::newRow("short clip within half a second")
            << qint64(500) << report("00:00:05.02") << 5.5 << true << none;
    QTest::newRow("2 % of a long clip")
            << qint64(500) << report("00:00:58.90") << 60.0 << true << none;
    QTest::newRow("beyond 2 % of a long clip")
            << qint64(500) << report("00:00:58.70") << 60.0 << true
            << "The output is 58.7 s long; 60.0 s were expected.";
    // An expected length of -1 accepts any length.
    QTest::newRow("unknown length: any length")
            << qint64(500) << report("00:00:01.00") << -1.0 << true << none;
    // The same audio-only report fails when video is wanted and passes when it is not.
    QTest::newRow("no video stream") << qint64(500) << report("00:00:10.00", false) << 10.0 << true
                                     << "The output has no video stream.";
    QTest::newRow("audio-only output wanted")
            << qint64(500) << report("00:00:10.00", false) << 10.0 << false << none;
    // The header states a length; the packets that are there must reach it.
    QTest::newRow("packets end half-way")
            << qint64(500) << report("00:00:10.00", true, "00:00:04.60") << 10.0 << true
            << "The output is 4.6 s long; 10.0 s were expected.";
    QTest::newRow("packets end a slow last frame early")
            << qint64(500) << report("00:00:10.00", true, "00:00:09.10") << 10.0 << true << none;
    QTest::newRow("short clip: packets end half-way")
            << qint64(500) << report("00:00:01.10", true, "00:00:00.50") << 1.1 << true
            << "The output is 0.5 s long; 1.1 s were expected.";
    // A header with no packets read counts as unreadable.
    QTest::newRow("no packets read")
            << qint64(500) << report("00:00:10.00", true, QString()) << 10.0 << true
            << "The output has no length; it cannot be read back.";
    // The reader's "partial file" line is expected to mark the output as damaged even with every
    // length right.
    QTest::newRow("the reader finds the file cut")
            << qint64(500)
            << report("00:00:10.00")
                    + "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5] stream 0, offset 0x30: "
                      "partial file\n"
            << 10.0 << true << "The output is damaged: its data cannot be read to its end.";
}

void TestOutputCheck::problem()
{
    QFETCH(qint64, size);
    QFETCH(QString, report);
    QFETCH(double, expectedLength);
    QFETCH(bool, video);
    QFETCH(QString, problem);
    // Fields left out of the aggregate take their defaults, so these rows allow no subtitle
    // overrun.
    QCOMPARE(OutputProblem(size, report, Path, OutputExpectation {expectedLength, video}), problem);
}

void TestOutputCheck::expectation_data()
{
    QTest::addColumn<TTask>("record");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("input"); // the probe's report on the input, when there is one

    const QString codec = QStringLiteral(" -c:v libx264");
    // Worked: a clip from 15 s lasting 10 s in a 20 s file is expected to be 20 - 15 = 5 s long; a
    // length of -1 stays unknown.
    QTest::newRow("whole file") << task(20, 0, 20, " 160x120") << codec << ".mp4" << 20.0 << true
                                << QString();
    QTest::newRow("clip") << task(20, 2, 5.5, " 160x120") << codec << ".mp4" << 5.5 << true
                          << QString();
    QTest::newRow("end typed past the file's end")
            << task(20, 15, 10, " 160x120") << codec << ".mp4" << 5.0 << true << QString();
    QTest::newRow("input length unknown")
            << task(-1, 0, -1, " 160x120") << codec << ".mp4" << -1.0 << true << QString();
    // Video is expected only when the size text is a picture's, the arguments do not drop video
    // with -vn, and the type is not a sound type, whose extension matches in any case.
    QTest::newRow("input without video")
            << task(20, 0, 20, " 44100 Hz") << codec << ".mp4" << 20.0 << false << QString();
    QTest::newRow("video disabled") << task(20, 0, 20, " 160x120") << " -vn  -c:a aac"
                                    << ".mp4" << 20.0 << false << QString();
    // What the file holds outweighs its probed size text, which for a song is its cover's.
    const QString song
            = QStringLiteral("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 192 kb/s\n"
                             "  Stream #0:1: Video: mjpeg, yuvj444p(pc), 600x600 [SAR 1:1 DAR 1:1] "
                             "(attached pic)\n");
    // The input's streams show the 600x600 picture is a cover, so no video is expected despite the
    // size text.
    QTest::newRow("song with a cover") << task(20, 0, 20, " 600x600 [SAR 1:1 DAR 1:1]") << codec
                                       << ".mp4" << 20.0 << false << song;
    // With an empty size text but a video stream in the input's report, video is still expected.
    QTest::newRow("streams known, picture among them")
            << task(20, 0, 20, "") << codec << ".mp4" << 20.0 << true
            << "  Stream #0:0: Video: h264, yuv420p, 640x360\n";
    QTest::newRow("audio-only type")
            << task(20, 0, 20, " 160x120") << codec << ".MP3" << 20.0 << false << QString();
}

void TestOutputCheck::expectation()
{
    QFETCH(TTask, record);
    QFETCH(QString, arguments);
    QFETCH(QString, ext);
    QFETCH(double, length);
    QFETCH(bool, video);
    QFETCH(QString, input);
    const OutputExpectation expected
            = ExpectedOutput(record, arguments, ext, ParseMediaInfo(input));
    QCOMPARE(expected.lengthSec, length);
    QCOMPARE(expected.video, video);
}

void TestOutputCheck::subtitlesMayRunOn()
{
    // A subtitle shown at a clip's end keeps its own end; a short output is still short.
    OutputExpectation expected {1.0, true, 10.0};
    QCOMPARE(OutputProblem(500, report("00:00:01.82"), Path, expected), QString());
    QCOMPARE(OutputProblem(500, report("00:00:00.30"), Path, expected),
             QStringLiteral("The output is 0.3 s long; 1.0 s were expected."));
    // With no overrun allowed the same 1.82 s output fails.
    expected.overrunSec = 0;
    QCOMPARE(OutputProblem(500, report("00:00:01.82"), Path, expected),
             QStringLiteral("The output is 1.8 s long; 1.0 s were expected."));
    // A clip's end must end its subtitles too: one that runs on is named as the likely cause.
    expected.subtitlesCut = true;
    QCOMPARE(OutputProblem(500, report("00:00:01.82"), Path, expected),
             QStringLiteral("The output is 1.8 s long; 1.0 s were expected. A subtitle shown "
                            "across the clip's start or end keeps its whole length in the output: "
                            "choose a clip whose ends fall where no subtitle shows."));
    // The reader's time is where the last packet starts: a subtitle starting at once and
    // lasting on is seen by the output's structure, which the run passes along.
    const QString subtitleLastsOn = report("00:00:01.82", true, "00:00:00.96");
    QCOMPARE(OutputProblem(500, subtitleLastsOn, Path, expected), QString());
    QVERIFY(OutputProblem(500, subtitleLastsOn, Path, expected, 1.82)
                    .startsWith(QLatin1String("The output is 1.8 s long; 1.0 s were expected.")));
    QCOMPARE(OutputProblem(500, report("00:00:00.30"), Path, expected),
             QStringLiteral("The output is 0.3 s long; 1.0 s were expected."));
}

void TestOutputCheck::messageLines()
{
    // A full run's text: banner and library lines, progress lines ended by \r, then the error and
    // the last line.
    const QString output = QStringLiteral(
            "ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023 the FFmpeg developers\n"
            "  built with gcc 12 (Debian 12.2.0-14)\n"
            "  configuration: --prefix=/usr --extra-version=0+deb12u1 --toolchain=hardened\n"
            "  libavutil      57. 28.100 / 57. 28.100\n"
            "  libavcodec     59. 37.100 / 59. 37.100\n"
            "Input #0, avi, from 'in.avi':\n"
            "frame=   10 fps=0.0 q=29.0 size=       1kB time=00:00:01.00 bitrate= 1.0kbits/s\r"
            "frame=   20 fps=0.0 q=29.0 size=       2kB time=00:00:02.00 bitrate= 1.0kbits/s\r"
            "[mp4 @ 0x55d] Error writing trailer: No space left on device\n"
            "Conversion failed!\n");
    // Asked for up to 10 lines, the version, build and library lines are dropped and only the last
    // progress line is kept, now ended by \n; asked for 2, only the last two lines remain.
    QCOMPARE(EncoderMessageLines(output, 10),
             QStringLiteral("Input #0, avi, from 'in.avi':\n"
                            "frame=   20 fps=0.0 q=29.0 size=       2kB time=00:00:02.00 "
                            "bitrate= 1.0kbits/s\n"
                            "[mp4 @ 0x55d] Error writing trailer: No space left on device\n"
                            "Conversion failed!"));
    QCOMPARE(EncoderMessageLines(output, 2),
             QStringLiteral("[mp4 @ 0x55d] Error writing trailer: No space left on device\n"
                            "Conversion failed!"));
    // The reason comes first, then the chosen message lines; with no encoder text the reason
    // stands alone.
    QCOMPARE(FailedTaskHint(QStringLiteral("The encoder ended with exit code 1."), output, 1),
             QStringLiteral("The encoder ended with exit code 1.\nConversion failed!"));
    QCOMPARE(FailedTaskHint(QStringLiteral("Why."), QString(), 3), QStringLiteral("Why."));
}

void TestOutputCheck::errorLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("hint");

    // Banner shared by the rows below, ending in a \r progress line as during a run.
    const QString banner = QStringLiteral(
            "ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023 the FFmpeg developers\n"
            "  configuration: --prefix=/usr --enable-error-resilience\n"
            "Input #0, avi, from 'in.avi':\n"
            "frame=   20 fps=0.0 q=29.0 size=       2kB time=00:00:02.00 bitrate= 1.0kbits/s\r");
    // What the encoder prints on a full disk: the cause, then its statistics as it ends.
    QTest::newRow("full disk: the cause outlasts the statistics")
            << banner
                    + QStringLiteral(
                            "av_interleaved_write_frame(): No space left on device\n"
                            "Error writing trailer of /o/a.mp4: No space left on device\n"
                            "frame=   25 fps=0.0 q=-1.0 Lsize=  2048kB time=00:00:02.50\n"
                            "video:2000kB audio:40kB subtitle:0kB other streams:0kB global "
                            "headers:0kB muxing overhead: unknown\n"
                            "[libx264 @ 0x55d] frame I:1     Avg QP:20.00  size: 12345\n"
                            "[libx264 @ 0x55d] frame P:24    Avg QP:23.00  size:  1234\n"
                            "[libx264 @ 0x55d] mb I  I16..4: 10.0% 80.0% 10.0%\n"
                            "[libx264 @ 0x55d] mb P  I16..4:  1.0%  2.0%  0.5%  P16..4: 30.0%\n"
                            "[libx264 @ 0x55d] 8x8 transform intra:80.0% inter:70.0%\n"
                            "[libx264 @ 0x55d] coded y,uvDC,uvAC intra: 50.0% 60.0% 20.0%\n"
                            "[libx264 @ 0x55d] i16 v,h,dc,p: 20% 30% 30% 20%\n"
                            "[libx264 @ 0x55d] kb/s:6553.60\n"
                            "[aac @ 0x55e] Qavg: 200.000\n"
                            "Conversion failed!\n")
            << "The encoder ended with exit code 1.\n"
               "av_interleaved_write_frame(): No space left on device\n"
               "Error writing trailer of /o/a.mp4: No space left on device\n"
               "Conversion failed!";
    // A line repeated for each frame is expected to appear once.
    QTest::newRow("said for every frame: once")
            << banner
                    + QStringLiteral("[mp4 @ 0x1] Permission denied\n[mp4 @ 0x1] Permission "
                                     "denied\n[mp4 @ 0x1] Permission denied\n")
            << "The encoder ended with exit code 1.\n[mp4 @ 0x1] Permission denied";
    // With no error line, the last lines after the version and configuration lines are expected,
    // the progress line included.
    QTest::newRow("no line says why: the last ones that matter")
            << banner + QStringLiteral("Stream mapping:\n  Stream #0:0 -> #0:0 (h264)\n")
            << "The encoder ended with exit code 1.\n"
               "Input #0, avi, from 'in.avi':\n"
               "frame=   20 fps=0.0 q=29.0 size=       2kB time=00:00:02.00 bitrate= "
               "1.0kbits/s\n"
               "Stream mapping:\n"
               "  Stream #0:0 -> #0:0 (h264)";
}

void TestOutputCheck::errorLines()
{
    QFETCH(QString, output);
    QFETCH(QString, hint);
    QCOMPARE(FailedTaskHint(QStringLiteral("The encoder ended with exit code 1."), output, 10),
             hint);
}

void TestOutputCheck::encoderEnd()
{
    // A crash gives the signal number, a non-zero exit its code, and exit code 0 gives no text.
    QCOMPARE(EncoderEndText(true, 6), QStringLiteral("The encoder ended abnormally (signal 6)."));
    QCOMPARE(EncoderEndText(false, 1), QStringLiteral("The encoder ended with exit code 1."));
    QCOMPARE(EncoderEndText(false, 0), QString());
    // The start failure text is only checked to name the encoder's path.
    QVERIFY(EncoderStartFailureText(QStringLiteral("/p/vezizi.dll"))
                    .contains(QStringLiteral("/p/vezizi.dll")));
}

// Expands to the test's main with the core's own setup.
VANTREL_CORE_TEST_MAIN(TestOutputCheck)
#include "tst_outputcheck.moc"
