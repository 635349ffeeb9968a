#include "coretestmain.h"

#include "conversion/encodercount.h"

// How many encoders "Auto" runs at once, for machines, profiles and pictures given as they are
// (no machine of the test's own is read).
class TestEncoderCount : public QObject
{
    Q_OBJECT
private slots:
    void autoCount_data();
    void autoCount();
    void thisMachineIsRead();
};

void TestEncoderCount::autoCount_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<double>("load");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<int>("expected");

    const QString x264 = QStringLiteral(" -c:v libx264 -c:a aac -b:a 128k");
    const QString vp9 = QStringLiteral(" -c:v libvpx-vp9 -c:a libopus");
    const QString copy = QStringLiteral(" -c:v copy -c:a copy");
    const QString mp3 = QStringLiteral(" -vn -c:a libmp3lame -b:a 192k");
    const QString xvid = QStringLiteral(" -c:v mpeg4 -vtag xvid -c:a libmp3lame");
    const qint64 vga = 640 * 480;
    const qint64 hd720 = 1280 * 720;
    const qint64 hd1080 = 1920 * 1080;
    const qint64 uhd = 3840 * 2160;

    QTest::newRow("one core") << 1 << 0.0 << mp3 << ".mp3" << qint64(0) << 1;
    // Busy beyond its cores, whatever would suit the profile: one, never slower than one at a time.
    QTest::newRow("busy: sound") << 2 << 4.0 << mp3 << ".mp3" << qint64(0) << 1;
    QTest::newRow("busy: x264") << 8 << 8.5 << x264 << ".mp4" << vga << 1;
    QTest::newRow("busy as its cores: not yet") << 2 << 2.0 << x264 << ".mp4" << vga << 2;
    QTest::newRow("load unknown") << 4 << -1.0 << mp3 << ".mp3" << qint64(0) << 4;
    // One core each for what keeps one busy.
    QTest::newRow("sound-only type")
            << 4 << 0.5 << QStringLiteral(" -c:a flac") << ".flac" << hd1080 << 4;
    QTest::newRow("video left out") << 6 << 0.5 << mp3 << ".mp4" << hd1080 << 6;
    QTest::newRow("older video encoder") << 4 << 0.5 << xvid << ".avi" << hd1080 << 4;
    // A copy waits on the disk.
    QTest::newRow("copy, many cores") << 16 << 0.5 << copy << ".mkv" << hd1080 << 2;
    QTest::newRow("copy, two cores") << 2 << 0.5 << copy << ".mp4" << hd720 << 2;
    // Threaded encoders: fewer as the picture grows, never below two.
    QTest::newRow("x264, two cores, 1080p") << 2 << 0.3 << x264 << ".mp4" << hd1080 << 2;
    QTest::newRow("x264, 16 cores, VGA") << 16 << 0.3 << x264 << ".mp4" << vga << 8;
    QTest::newRow("x264, 16 cores, 720p") << 16 << 0.3 << x264 << ".mp4" << hd720 << 4;
    QTest::newRow("x264, 16 cores, 1080p") << 16 << 0.3 << x264 << ".mp4" << hd1080 << 2;
    QTest::newRow("x264, 64 cores, 4K") << 64 << 0.3 << x264 << ".mp4" << uhd << 4;
    QTest::newRow("vp9, 8 cores, picture not known")
            << 8 << 0.3 << vp9 << ".webm" << qint64(0) << 2;
    QTest::newRow("x264, 3 cores, VGA") << 3 << 0.3 << x264 << ".mp4" << vga << 2;
}

void TestEncoderCount::autoCount()
{
    QFETCH(int, cores);
    QFETCH(double, load);
    QFETCH(QString, arguments);
    QFETCH(QString, ext);
    QFETCH(qint64, pixels);
    QFETCH(int, expected);
    MachineLoad machine;
    machine.cores = cores;
    machine.load = load;
    QCOMPARE(AutoEncoderCount(machine, arguments, ext, pixels), expected);
}

void TestEncoderCount::thisMachineIsRead()
{
    const MachineLoad machine = CurrentMachineLoad();
    QVERIFY(machine.cores >= 1);
#ifdef Q_OS_LINUX
    QVERIFY(machine.load >= 0);
#endif
}

VANTREL_CORE_TEST_MAIN(TestEncoderCount)
#include "tst_encodercount.moc"
