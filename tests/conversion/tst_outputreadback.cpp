#include "coretestmain.h"
#include "testclips.h"

#include "conversion/outputcheck.h"
#include "conversion/outputreadback.h"
#include "programfolder.h"
#include "tasks/probereport.h"
#include "tasks/timecode.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

// The read-back of outputs against files the real encoder writes: it must find what the encoder's
// own report says, and nothing at all in a file it cannot trust.
class TestOutputReadback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void agreesWithTheEncoder_data();
    void agreesWithTheEncoder();
    void damagedFilesAreNotRead_data();
    void damagedFilesAreNotRead();
    void statedLengthBeyondTheData_data();
    void statedLengthBeyondTheData();
    void varyingRateCopiedIntoMatroska();

private:
    QString media(const QString &name) const { return m_dir.filePath(name); }
    QByteArray content(const QString &name) const;
    // The encoder's report on a file.
    QString report(const QString &path) const;

    QString m_ffmpeg;
    QTemporaryDir m_dir;
};

namespace {

// Every file is made from the same three seconds of pictures and tone.
struct Made
{
    const char *name;
    const char *arguments; // between the sources and the output
    bool video; // the stream the read-back must find
};

const Made Files[] = {
        {"faststart.mp4", "-map 0 -map 1 -c:v libx264 -c:a aac -movflags +faststart", true},
        {"moovlast.mp4", "-map 0 -map 1 -c:v libx264 -c:a aac", true},
        {"clip.mov", "-map 0 -map 1 -c:v libx264 -c:a aac", true},
        {"clip.3gp", "-map 0 -map 1 -c:v mpeg4 -c:a aac -ar 16000", true},
        {"sound.m4a", "-map 1 -c:a aac", false},
        {"cover.m4a", "-map 1 -map 2 -c:a aac -c:v png -disposition:v attached_pic", false},
        {"clip.mkv", "-map 0 -map 1 -c:v libx264 -c:a aac", true},
        {"clip.webm", "-map 0 -map 1 -c:v libvpx-vp9 -deadline realtime -c:a libopus", true},
        {"sound.mkv", "-map 1 -c:a flac", false},
        {"cover.mkv", "-map 1 -c:a flac -attach {cover} -metadata:s:t mimetype=image/png", false},
        {"sound.mp3", "-map 1 -c:a libmp3lame", false},
        {"mono22k.mp3", "-map 1 -c:a libmp3lame -ac 1 -ar 22050", false},
        {"cover.mp3", "-map 1 -map 2 -c:a libmp3lame -c:v png -disposition:v attached_pic", false},
        {"sound.wav", "-map 1", false},
        {"float.wav", "-map 1 -c:a pcm_f32le -ac 3", false},
        {"sound.flac", "-map 1", false},
};

} // namespace

void TestOutputReadback::initTestCase()
{
    m_ffmpeg = systemFfmpeg();
    if (m_ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    QVERIFY(m_dir.isValid());
    const QString cover = media(QStringLiteral("cover.png"));
    QString error;
    QVERIFY2(
            makeMedia(cover, {"-f", "lavfi", "-i", "testsrc=size=32x24", "-frames:v", "1"}, &error),
            qPrintable(error));
    for (const Made &made : Files) {
        QStringList arguments = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=3",
                                 "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                 "-i", cover};
        for (const QString &argument : QString::fromLatin1(made.arguments).split(QLatin1Char(' ')))
            arguments << (argument == QLatin1String("{cover}") ? cover : argument);
        QVERIFY2(makeMedia(media(QString::fromLatin1(made.name)), arguments, &error),
                 qPrintable(QString::fromLatin1(made.name) + QStringLiteral(": ") + error));
    }
}

QByteArray TestOutputReadback::content(const QString &name) const
{
    QFile file(media(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TestOutputReadback::report(const QString &path) const
{
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::MergedChannels);
    encoder.start(m_ffmpeg, {"-i", path});
    encoder.waitForFinished(60000);
    return QString::fromLocal8Bit(encoder.readAll());
}

void TestOutputReadback::agreesWithTheEncoder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("video");
    for (const Made &made : Files)
        QTest::newRow(made.name) << QString::fromLatin1(made.name) << made.video;
}

void TestOutputReadback::agreesWithTheEncoder()
{
    QFETCH(QString, name);
    QFETCH(bool, video);
    const QString path = media(name);
    const OutputReadback readBack = ReadBackOutput(path);
    QVERIFY(readBack.read);
    const QString said = report(path);
    const QString length = CutProbeReport(said, path).length;
    QVERIFY2(!length.isEmpty(), qPrintable(said));
    // The report rounds to hundredths. The read-back gives what the data proves: where a
    // container states no duration for its last block of sound, that block's start.
    const double reported = TimeCodeToSeconds(length);
    QVERIFY2(
            readBack.lengthSec <= reported + 0.011 && readBack.lengthSec >= reported - 0.12,
            qPrintable(QStringLiteral("%1 read, %2 reported").arg(readBack.lengthSec).arg(length)));
    QCOMPARE(readBack.video, video);
    // The report counts a cover as a video stream; the read-back does not, so the run asks the
    // encoder about such a file whenever a video is due.
    QCOMPARE(ReportHasVideo(said), video || name.startsWith(QLatin1String("cover")));
    // The same from a device as from the file.
    QByteArray bytes = content(name);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const OutputReadback fromDevice = ReadBackOutput(buffer);
    QCOMPARE(fromDevice.lengthSec, readBack.lengthSec);
    QCOMPARE(fromDevice.video, readBack.video);
}

void TestOutputReadback::damagedFilesAreNotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");

    for (const char *name : {"faststart.mp4", "moovlast.mp4", "sound.m4a", "clip.mkv", "clip.webm",
                             "sound.mp3", "cover.mp3", "sound.wav", "sound.flac"}) {
        const QByteArray whole = content(QString::fromLatin1(name));
        QVERIFY(!whole.isEmpty());
        for (const int size : {0, 4, 12, 60, 700, int(whole.size() / 3), int(whole.size() - 1)}) {
            QTest::addRow("%s cut to %d bytes", name, size) << whole.left(size);
        }
        // A gap in the middle: every size still in place, but the content moved.
        QTest::addRow("%s with a gap", name) << whole.left(40) + whole.mid(1040);
        QByteArray noise = whole.left(12);
        QRandomGenerator random(42);
        while (noise.size() < whole.size())
            noise += char(random.bounded(256));
        QTest::addRow("%s head, then noise", name) << noise;
    }

    // A length or count field changed so that it points past the end, or says nothing.
    struct Patch
    {
        const char *name;
        const char *why;
        QByteArray marker; // the field is found after it
        int offset; // from the marker's start
        QByteArray bytes;
    };
    const Patch patches[] = {
            {"faststart.mp4", "movie box past the end", "moov", -4,
             QByteArray::fromHex("7fffffff")},
            {"moovlast.mp4", "movie box past the end", "moov", -4, QByteArray::fromHex("7fffffff")},
            {"faststart.mp4", "movie header past its box", "mvhd", -4,
             QByteArray::fromHex("00100000")},
            {"faststart.mp4", "no duration", "mvhd", 20, QByteArray::fromHex("00000000")},
            {"faststart.mp4", "no time scale", "mvhd", 16, QByteArray::fromHex("00000000")},
            {"faststart.mp4", "a track without handler", "hdlr", 0, "xxxx"},
            {"clip.mkv", "segment past the end", QByteArray::fromHex("18538067"), 8,
             QByteArray::fromHex("7fffffff")},
            {"clip.mkv", "duration not a number", QByteArray::fromHex("448988"), 3,
             QByteArray::fromHex("7ff8000000000000")},
            {"clip.mkv", "negative duration", QByteArray::fromHex("448988"), 3,
             QByteArray::fromHex("c000000000000000")},
            {"clip.mkv", "track without type", QByteArray::fromHex("8381"), 0,
             QByteArray::fromHex("ec81")},
            {"sound.mp3", "tag past the end", "ID3", 6, QByteArray::fromHex("7f7f7f7f")},
            {"sound.mp3", "no frame count", "Info", 4, QByteArray::fromHex("0000000e")},
            {"sound.mp3", "zero frames", "Info", 8, QByteArray::fromHex("00000000")},
            {"sound.wav", "data past the end", "data", 4, QByteArray::fromHex("f0ffff7f")},
            {"sound.wav", "byte rate not its format's", "fmt ", 16,
             QByteArray::fromHex("01000000")},
            {"sound.flac", "block past the end", "fLaC", 5, QByteArray::fromHex("ffffff")},
            {"sound.flac", "no sample count", "fLaC", 21, QByteArray::fromHex("0000000000")},
            {"sound.flac", "a longer count than the frames", "fLaC", 25, QByteArray::fromHex("ff")},
    };
    for (const Patch &patch : patches) {
        QByteArray bytes = content(QString::fromLatin1(patch.name));
        const int at = bytes.indexOf(patch.marker);
        QVERIFY2(at >= 0 && at + patch.offset >= 0, patch.why);
        bytes.replace(at + patch.offset, patch.bytes.size(), patch.bytes);
        QTest::addRow("%s: %s", patch.name, patch.why) << bytes;
    }
    QByteArray noise;
    QRandomGenerator random(7);
    for (int i = 0; i < 5000; ++i)
        noise += char(random.bounded(256));
    QTest::newRow("noise") << noise;
}

void TestOutputReadback::damagedFilesAreNotRead()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const OutputReadback readBack = ReadBackOutput(buffer);
    QVERIFY2(!readBack.read, qPrintable(QString::number(readBack.lengthSec)));
    QCOMPARE(readBack.lengthSec, 0.0);
}

void TestOutputReadback::statedLengthBeyondTheData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("marker"); // the stated length follows it
    QTest::addColumn<int>("offset"); // from the marker's start
    QTest::addColumn<QByteArray>("length"); // six seconds, as the container writes a length

    // The movie header's duration in thousandths (the encoder's time scale for these files).
    const QByteArray sixThousand = QByteArray::fromHex("00001770");
    QTest::newRow("MP4, header first")
            << "faststart.mp4" << QByteArray("mvhd") << 20 << sixThousand;
    QTest::newRow("MP4, header last") << "moovlast.mp4" << QByteArray("mvhd") << 20 << sixThousand;
    QTest::newRow("M4A") << "sound.m4a" << QByteArray("mvhd") << 20 << sixThousand;
    // The segment's duration as a double in milliseconds.
    const QByteArray sixThousandDouble = QByteArray::fromHex("40b7700000000000");
    for (const char *name : {"clip.mkv", "clip.webm", "sound.mkv"})
        QTest::newRow(name) << name << QByteArray::fromHex("448988") << 3 << sixThousandDouble;
}

void TestOutputReadback::statedLengthBeyondTheData()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, marker);
    QFETCH(int, offset);
    QFETCH(QByteArray, length);
    // The header says six seconds; the samples or clusters hold three. An output cut short after
    // its header was written looks the same.
    QByteArray bytes = content(name);
    const int at = bytes.indexOf(marker);
    QVERIFY(at >= 0);
    bytes.replace(at + offset, length.size(), length);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const OutputReadback readBack = ReadBackOutput(buffer);
    QVERIFY2(!readBack.read || readBack.lengthSec <= 3.05,
             qPrintable(QString::number(readBack.lengthSec)));
}

void TestOutputReadback::varyingRateCopiedIntoMatroska()
{
    // Frames at varying intervals, copied into Matroska as the profile keeping streams does.
    const QString varying = media(QStringLiteral("varying.mp4"));
    const QString copied = media(QStringLiteral("varying.mkv"));
    const auto run = [this](const QStringList &arguments, QByteArray *output = nullptr) {
        QProcess encoder;
        encoder.setProcessChannelMode(QProcess::MergedChannels);
        encoder.start(m_ffmpeg, QStringList({"-nostdin", "-y"}) + arguments);
        const bool ended = encoder.waitForFinished(60000) && encoder.exitCode() == 0;
        if (output)
            *output = encoder.readAll();
        return ended;
    };
    QVERIFY(run({"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=30:duration=3", "-vf",
                 "select='not(eq(mod(n\\,7)\\,3))*not(eq(mod(n\\,11)\\,5))'", "-vsync", "vfr",
                 "-c:v", "libx264", "-bf", "3", varying}));
    QVERIFY(run({"-v", "error", "-i", varying, "-c", "copy", copied}));
    const auto decodeErrors = [&] {
        QByteArray said;
        run({"-v", "warning", "-i", copied, "-f", "null", "-"}, &said);
        return said.count("non monotonically increasing dts");
    };
    // As written, a reader takes the average rate for the rate and finds frames too close.
    QVERIFY(decodeErrors() > 0);
    const OutputReadback before = ReadBackOutput(copied);
    QVERIFY(before.read);
    const qint64 size = QFileInfo(copied).size();

    QVERIFY(ClearVideoFrameDuration(copied));
    QCOMPARE(decodeErrors(), 0);
    QCOMPARE(QFileInfo(copied).size(), size);
    const OutputReadback after = ReadBackOutput(copied);
    QVERIFY(after.read);
    QVERIFY2(qAbs(after.lengthSec - before.lengthSec) < 0.1,
             qPrintable(QStringLiteral("%1 after, %2 before")
                                .arg(after.lengthSec)
                                .arg(before.lengthSec)));
    // Once cleared, nothing is left to clear; other types are never touched.
    QVERIFY(!ClearVideoFrameDuration(copied));
    const QByteArray mp4 = content(QStringLiteral("faststart.mp4"));
    QVERIFY(!ClearVideoFrameDuration(media(QStringLiteral("faststart.mp4"))));
    QCOMPARE(content(QStringLiteral("faststart.mp4")), mp4);
}

VANTREL_CORE_TEST_MAIN(TestOutputReadback)
#include "tst_outputreadback.moc"
