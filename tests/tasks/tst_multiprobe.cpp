/*
 * Tests the multi-file probe in two parts. SplitProbeReport cuts one encoder run's output into a
 * banner, one description per input and an unused rest, and the split rows check it on plain text:
 * renumbering a later input to #0, holding back a description that may still grow, stopping at a
 * file the encoder could not open, and refusing an input out of turn. The other two tests run a
 * real encoder through TMultiProbe and TTaskIntake and skip when systemFfmpeg finds none. They
 * compare each file's values with a probe of that file alone, and check what is reported when a
 * file cannot be opened or hangs.
 */
#include "coretestmain.h"
#include "programfolder.h"
#include "testclips.h"

#include "tasks/intake.h"
#include "tasks/multiprobe.h"
#include "tasks/tasklist.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestMultiProbe : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void realEncoderGivesTheValuesOfProbesAlone();
    void fileThatHangsKeepsWhatItsReportGave();
};

void TestMultiProbe::split_data()
{
    QTest::addColumn<QByteArray>("text");
    // Whether the encoder run has finished; until then the last description may still grow.
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("banner");
    QTest::addColumn<QByteArrayList>("inputs");
    // The text that is taken into neither the banner nor the inputs.
    QTest::addColumn<QByteArray>("rest");

    const QByteArray banner = "ffmpeg version x\n  built with y\n";
    const QByteArray first = "Input #0, avi, from 'a.avi':\n"
                             "  Duration: 00:00:01.00, start: 0.000000\n"
                             "  Stream #0:0: Video: mpeg4, yuv420p, 64x48\n";
    // A second input with a log line said while it opened, a metadata value that only looks like a
    // stream header, and a chapter line.
    const QByteArray second = "[in#1/avi @ 0x1] Format avi detected only with low score\n"
                              "Input #1, wav, from 'b.wav':\n"
                              "  Duration: 00:00:02.00, bitrate: 1 kb/s\n"
                              "  Stream #1:0: Audio: pcm_s16le, 8000 Hz\n"
                              "    Metadata:\n"
                              "      title : Stream #1:0\n"
                              "  Chapter #1:0: start 0.000000, end 2.000000\n";
    // The same description as a probe of b.wav alone would print it: the input, log tag, stream
    // and chapter numbers become 0, while the metadata title keeps #1:0.
    const QByteArray secondAlone = "[in#0/avi @ 0x1] Format avi detected only with low score\n"
                                   "Input #0, wav, from 'b.wav':\n"
                                   "  Duration: 00:00:02.00, bitrate: 1 kb/s\n"
                                   "  Stream #0:0: Audio: pcm_s16le, 8000 Hz\n"
                                   "    Metadata:\n"
                                   "      title : Stream #1:0\n"
                                   "  Chapter #0:0: start 0.000000, end 2.000000\n";
    const QByteArray end = "At least one output file must be specified\n";
    QTest::newRow("two inputs, words said while the second opened")
            << banner + first + second + end << true << banner
            << QByteArrayList {first, secondAlone} << end;
    // While the run goes on, the second description stays in rest because more of its lines may
    // still arrive.
    QTest::newRow("the last description may go on")
            << banner + first + second << false << banner << QByteArrayList {first} << second;
    QTest::newRow("it is whole once the run ended")
            << banner + first + second << true << banner << QByteArrayList {first, secondAlone}
            << QByteArray();
    // The unfinished "At le" belongs to no part: rest holds only complete lines, and first stays
    // there because the run has not ended.
    QTest::newRow("a line not yet ended is left for later")
            << first + "At le" << false << QByteArray() << QByteArrayList() << first;
    const QByteArray cannotOpen = "bad.avi: Invalid data found when processing input\n";
    // Failing to open bad.avi stops the split: first is kept, and the error line goes to rest.
    QTest::newRow("a file that cannot be opened ends the run")
            << banner + first + cannotOpen << true << banner << QByteArrayList {first}
            << cannotOpen;
    const QByteArray outOfTurn = "Input #1, avi, from 'x.avi':\n  Stream #1:0: Video: h264\n";
    // Input #1 with no Input #0 before it is not taken, so the whole text, end line included,
    // stays in rest and the banner is empty.
    QTest::newRow("a description out of turn is none")
            << outOfTurn + end << true << QByteArray() << QByteArrayList() << outOfTurn + end;
}

void TestMultiProbe::split()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ended);
    // The QTEST checks compare each part against the data column of the same name.
    const ProbeSplit split = SplitProbeReport(text, ended);
    QTEST(split.banner, "banner");
    QTEST(split.inputs, "inputs");
    QTEST(split.rest, "rest");
}

namespace {

// What a probe found, in one text to compare.
QString summary(const ProbeValues &values)
{
    // Length and frame size first, then each stream's report line with its rotation, all joined by
    // |.
    QStringList parts {values.length, values.frameSize};
    for (const TMediaStream &stream : values.media.streams)
        parts << stream.line + QStringLiteral(" rotation %1").arg(stream.rotation);
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Files of several kinds, one the encoder cannot open among them: each file's values are those of
// a probe of it alone, and the intake still brings every file in the order given.
void TestMultiProbe::realEncoderGivesTheValuesOfProbesAlone()
{
    // The encoder tests need a real encoder and skip without one.
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    QTemporaryDir dir;
    QStringList paths;
    // Three clips made from lavfi sources: picture only, sound only, and both in one file.
    const QList<QPair<QString, QStringList>> made {
            {QStringLiteral("picture.mp4"),
             {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10"}},
            {QStringLiteral("sound.m4a"), {"-f", "lavfi", "-i", "sine=duration=1"}},
            {QStringLiteral("both.mkv"),
             {"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=5", "-f", "lavfi", "-i",
              "sine=duration=1"}},
    };
    for (const auto &[name, arguments] : made) {
        QString error;
        QVERIFY2(makeMedia(dir.filePath(name), arguments, &error), qPrintable(error));
        paths << dir.filePath(name);
    }
    QFile junk(dir.filePath(QStringLiteral("junk.avi")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("no media here");
    junk.close();
    // The junk file goes to index 1, right after picture.mp4, so the run meets it early.
    paths.insert(1, junk.fileName());
    // A copy of the first clip whose name holds a space ends the list, giving five paths.
    paths << dir.filePath(QStringLiteral("last copy.mp4"));
    QVERIFY(QFile::copy(paths.first(), paths.last()));

    QStringList alone;
    // Reference values: each file probed on its own.
    for (const QString &path : paths)
        alone << summary(probeFile(ffmpeg, path));

    TMultiProbe probe;
    QMap<int, QString> reported;
    connect(&probe, &TMultiProbe::probed, this,
            [&](int index, const ProbeValues &values) { reported.insert(index, summary(values)); });
    QSignalSpy ended(&probe, &TMultiProbe::ended);
    // All five paths in one run with a 30000 limit; ended is awaited just as long.
    probe.ProbeMedia(ffmpeg, paths, 30000);
    QVERIFY(ended.wait(30000));
    // The first file is read; the second cannot be opened, which ends the run there.
    QCOMPARE(reported.keys(), QList<int> {0});
    QCOMPARE(reported.value(0), alone.at(0));
    // ended carries 2, the index right after the file that stopped the run, and true.
    QCOMPARE(ended.at(0), QVariantList({2, true}));

    TTaskList tasks;
    TTaskIntake intake(tasks);
    TTaskIntake::Settings settings;
    settings.encoderPath = ffmpeg;
    // At most eight files per probe, so all five fall in one run, and the intake must still bring
    // in the files after the junk one.
    settings.filesPerProbe = 8;
    intake.SetSettings(settings);
    intake.AddFiles(paths, QString());
    // The intake works asynchronously, so the test waits up to 60 s for it to finish.
    QVERIFY(QTest::qWaitFor([&] { return !intake.Busy(); }, 60000));
    QCOMPARE(tasks.Count(), paths.size());
    for (int row = 0; row < tasks.Count(); ++row) {
        const TTask &task = tasks.At(row);
        // Tasks keep the order the paths were given, with the junk file at row 1.
        QCOMPARE(task.inputFile, paths.at(row));
        ProbeValues values;
        values.length = task.duration;
        values.frameSize = task.frameSize;
        values.media = task.media;
        // Each task's values, packed like a probe result, must match the lone probe of its file.
        QCOMPARE(summary(values), alone.at(row));
    }
}

// A named pipe without a writer holds the encoder in its opening for ever: the files before it
// keep their values, it keeps what its report gave when its time ran out, and the run tells that
// the files after it are still to be probed.
void TestMultiProbe::fileThatHangsKeepsWhatItsReportGave()
{
#ifdef Q_OS_UNIX
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    QString error;
    QVERIFY2(makeMedia(clip, {"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=5"}, &error),
             qPrintable(error));
    const QString pipe = dir.filePath(QStringLiteral("pipe.avi"));
    // A FIFO with no writer: opening it blocks the encoder, so that file can only end by running
    // out of time.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TMultiProbe probe;
    QMap<int, ProbeValues> reported;
    connect(&probe, &TMultiProbe::probed, this,
            [&](int index, const ProbeValues &values) { reported.insert(index, values); });
    QSignalSpy ended(&probe, &TMultiProbe::ended);
    // The clip, the pipe, then the clip again, with a limit of 1500.
    probe.ProbeMedia(ffmpeg, {clip, pipe, clip}, 1500);
    QVERIFY(ended.wait(30000));
    // The clip before the pipe and the pipe itself are reported; the second clip is not.
    QCOMPARE(reported.keys(), QList<int>({0, 1}));
    QCOMPARE(summary(reported.value(0)), summary(probeFile(ffmpeg, clip)));
    // The pipe's report held no duration, so its length stays empty.
    QCOMPARE(reported.value(1).length, QString());
    // As with the unopenable file, ended gives 2, the index after the pipe, and true.
    QCOMPARE(ended.at(0), QVariantList({2, true}));
#else
    // Without mkfifo the test is skipped.
    QSKIP("needs named pipes");
#endif
}

VANTREL_CORE_TEST_MAIN(TestMultiProbe)
#include "tst_multiprobe.moc"
