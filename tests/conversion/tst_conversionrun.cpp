/*
 * Drives TConversionRun against a fake encoder program whose behaviour each test sets with a text
 * script, with no window present. Each test fills a TTaskList, then builds the run through
 * makeRun(), which wires the run's signals into the list and into recording members. It starts the
 * run, mostly through runToEnd(), and compares what was recorded with the fake's log of launches
 * and the files left in the output folder. init() gives every test a new fake, folder and list,
 * and cleanup() destroys the run before the list it was built on. The last test checks
 * EndStepsFor(), which maps how a run ended to the steps that follow.
 */
#include "coretestmain.h"
#include "testclips.h"

#include "../tools/fakeencodercontrol.h"
#include "base/encoder.h"
#include "childprocesses.h"
#include "conversion/conversionrun.h"
#include "programfolder.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"
#include "testtasks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

// Registers RunEnd with the meta-type system, so it can serve as a QTest data column, be read with
// QFETCH and be taken back out of a QSignalSpy argument with value<RunEnd>().
Q_DECLARE_METATYPE(RunEnd)

namespace {

// The leading space matters: the profile arguments are appended to the command line, and
// oneAtATime() expects them split into "-vcodec" and "libx264" right after the input.
const QString Args = QStringLiteral(" -vcodec libx264");
// Fake-script lines printing the encoder's opening stream lines, each followed by a 100 ms pause.
// The doubled backslash puts the escape into the script text, while the real newline ends the
// script line.
const QString Heading = QStringLiteral("print Input\\n\nsleep 100\nprint Stream\\n\nsleep 100\n");

// A WAV file of plain 8-bit samples, `seconds` long: an output whose headers can be read back.
QByteArray waveFile(int seconds)
{
    // Eight thousand one-byte samples a second, so the sample data is exactly rate × seconds
    // bytes; for 10 seconds that is 80000.
    const quint32 rate = 8000;
    const quint32 size = rate * quint32(seconds);
    QByteArray bytes("RIFF");
    // Appends a 32-bit value low byte first, as the RIFF format requires: shifts 0, 8, 16 and 24
    // take the four bytes in that order.
    const auto le32 = [&bytes](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((value >> shift) & 0xFF);
    };
    // The RIFF size counts everything after this field: 36 bytes of header plus the data, e.g. 36
    // + 80000 = 80036 for 10 seconds, so the whole file is 44 + 80000 bytes.
    le32(36 + size);
    bytes += "WAVEfmt ";
    // Length of the format chunk that follows.
    le32(16);
    bytes += QByteArray::fromHex("01000100"); // plain samples, one channel
    le32(rate);
    le32(rate); // bytes per second
    bytes += QByteArray::fromHex("01000800"); // one byte a frame, eight bits
    bytes += "data";
    le32(size);
    // 0x80 is the midpoint of unsigned 8-bit samples, so the data is silence of the full length,
    // which lets a header reader find the length without any probe.
    return bytes + QByteArray(int(size), char(0x80));
}

// A progress report of `time` seconds, then a pause of `pauseMs`.
QString progressLine(const QString &time, int pauseMs)
{
    // The time is printed into the report as given, so callers can pass plain seconds ("42") as
    // well as a time code.
    return QStringLiteral("print frame=   10 time=%1 bitrate= 1.0kbits/s\\r\nsleep %2\n")
            .arg(time)
            .arg(pauseMs);
}

} // namespace

// The run object against the fake encoder, without a window: the test binds the statuses to
// the list as the window does, and records everything else the run reports.
class TestConversionRun : public QObject
{
    Q_OBJECT
private slots:
    // Runs once: creates the shared input files that every test's tasks point to.
    void initTestCase();
    // Runs before each test to reset the fake, the output folder, the list and every recording
    // member.
    void init();
    // Runs after each test; see the order of resets in its body.
    void cleanup();

    // Each remaining slot is one test or the data table of the test named alike.
    void oneAtATime();
    void stopDuringTheSecondOfThree_data();
    void stopDuringTheSecondOfThree();
    void stopBetweenTwoTasks();
    void bars_data();
    void bars();
    void outputNames_data();
    void outputNames();
    void failedTasks_data();
    void failedTasks();
    void faults_data();
    void faults();
    void checkBesideTheNextEncode();
    void readBackBeforeTheProbe_data();
    void readBackBeforeTheProbe();
    void cutShortOutput_data();
    void cutShortOutput();
    void encoderFailsToStart_data();
    void encoderFailsToStart();
    void commandLineTooLong();
    void displayAtMostTenTimesASecond();

    // Tests with two encoders at once.
    void twoAtOnceStartInListOrder();
    void twoAtOnceShowTheLeastAdvanced();
    void twoAtOnceStopEndsBoth();
    void twoAtOnceAFailureLeavesTheOtherRunning();
    void twoAtOnceSameNamesGetDistinctOutputs_data();
    void twoAtOnceSameNamesGetDistinctOutputs();

    // Checks the mapping from a run's end to its closing steps, without running anything.
    void endSteps_data();
    void endSteps();

private:
    // Inputs live in the temporary folder made once for the whole test case, so they outlast each
    // test's fake.
    QString input(const QString &name) const { return m_media.filePath(name); }
    // The default length of ten seconds matches the "00:00:10.00" that most fake scripts report
    // last, so those tasks reach 100 %.
    void addTask(const QString &path, const QString &length = QStringLiteral("00:00:10"));
    void addTasks(const QStringList &names);
    // Builds m_run from the current list and settings and connects its signals; call it after the
    // tasks are added and before setting anything that connects to m_run.
    void makeRun(int simultaneous = 1, const QString &ext = QStringLiteral(".mp4"),
                 const QString &arguments = Args);
    // Starts the run and waits for its end, stopping it should it hang.
    void runToEnd();
    // A script line that holds every encoder until the second task has started, so that two
    // run at once however slowly a busy machine starts them. After makeRun().
    QString holdUntilTheSecondStarts();
    // The status column text of each row, in list order.
    QStringList statuses() const;
    // Names only, sorted by QDir's default order, so comparisons list them alphabetically.
    QStringList outputFiles() const { return QDir(m_output).entryList(QDir::Files); }

    // Holds the input files; valid for the whole test case.
    QTemporaryDir m_media;
    // Output folder inside the fake's folder, with a trailing separator unless a test chops it.
    QString m_output;
    // Recreated in init(); owns the fake encoder's script, its log and its working folder.
    std::unique_ptr<FakeEncoderControl> m_fake;
    // The run keeps a reference to this list, so it must outlive m_run.
    std::unique_ptr<TTaskList> m_list;
    std::unique_ptr<TConversionRun> m_run;
    // Answer the run gets from renameChosen whenever an output name is already taken.
    bool m_rename = false;

    // What the run reported.
    QList<RunEnd> m_ends;
    // Failed-task count from the last ended signal; -1 until the run ends.
    int m_failed = -1;
    QList<int> m_started; // rows, in the order their encoders started
    // (current, total) pairs from progressChanged, in order of arrival.
    QList<QPair<int, int>> m_progress;
    // For each progress pair, the milliseconds since runToEnd() started m_clock.
    QList<qint64> m_progressAt;
    // Each text the run gave for what it is converting.
    QStringList m_converting;
    // Started in runToEnd(), so tests that call Start() directly leave it unstarted and
    // m_progressAt unused.
    QElapsedTimer m_clock;
};

void TestConversionRun::initTestCase()
{
    // Every input path below depends on this folder existing.
    QVERIFY(m_media.isValid());
    for (const char *name : {"one.avi", "two.avi", "three.avi", "four.avi", "bad.avi", "good.avi",
                             "a/same.avi", "b/same.avi", "bad empty.avi"}) {
        // Names with a folder part need that folder made first, hence the mkpath on the parent.
        const QString path = input(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).path());
        // Opening for writing creates the file, so even the input left empty exists.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fake encoder reads nothing of them, but a failure on an empty input says so.
        if (!path.endsWith(QLatin1String("empty.avi")))
            file.write("RIFF");
    }
}

void TestConversionRun::init()
{
    // A new fake per test keeps scripts, logs and output folders from leaking between tests.
    m_fake = std::make_unique<FakeEncoderControl>();
    // The fake encoder program must be built alongside the tests; without it nothing below can
    // run.
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    // The trailing separator is what makeRun() passes on; outputNames() removes it to test a
    // folder given without one.
    m_output = m_fake->filePath(QStringLiteral("out")) + QDir::separator();
    QVERIFY(QDir().mkpath(m_output));
    // The list is rebuilt before any run, since makeRun() binds the run to *m_list.
    m_list = std::make_unique<TTaskList>();
    // Tests that want renaming set it themselves after init(); the rest overwrite.
    m_rename = false;
    m_ends.clear();
    m_failed = -1;
    m_started.clear();
    m_progress.clear();
    m_progressAt.clear();
    m_converting.clear();
}

void TestConversionRun::cleanup()
{
    // The run goes first because it refers to the list, and the fake goes last because its folder
    // holds the outputs and logs the run may still touch.
    m_run.reset();
    m_list.reset();
    m_fake.reset();
}

void TestConversionRun::addTask(const QString &path, const QString &length)
{
    // The task's own extension argument is always ".mp4"; makeRun()'s ext sets the profile
    // extension separately.
    m_list->Append(wholeFileTask(path, length, QStringLiteral(".mp4")));
}

void TestConversionRun::addTasks(const QStringList &names)
{
    // Names are taken relative to the media folder; use addTask() for a path elsewhere.
    for (const QString &name : names)
        addTask(input(name));
}

void TestConversionRun::makeRun(int simultaneous, const QString &ext, const QString &arguments)
{
    // Settings not set here keep their RunSettings defaults.
    RunSettings settings;
    settings.encoderPath = FakeEncoderControl::program();
    settings.profileArguments = arguments;
    settings.outputFolder = m_output;
    settings.profileExt = ext;
    settings.simultaneous = simultaneous;
    // Read each time the run asks, so a test may set m_rename after makeRun().
    settings.renameChosen = [this] { return m_rename; };
    m_run = std::make_unique<TConversionRun>(*m_list, settings);
    TConversionRun *run = m_run.get();
    // Binds statuses to the list as the window does, so statuses() and hints reflect what the run
    // reported; a Converting status also logs the row's start order.
    connect(run, &TConversionRun::taskStatusChanged,
            [this](int row, TaskStatus status, const QString &hint) {
                m_list->SetStatus(row, status, hint);
                if (status == TaskStatus::Converting)
                    m_started << row;
            });
    // Each pair is timestamped so displayAtMostTenTimesASecond() can measure the spacing between
    // bar updates.
    connect(run, &TConversionRun::progressChanged, [this](int current, int total) {
        m_progress << qMakePair(current, total);
        m_progressAt << m_clock.elapsed();
    });
    connect(run, &TConversionRun::convertingChanged,
            [this](const QString &text) { m_converting << text; });
    // The count the run reports must be the list's whole size, stopped or failed tasks included.
    connect(run, &TConversionRun::ended, [this](RunEnd how, int failed, int count) {
        m_ends << how;
        m_failed = failed;
        QCOMPARE(count, m_list->Count());
    });
}

void TestConversionRun::runToEnd()
{
    // Guards against a run that never ends: after 20 s it stops the run so the test fails on the
    // check below instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // m_run is the context object, so the connection goes away with the run.
    connect(&watchdog, &QTimer::timeout, m_run.get(), [this] { m_run->Stop(); });
    watchdog.start(20000);
    // Started right before Start(), so m_progressAt counts from the run's start.
    m_clock.start();
    m_run->Start();
    // Waits up to 25 s, longer than the watchdog, so a hanging run is still stopped and reported
    // before this gives up.
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 25000);
    // If the watchdog had fired it would no longer be active, so this tells a run that ended by
    // itself from one the watchdog stopped.
    QVERIFY2(watchdog.isActive(), "the run ended by itself");
    QVERIFY(!m_run->Running());
}

QString TestConversionRun::holdUntilTheSecondStarts()
{
    // The file the fake's encoders wait for; it does not exist until row 1 starts converting.
    const QString release = m_fake->filePath(QStringLiteral("release"));
    // Needs m_run to exist, which is why this must come after makeRun(); the slot is connected
    // after makeRun()'s own, so it runs after the list is updated.
    connect(m_run.get(), &TConversionRun::taskStatusChanged, this,
            [release](int row, TaskStatus status) {
                // Row 1's Converting status means two encoders have started, so every held encoder
                // may go on.
                if (row == 1 && status == TaskStatus::Converting)
                    QFile(release).open(QIODevice::WriteOnly);
            });
    // The script line makes each encoder wait until the release file exists.
    return QStringLiteral("waitfor %1\n").arg(release);
}

QStringList TestConversionRun::statuses() const
{
    QStringList result;
    for (int row = 0; row < m_list->Count(); ++row)
        result << TaskText(m_list->At(row), tfStatus);
    return result;
}

void TestConversionRun::oneAtATime()
{
    // Three tasks of the default ten seconds, run one at a time.
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // Each encoder reports 5 s then 10 s, so every task reaches its full length, then pauses 100
    // ms.
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:05.00"), QStringLiteral("00:00:10.00")},
            QStringLiteral("sleep 100\n")));
    makeRun(1);
    runToEnd();

    // One end report, not one per task.
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(m_failed, 0);
    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    // Rows start in list order, each after the one before it.
    QCOMPARE(m_started, QList<int>({0, 1, 2}));
    // The fake's count of encoders alive at the same moment never passed one.
    QCOMPARE(m_fake->mostAtOnce(), 1);
    const QList<QStringList> conversions = m_fake->conversions();
    QCOMPARE(conversions.size(), 3);
    // The second task's command line: overwrite flag, input, profile arguments, then the output
    // path last.
    const QStringList second = conversions.at(1);
    QCOMPARE(second.mid(0, 5),
             QStringList({"-y", "-i", input(QStringLiteral("two.avi")), "-vcodec", "libx264"}));
    // Six arguments: the five above plus the output path, so nothing else is inserted.
    QCOMPARE(second.size(), 6);
    // Written beside the output under a name that says it is unfinished, then renamed.
    QVERIFY2(second.last().startsWith(m_output + QStringLiteral("two.unfinished-"))
                     && second.last().endsWith(QLatin1String(".mp4")),
             qPrintable(second.last()));
    // The temporary names are gone: each output carries only its final name.
    QCOMPARE(outputFiles(), QStringList({"one.mp4", "three.mp4", "two.mp4"}));
    // One probe of each output, and nothing more.
    QCOMPARE(m_fake->runs().size(), 6);
    // One file at a time is named alone; the last keeps its name and the bars their values.
    QCOMPARE(m_converting, QStringList({"one.avi", "two.avi", "three.avi"}));
    // The final report is (100, 100), since every task reached its full length.
    QCOMPARE(m_progress.last(), qMakePair(100, 100));
    for (int row = 0; row < 3; ++row)
        QVERIFY(m_list->At(row).hint.isEmpty());
}

void TestConversionRun::stopDuringTheSecondOfThree_data()
{
    // Which kind of stop the test gives the run.
    QTest::addColumn<RunEnd>("reason");
    QTest::addColumn<int>("probeMs"); // how long the check of an output takes
    // With no probe delay the first output is checked at once.
    QTest::newRow("stop") << RunEnd::Stopped << 0;
    QTest::newRow("close") << RunEnd::Closed << 0;
    // The first output is still being checked when the stop comes: it is finished work.
    QTest::newRow("stop while the first output is checked") << RunEnd::Stopped << 1500;
    QTest::newRow("close while the first output is checked") << RunEnd::Closed << 1500;
}

void TestConversionRun::stopDuringTheSecondOfThree()
{
    // Reason passed to Stop() and expected back as the only end report.
    QFETCH(RunEnd, reason);
    QFETCH(int, probeMs);
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // The second encoder stays silent for longer than the whole test may take.
    m_fake->setScript(QStringLiteral("probesleep %1\n").arg(probeMs)
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:05.00")},
                                                         QStringLiteral("ifinput two hang\n")));
    makeRun(1);
    // Started directly rather than through runToEnd(), since this test stops the run itself.
    m_run->Start();
    // Stopped once the second encoder is at work, as the fake's log shows.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->conversions().size(), 2, 20000);
    m_run->Stop(reason);
    // The run is over when Stop returns: a close can go on at once.
    QCOMPARE(m_ends, QList<RunEnd>({reason}));
    QVERIFY(!m_run->Running());
    // Row 0 stays Complete even when its check was still running at the stop, row 1 shows the
    // stop, and row 2 keeps its initial "OK".
    QCOMPARE(statuses(), QStringList({"Complete", "Stop", "OK"}));
    QCOMPARE(m_fake->conversions().size(), 2);
    // The stopped task leaves no half file.
    QCOMPARE(outputFiles(), QStringList({"one.mp4"}));
    // A stopped task does not count as failed.
    QCOMPARE(m_failed, 0);
    // A second Stop finds nothing to stop.
    m_run->Stop();
    // Still one end report: the second Stop() emits nothing.
    QCOMPARE(m_ends.size(), 1);
}

void TestConversionRun::stopBetweenTwoTasks()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // The first encoder writes nothing, which is known the moment it ends; its check needs no
    // probe, so the stop given then comes before the next task begins.
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")},
                                                       QStringLiteral("ifinput one exit 0\n")));
    makeRun(1);
    // Connected after makeRun(), so the list already shows Failed when this slot calls Stop().
    connect(m_run.get(), &TConversionRun::taskStatusChanged, this,
            [this](int row, TaskStatus status) {
                if (row == 0 && status == TaskStatus::Failed)
                    m_run->Stop();
            });
    runToEnd();

    // The stopped task's encoder never started.
    QCOMPARE(m_fake->conversions().size(), 1);
    // The first failed for writing nothing, the second was marked stopped before it began, and the
    // third was never touched.
    QCOMPARE(statuses(), QStringList({"Failed", "Stop", "OK"}));
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Stopped}));
}

void TestConversionRun::bars_data()
{
    // Clip length of each task, "hh:mm:ss"; an empty entry is a length that could not be read.
    QTest::addColumn<QStringList>("lengths");
    // The times the fake encoder reports, in order.
    QTest::addColumn<QStringList>("times");
    // Whether the script begins with the Input/Stream heading lines.
    QTest::addColumn<bool>("heading");
    // Expected last progress pair: current is the running task's bar, total the bar over all
    // tasks.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");

    const QString ten = QStringLiteral("00:00:10");
    const QString zero = QStringLiteral("00:00:00");
    // Times beyond the 10 s clip stop at 100 % rather than passing it.
    QTest::newRow("past the clip length")
            << QStringList {ten} << QStringList {"00:00:04.00", "00:00:15.00", "00:00:15.00"}
            << true << 100 << 100;
    // After 6 s, a later report of 3 s leaves the bar at 60 %.
    QTest::newRow("back in time ignored")
            << QStringList {ten} << QStringList {"00:00:06.00", "00:00:06.00", "00:00:03.00"}
            << true << 60 << 60;
    // Plain seconds are accepted: 2.5 of 10 s is 25 %.
    QTest::newRow("decimal seconds")
            << QStringList {ten} << QStringList {"2.5", "2.5"} << true << 25 << 25;
    // Without the heading the expected bars end at 20 %, which matches the 2 s reports and not the
    // 9 s ones.
    QTest::newRow("first two pieces skipped")
            << QStringList {ten}
            << QStringList {"00:00:09.00", "00:00:09.00", "00:00:02.00", "00:00:02.00"} << false
            << 20 << 20;
    // 0.5 of 4 s is 12.5 %, which the expected value shows rounds to 12.
    QTest::newRow("half to even") << QStringList {QStringLiteral("00:00:04")}
                                  << QStringList {"00:00:00.50", "00:00:00.50"} << true << 12 << 12;
    // A zero length gives 0 % on both bars instead of a division by zero.
    QTest::newRow("clip length 0")
            << QStringList {zero} << QStringList {"00:00:05.00", "00:00:05.00"} << true << 0 << 0;
    // The first task's 10 s are done and the second has none, so total reaches 100 while the
    // current task shows 0.
    QTest::newRow("second clip length 0: the total still moves")
            << QStringList {ten, zero} << QStringList {"00:00:05.00", "00:00:05.00"} << true << 0
            << 100;
    // With no length anywhere both bars stay at 0.
    QTest::newRow("all clip lengths 0")
            << QStringList {zero, zero} << QStringList {"00:00:05.00", "00:00:05.00"} << true << 0
            << 0;
    // A length the probe could not read counts as none, not as -1 seconds.
    QTest::newRow("unknown length")
            << QStringList {QString(), ten} << QStringList {"00:00:05.00", "00:00:05.00"} << true
            << 50 << 50;
}

void TestConversionRun::bars()
{
    QFETCH(QStringList, lengths);
    QFETCH(QStringList, times);
    QFETCH(bool, heading);
    const QStringList names = {QStringLiteral("one.avi"), QStringLiteral("two.avi")};
    // Each output as long as the longest clip, so that every clip's check passes.
    double longest = 0;
    for (int i = 0; i < lengths.size(); ++i) {
        addTask(input(names.at(i)), lengths.at(i));
        // TimeCodeToSeconds turns each clip length into seconds; the longest becomes the fake's
        // output length below.
        longest = std::max(longest, TimeCodeToSeconds(lengths.at(i)));
    }
    m_fake->setScript(
            FakeEncoderControl::reportScript(times, QString(), heading, QString(), longest));
    makeRun(1);
    runToEnd();

    QFETCH(int, current);
    QFETCH(int, total);
    // If no progress was ever reported, (0, 0) stands in so the zero cases still compare.
    const QPair<int, int> last = m_progress.isEmpty() ? qMakePair(0, 0) : m_progress.last();
    QCOMPARE(last.first, current);
    QCOMPARE(last.second, total);
    // The hints go into the failure message to say why a task did not complete.
    QVERIFY2(statuses() == QStringList(lengths.size(), QStringLiteral("Complete")),
             qPrintable(m_list->At(0).hint + m_list->At(1).hint));
}

void TestConversionRun::outputNames_data()
{
    // The renameChosen answer when the output name is taken.
    QTest::addColumn<bool>("rename");
    // Files placed in the output folder before the run.
    QTest::addColumn<QStringList>("existing");
    // Whether the output folder given to the run ends with a separator.
    QTest::addColumn<bool>("withSeparator");
    // Whether the third task's input is itself three.mp4 in the output folder.
    QTest::addColumn<bool>("thirdInputInOutput");
    // Expected name of the third task's output.
    QTest::addColumn<QString>("output");

    QTest::newRow("new file") << true << QStringList() << true << false << "three.mp4";
    // Without renaming, the existing three.mp4 is replaced.
    QTest::newRow("overwrite") << false << QStringList {"three.mp4"} << true << false
                               << "three.mp4";
    // The third task of the list gets "_3" added when its name is taken.
    QTest::newRow("rename: indexed by place in the list")
            << true << QStringList {"three.mp4"} << true << false << "three_3.mp4";
    // When the indexed name is taken too, a further "_2" is added: three_3_2.mp4.
    QTest::newRow("rename: indexed name taken too")
            << true << QStringList {"three.mp4", "three_3.mp4"} << true << false << "three_3_2.mp4";
    QTest::newRow("folder without separator")
            << false << QStringList() << false << false << "three.mp4";
    // Even with overwriting chosen, the output may not replace its own input, so it gets the
    // indexed name.
    QTest::newRow("output is the input, overwrite chosen")
            << false << QStringList() << true << true << "three_3.mp4";
}

void TestConversionRun::outputNames()
{
    QFETCH(bool, rename);
    QFETCH(QStringList, existing);
    QFETCH(bool, withSeparator);
    QFETCH(bool, thirdInputInOutput);
    QFETCH(QString, output);
    // A lambda holding QVERIFY returns only from itself on failure, so a failed write here does
    // not end the test at once.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A file that cannot be opened reads as empty, so the startsWith checks below fail rather than
    // crash.
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString &name : existing)
        write(m_output + name, "old");
    // The input laid in the output folder has the very name the third output would take.
    if (thirdInputInOutput)
        write(m_output + QStringLiteral("three.mp4"), "input");
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    addTask(thirdInputInOutput ? m_output + QStringLiteral("three.mp4")
                               : input(QStringLiteral("three.avi")));
    m_rename = rename;
    if (!withSeparator)
        m_output.chop(1);
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    makeRun(1);
    runToEnd();

    // Rebuilt with a separator here because m_output may have been chopped above.
    const QString folder = m_fake->filePath(QStringLiteral("out")) + QDir::separator();
    // "FAKEMEDIA" is what the fake encoder's written outputs start with, so this proves the third
    // output landed under the expected name.
    QVERIFY(read(folder + output).startsWith("FAKEMEDIA"));
    QVERIFY(read(folder + QStringLiteral("one.mp4")).startsWith("FAKEMEDIA"));
    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    for (const QString &name : existing) {
        // The file the output replaced is skipped; every other existing file must keep its old
        // content.
        if (name != output)
            QCOMPARE(read(folder + name), QByteArray("old"));
    }
    if (thirdInputInOutput)
        QCOMPARE(read(folder + QStringLiteral("three.mp4")), QByteArray("input"));
}

void TestConversionRun::failedTasks_data()
{
    // Its name contains "bad", which the script's "ifinput bad" lines match.
    QTest::addColumn<QString>("failing"); // the input of the task that fails
    // Script text before the encoder writes its output.
    QTest::addColumn<QString>("tail");
    // Script text after it writes.
    QTest::addColumn<QString>("end");
    // First line of the hint the failed task must show.
    QTest::addColumn<QString>("reason");
    // Whether the encoder's stderr lines follow that first line in the hint.
    QTest::addColumn<bool>("withLines");

    const QString bad = QStringLiteral("bad.avi");
    // Ends with exit code 1 after writing, so the exit code becomes the reason.
    QTest::newRow("exit code") << bad << QString() << QStringLiteral("ifinput bad exit 1\n")
                               << "The encoder ended with exit code 1." << true;
    QTest::newRow("crash after writing")
            << bad << QString() << QStringLiteral("ifinput bad crash\n")
            << "The encoder ended abnormally (signal 6)." << true;
    // Exits 0 before writing anything, so the reason is the missing file and no stderr lines are
    // added.
    QTest::newRow("no output file") << bad << QStringLiteral("ifinput bad exit 0\n") << QString()
                                    << "The output file was not written." << false;
    QTest::newRow("empty output, exit 0")
            << bad << QStringLiteral("ifinput bad touch\nifinput bad exit 0\n") << QString()
            << "The output file is empty." << false;
    QTest::newRow("short output, exit 0")
            << bad << QStringLiteral("ifinput bad write 3\nifinput bad exit 0\n") << QString()
            << "The output is 3.0 s long; 10.0 s were expected." << false;
    QTest::newRow("no video stream, exit 0")
            << bad << QStringLiteral("ifinput bad write 10 audio\nifinput bad exit 0\n")
            << QString() << "The output has no video stream." << false;
    // What the user can see for himself, rather than the encoder's "Invalid data found".
    QTest::newRow("empty input") << QStringLiteral("bad empty.avi") << QString()
                                 << QStringLiteral("ifinput bad exit 1\n") << "The file is empty."
                                 << true;
    // This input is never created, so it does not exist when the run comes to it.
    QTest::newRow("input gone") << QStringLiteral("bad gone.avi") << QString()
                                << QStringLiteral("ifinput bad exit 1\n")
                                << "The file does not exist." << true;
}

void TestConversionRun::failedTasks()
{
    QFETCH(QString, failing);
    QFETCH(QString, tail);
    QFETCH(QString, end);
    QFETCH(QString, reason);
    QFETCH(bool, withLines);
    // The failing task first, then a good one that must still complete.
    addTasks({failing, QStringLiteral("good.avi")});
    // A good output of an earlier day under the failed task's name.
    {
        // An earlier output under the failing task's output name, which the failed overwrite must
        // not touch.
        QFile old(m_output + QStringLiteral("bad.mp4"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString lines;
    // Twelve numbered stderr lines from the bad task's encoder, so the hint's cut can be counted.
    for (int line = 1; line <= 12; ++line)
        lines += QStringLiteral("ifinput bad stderr reason %1\\n\n").arg(line);
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:10.00"), QStringLiteral("00:00:10.00")}, lines + tail, true,
            end));
    makeRun(1);
    runToEnd();

    QCOMPARE(statuses(), QStringList({"Failed", "Complete"}));
    QStringList hint {reason};
    for (int line = 3; withLines && line <= 12; ++line)
        hint << QStringLiteral("reason %1").arg(line);
    QCOMPARE(m_list->At(0).hint, hint.join(QLatin1Char('\n')));
    QVERIFY(m_list->At(1).hint.isEmpty());
    // No half file is left, and the old output survives the failed overwrite.
    QCOMPARE(outputFiles(), QStringList({"bad.mp4", "good.mp4"}));
    QFile old(m_output + QStringLiteral("bad.mp4"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    // One task of two failed.
    QCOMPARE(m_failed, 1);
    // The failed task's length still counts as done.
    QCOMPARE(m_progress.last().second, 100);
}

void TestConversionRun::faults_data()
{
    // Input created by the test itself, so very long names can be tried.
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<bool>("rename");
    // The text "{out}" is replaced by the real output folder in faults().
    QTest::addColumn<QString>("tail"); // of the encoder's script, before it writes; {out} is
                                       // the output folder
    QTest::addColumn<QString>("end"); // after it writes
    // Expected status of the only task.
    QTest::addColumn<QString>("status");
    // Expected files in the output folder, in any order.
    QTest::addColumn<QStringList>("outputs");
    // Text the hint must contain; an empty string is contained in any hint.
    QTest::addColumn<QString>("hintHas");

    // The file created during the encode holds the final name, so with renaming the output moves
    // aside to one_1.mp4.
    QTest::newRow("a file takes the output's name meanwhile, not overwriting")
            << "one.avi" << true << "create {out}one.mp4\n"
            << QString() << "Complete" << QStringList({"one.mp4", "one_1.mp4"}) << QString();
    // With overwriting, the output replaces the file made meanwhile.
    QTest::newRow("the same while overwriting")
            << "one.avi" << false << "create {out}one.mp4\n"
            << QString() << "Complete" << QStringList({"one.mp4"}) << QString();
    // 240 characters: the final name fits, while a longer temporary name derived from it may not.
    const QString longName(240, QLatin1Char('n'));
    QTest::newRow("a name that fits, but not with the temporary mark")
            << longName + ".avi" << false << QString() << QString() << "Complete"
            << QStringList({longName + ".mp4"}) << QString();
    // 125 characters of é take two bytes each in UTF-8, 250 bytes in all.
    const QString wideName(125, QChar(0x00e9));
    QTest::newRow("the same in characters of two bytes")
            << wideName + ".avi" << true << QString() << QString() << "Complete"
            << QStringList({wideName + ".mp4"}) << QString();
    // The disk-full line comes first, then nine statistics lines, then "Conversion failed!" and
    // exit code 1.
    QString fullDisk = QStringLiteral("stderr av_interleaved_write_frame(): No space left on "
                                      "device\\n\n");
    for (int line = 1; line <= 9; ++line)
        fullDisk += QStringLiteral("stderr [libx264 @ 0x55d] statistics line %1\\n\n").arg(line);
    fullDisk += QStringLiteral("stderr Conversion failed!\\n\nexit 1\n");
    // The expected hint holds the exit code, the disk-full line and the last line, without the
    // nine statistics lines that lie between them.
    QTest::newRow("a full disk")
            << "one.avi" << false << QString() << fullDisk << "Failed" << QStringList()
            << "The encoder ended with exit code 1.\n"
               "av_interleaved_write_frame(): No space left on device\nConversion failed!";
}

// Faults a user met: each row a situation the run must come through with its work kept and
// the true reason told.
void TestConversionRun::faults()
{
    QFETCH(QString, inputName);
    QFETCH(bool, rename);
    QFETCH(QString, tail);
    QFETCH(QString, end);
    QFETCH(QString, status);
    QFETCH(QStringList, outputs);
    QFETCH(QString, hintHas);
    // Each row creates its own input, since the names are not among those made in initTestCase().
    const QString path = input(inputName);
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write("RIFF");
    }
    addTask(path);
    m_rename = rename;
    // Replaced here because the output folder is only known once init() has run.
    tail.replace(QLatin1String("{out}"), m_output);
    m_fake->setScript(
            FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}, tail, true, end));
    makeRun(1);
    runToEnd();
    // Removes the input so very long names do not stay in the shared media folder for later tests.
    QFile::remove(path);

    QCOMPARE(statuses(), QStringList({status}));
    QVERIFY2(m_list->At(0).hint.contains(hintHas), qPrintable(m_list->At(0).hint));
    QStringList written = outputFiles();
    // outputFiles() comes back sorted, so the expected list is sorted the same way.
    std::sort(outputs.begin(), outputs.end());
    QCOMPARE(written, outputs);
    // A file the user made keeps its contents unless the user chose to overwrite.
    for (const QString &name : written) {
        QFile file(m_output + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // With renaming, one.mp4 is the file the create step made, and it must hold the text the
        // test expects of it, "the user's".
        if (rename && name == QLatin1String("one.mp4"))
            QCOMPARE(content, QByteArray("the user's"));
        else
            QVERIFY2(content.startsWith("FAKEMEDIA"), qPrintable(name));
    }
}

void TestConversionRun::checkBesideTheNextEncode()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // Each check takes longer than an encode; the claim fails a task should two encoders run
    // at once.
    const QString claim = m_fake->filePath(QStringLiteral("encoding"));
    m_fake->setScript(
            QStringLiteral("probesleep 500\nclaim %1\n").arg(claim)
            + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")},
                                               QStringLiteral("release %1\n").arg(claim)));
    makeRun(1);
    // Status changes in order, "Converting 1" or "Complete 0" for instance, recorded after
    // makeRun()'s own slot.
    QStringList events;
    connect(m_run.get(), &TConversionRun::taskStatusChanged, this,
            [&events](int row, TaskStatus status) {
                events << QStringLiteral("%1 %2").arg(StatusText(status)).arg(row);
            });
    runToEnd();

    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    QCOMPARE(m_fake->mostAtOnce(), 1);
    // Each next encoder began while the output before it was still being checked.
    QCOMPARE(events.size(), 6);
    for (int row = 0; row < 2; ++row) {
        // Task row + 1 must start converting before row is marked Complete.
        QVERIFY2(events.indexOf(QStringLiteral("Converting %1").arg(row + 1))
                         < events.indexOf(QStringLiteral("Complete %1").arg(row)),
                 qPrintable(events.join(QLatin1String(", "))));
    }
    QCOMPARE(outputFiles(), QStringList({"one.mp4", "three.mp4", "two.mp4"}));
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(m_failed, 0);
    QCOMPARE(m_progress.last(), qMakePair(100, 100));
}

void TestConversionRun::readBackBeforeTheProbe_data()
{
    // The bytes the conversion leaves as the output.
    QTest::addColumn<QByteArray>("output"); // what the encoder writes
    QTest::addColumn<QString>("ext");
    // What the probe reports as the stream's duration; empty means none.
    QTest::addColumn<QString>("probeLength"); // what the probe reports; empty: no length
    // The time in the probe's read of the packets; empty means none.
    QTest::addColumn<QString>("reached"); // how far its reading of the packets came; empty: none
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hint");
    // Conversion runs plus probe runs in the fake's log.
    QTest::addColumn<int>("runs"); // the encoder's, probes included

    // A 10 s WAV whose header states its length.
    const QByteArray right = waveFile(10);
    const QByteArray shorter = waveFile(3);
    // Text that no header reader can place.
    const QByteArray unknown("neither box nor chunk nor frame, only words");
    const QString ten = QStringLiteral("00:00:10.00");
    const QString three = QStringLiteral("00:00:03.00");
    const QString tooShort = QStringLiteral("The output is 3.0 s long; 10.0 s were expected.");
    const QString noLength = QStringLiteral("The output has no length; it cannot be read back.");
    const QString wav = QStringLiteral(".wav");

    const QString nearTen = QStringLiteral("00:00:09.96");
    // A readable WAV of the right length completes with one run, the conversion alone.
    QTest::newRow("read back right: no probe")
            << right << wav << QString() << QString() << "Complete" << QString() << 1;
    // The headers can only accept: what they find wrong, the probe decides.
    QTest::newRow("read back short, the probe finds it right")
            << shorter << wav << ten << nearTen << "Complete" << QString() << 2;
    QTest::newRow("read back short, the probe agrees")
            << shorter << wav << three << three << "Failed" << tooShort << 2;
    QTest::newRow("no video read back where one is due")
            << right << QStringLiteral(".mp4") << ten << nearTen << "Complete" << QString() << 2;
    QTest::newRow("not read back, the probe finds it right")
            << unknown << wav << ten << nearTen << "Complete" << QString() << 2;
    // Neither header reader nor probe finds a length, so the task fails.
    QTest::newRow("not read back, nor by the probe")
            << unknown << wav << QString() << QString() << "Failed" << noLength << 2;
    // A header is only a claim: the packets that are there decide.
    QTest::newRow("the header states the length, the packets end early")
            << unknown << wav << ten << three << "Failed" << tooShort << 2;
    QTest::newRow("a header, no packets read")
            << unknown << wav << ten << QString() << "Failed" << noLength << 2;
}

void TestConversionRun::readBackBeforeTheProbe()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, ext);
    QFETCH(QString, probeLength);
    QFETCH(QString, reached);
    QFETCH(QString, status);
    QFETCH(QString, hint);
    QFETCH(int, runs);
    // The fake copies this file as the conversion's output.
    const QString written = m_fake->filePath(QStringLiteral("written"));
    {
        QFile file(written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(output);
    }
    addTask(input(QStringLiteral("one.avi")));
    // The conversion copies the file to its output; a probe of it prints the report alone.
    QString script = QStringLiteral("copy %1\n").arg(written);
    if (!probeLength.isEmpty()) {
        // The probe's report: a stated duration and a video stream, printed to stderr with
        // "{input}" standing in the script for the probed file.
        script += QStringLiteral("stderr Input #0, wav, from '{input}':\\n  Duration: %1, "
                                 "bitrate: 64 kb/s\\n    Stream #0:0: Video: h264\\n\n")
                          .arg(probeLength);
    }
    if (!reached.isEmpty())
        script += QStringLiteral("stderr size=N/A time=%1 bitrate=N/A speed=N/A\\n\n").arg(reached);
    m_fake->setScript(script);
    // The profile extension selects how the written output is read back.
    makeRun(1, ext);
    runToEnd();

    QCOMPARE(statuses(), QStringList({status}));
    QCOMPARE(m_list->At(0).hint, hint);
    const QList<QStringList> all = m_fake->runs();
    QCOMPARE(all.size(), runs);
    // When a probe ran, it is the second launch and begins with "-i".
    if (runs == 2)
        QCOMPARE(all.at(1).value(0), QStringLiteral("-i"));
    QCOMPARE(outputFiles(),
             status == QLatin1String("Complete") ? QStringList({"one" + ext}) : QStringList());
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
}

void TestConversionRun::cutShortOutput_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("arguments");
    // How much of the real encoder's output the fake leaves, in percent.
    QTest::addColumn<int>("percent"); // of the output the encoder leaves
    QTest::addColumn<QString>("status");

    // Real encoder arguments for each container.
    const QString h264 = QStringLiteral(" -c:v libx264 -preset ultrafast -c:a aac");
    // faststart moves the MP4 index ahead of the media data.
    const QString faststart = h264 + QStringLiteral(" -movflags +faststart");
    const QString vp9 = QStringLiteral(" -c:v libvpx-vp9 -deadline realtime -c:a libopus");
    const QString avi = QStringLiteral(" -c:v mpeg4 -c:a mp2");
    // Audio only: no video stream.
    const QString mp3 = QStringLiteral(" -vn -c:a libmp3lame");
    // Whole, each is taken; cut to half, none, whatever its header still says.
    for (const int percent : {100, 50}) {
        const QString status
                = percent == 100 ? QStringLiteral("Complete") : QStringLiteral("Failed");
        QTest::addRow("MP4, header first, %d %%", percent)
                << ".mp4" << faststart << percent << status;
        QTest::addRow("MP4, header last, %d %%", percent) << ".mp4" << h264 << percent << status;
        QTest::addRow("MKV, %d %%", percent) << ".mkv" << h264 << percent << status;
        QTest::addRow("WebM, %d %%", percent) << ".webm" << vp9 << percent << status;
        QTest::addRow("AVI, %d %%", percent) << ".avi" << avi << percent << status;
        QTest::addRow("MP3, %d %%", percent) << ".mp3" << mp3 << percent << status;
    }
}

void TestConversionRun::cutShortOutput()
{
    QFETCH(QString, ext);
    QFETCH(QString, arguments);
    QFETCH(int, percent);
    QFETCH(QString, status);
    // Tests with the real encoder skip where none is found.
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    const QString source = m_fake->filePath(QStringLiteral("two.mkv"));
    QString error;
    // Builds a 2-second test clip with video and audio from the encoder's own generators, in
    // lossless codecs.
    QVERIFY2(makeMedia(source,
                       {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=2", "-f", "lavfi",
                        "-i", "sine=frequency=440:duration=2", "-c:v", "ffv1", "-c:a", "pcm_s16le"},
                       &error),
             qPrintable(error));
    // The length matches the generated clip, so a whole output passes the length check.
    addTask(source, QStringLiteral("00:00:02.00"));
    // The real encoder writes the output and reads it back; the fake only cuts it short after.
    m_fake->setScript(QStringLiteral("encoder %1\ntruncate %2\n").arg(ffmpeg).arg(percent));
    makeRun(1, ext, arguments);
    runToEnd();

    QCOMPARE(statuses(), QStringList({status}));
    // A whole output is kept under its final name, and a cut one is removed.
    QCOMPARE(outputFiles(), percent == 100 ? QStringList({"two" + ext}) : QStringList());
    // Too short, damaged, or with its header cut away: each says what is wrong with the output.
    if (percent < 100)
        QVERIFY2(m_list->At(0).hint.startsWith(QLatin1String("The output ")),
                 qPrintable(m_list->At(0).hint));
}

void TestConversionRun::encoderFailsToStart_data()
{
    // How many encoders the run may start at once.
    QTest::addColumn<int>("simultaneous");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
}

void TestConversionRun::encoderFailsToStart()
{
    QFETCH(int, simultaneous);
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    RunSettings settings;
    // A path where no encoder exists, so the first launch fails.
    settings.encoderPath = m_fake->filePath(QStringLiteral("missing.dll"));
    settings.outputFolder = m_output;
    settings.simultaneous = simultaneous;
    // Built here rather than through makeRun(), so nothing is bound to the list and only the spies
    // record.
    TConversionRun run(*m_list, settings);
    QSignalSpy statusesSpy(&run, &TConversionRun::taskStatusChanged);
    QSignalSpy ends(&run, &TConversionRun::ended);
    run.Start();
    // ends.wait() returns false if no end arrives within 10 s.
    QVERIFY(ends.wait(10000));

    // The run ends as StartFailed rather than Completed.
    QCOMPARE(ends.at(0).at(0).value<RunEnd>(), RunEnd::StartFailed);
    // One status change only, for row 0, even when two encoders may start at once.
    QCOMPARE(statusesSpy.size(), 1);
    QCOMPARE(statusesSpy.at(0).at(0).toInt(), 0);
    QCOMPARE(statusesSpy.at(0).at(1).value<TaskStatus>(), TaskStatus::Failed);
    // The tooltip names the file that could not be started.
    QVERIFY(statusesSpy.at(0).at(2).toString().contains(settings.encoderPath));
    QVERIFY(!run.Running());
}

// A task whose command line the system cannot pass is said to be that, not an encoder that could
// not be started, and the tasks after it are still converted.
void TestConversionRun::commandLineTooLong()
{
    // 200000 characters, far beyond any limit on a command line; the file is never created.
    const QString longName = input(QString(200000, QLatin1Char('x')) + QStringLiteral(".avi"));
    // CommandLineTooLong returns text for a line that cannot be passed, and an empty string when
    // it can.
    QVERIFY(!CommandLineTooLong({QStringLiteral("-i"), longName}).isEmpty());
    QVERIFY(CommandLineTooLong({QStringLiteral("-i"), input(QStringLiteral("one.avi"))}).isEmpty());
    // The too-long task comes first, so the good task after it shows the run goes on.
    addTask(longName);
    addTasks({QStringLiteral("good.avi")});
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    makeRun(1);
    runToEnd();

    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(statuses(), QStringList({"Failed", "Complete"}));
    // The hint names the long argument rather than a failed launch.
    QVERIFY2(m_list->At(0).hint.startsWith(
                     QStringLiteral("An argument of the encoder's command line is too long: it "
                                    "holds ")),
             qPrintable(m_list->At(0).hint.left(200)));
    // Only the good task reached the encoder.
    QCOMPARE(m_fake->conversions().size(), 1);
}

void TestConversionRun::displayAtMostTenTimesASecond()
{
    // 1:40 is 100 seconds, so each report of one second moves the bars by 1 %.
    addTask(input(QStringLiteral("one.avi")), QStringLiteral("00:01:40"));
    QString script = Heading;
    // A hundred reports 8 ms apart, about 0.8 s in all.
    for (int second = 1; second <= 100; ++second)
        script += progressLine(QString::number(second), 8);
    // The last report on its own, however late the reader is.
    m_fake->setScript(script + QStringLiteral("sleep 200\n")
                      + progressLine(QStringLiteral("100"), 0) + QStringLiteral("write 100\n"));
    makeRun(1);
    runToEnd();

    QCOMPARE(statuses(), QStringList({"Complete"}));
    QCOMPARE(m_progress.last(), qMakePair(100, 100));
    // A hundred reports in about a second move the bars a few times, never twice within the
    // interval (a busy machine only spaces them further). Only the end shows its final values
    // at once.
    QVERIFY2(m_progress.size() < 50, qPrintable(QString::number(m_progress.size())));
    // Each gap between updates except the final one must be at least DisplayIntervalMs, less 1 ms
    // for the millisecond rounding of the clock.
    for (int i = 1; i < m_progressAt.size() - 1; ++i)
        QVERIFY2(m_progressAt.at(i) - m_progressAt.at(i - 1)
                         >= TConversionRun::DisplayIntervalMs - 1,
                 qPrintable(
                         QStringLiteral("%1 ms").arg(m_progressAt.at(i) - m_progressAt.at(i - 1))));
}

void TestConversionRun::twoAtOnceStartInListOrder()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi"),
              QStringLiteral("four.avi")});
    // makeRun() comes first because holdUntilTheSecondStarts() connects to m_run.
    makeRun(2);
    m_fake->setScript(holdUntilTheSecondStarts()
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    runToEnd();

    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(statuses(), QStringList(4, QStringLiteral("Complete")));
    // Rows start in list order even with two slots.
    QCOMPARE(m_started, QList<int>({0, 1, 2, 3}));
    // Two encoders were alive at once, which the held start guarantees.
    QCOMPARE(m_fake->mostAtOnce(), 2);
    // With two converting, the first name is shown with how many more run beside it.
    QVERIFY2(m_converting.contains(QStringLiteral("one.avi +1 more")),
             qPrintable(m_converting.join(QLatin1String(" | "))));
    // The total counts the clip seconds done over every task.
    QCOMPARE(m_progress.last(), qMakePair(100, 100));
}

void TestConversionRun::twoAtOnceShowTheLeastAdvanced()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    QString reports;
    for (int report = 0; report < 3; ++report)
        reports += QStringLiteral("ifinput one print time=8.0 x\\r\n"
                                  "ifinput two print time=2.0 x\\r\nsleep 100\n");
    // After the reports each encoder hangs, so only Stop() ends the run.
    m_fake->setScript(Heading + reports + QStringLiteral("hang\n"));
    makeRun(2);
    // Both have reported: (8 + 2) of 20 seconds in all, the second task the least advanced.
    connect(m_run.get(), &TConversionRun::progressChanged, this, [this](int, int total) {
        if (total == 50)
            m_run->Stop();
    });
    runToEnd();

    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Stopped}));
    // Current shows the least advanced task, two at 2 of 10 s, that is 20 %.
    QCOMPARE(m_progress.last(), qMakePair(20, 50));
}

void TestConversionRun::twoAtOnceStopEndsBoth()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // Both encoders hang from the start.
    m_fake->setScript(QStringLiteral("hang\n"));
    makeRun(2);
    m_run->Start();
    // Stopped once both encoders are at work, as the fake's log shows.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->conversions().size(), 2, 20000);
    // Ends both encoders; the end report arrives before Stop() returns.
    m_run->Stop();
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Stopped}));
    // Waits until no child process is left running.
    QTRY_VERIFY2(RunningChildren() == 0, "both hanging encoders were ended");
    // Both running tasks show the stop; the third never started.
    QCOMPARE(statuses(), QStringList({"Stop", "Stop", "OK"}));
    QCOMPARE(m_fake->conversions().size(), 2);
    // Neither stopped task leaves a file.
    QVERIFY(outputFiles().isEmpty());
}

void TestConversionRun::twoAtOnceAFailureLeavesTheOtherRunning()
{
    addTasks({QStringLiteral("good.avi"), QStringLiteral("bad.avi"), QStringLiteral("three.avi")});
    // The bad one fails at once while the good one is still working.
    m_fake->setScript(QStringLiteral("ifinput bad exit 1\nifinput good sleep 600\n")
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    makeRun(2);
    runToEnd();

    QCOMPARE(statuses(), QStringList({"Complete", "Failed", "Complete"}));
    // The third starts after the first two, in list order.
    QCOMPARE(m_started, QList<int>({0, 1, 2}));
    QCOMPARE(m_fake->mostAtOnce(), 2);
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    // One failure among three tasks.
    QCOMPARE(m_failed, 1);
}

void TestConversionRun::twoAtOnceSameNamesGetDistinctOutputs_data()
{
    QTest::addColumn<bool>("rename");
    QTest::newRow("overwrite") << false;
    QTest::newRow("rename") << true;
}

void TestConversionRun::twoAtOnceSameNamesGetDistinctOutputs()
{
    QFETCH(bool, rename);
    m_rename = rename;
    // Two inputs in different folders with the same name, so both outputs want same.mp4.
    addTasks({QStringLiteral("a/same.avi"), QStringLiteral("b/same.avi")});
    // Neither output exists while both encoders run: only the run knows the name is taken.
    makeRun(2);
    m_fake->setScript(holdUntilTheSecondStarts()
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    runToEnd();

    QCOMPARE(m_fake->mostAtOnce(), 2);
    QCOMPARE(statuses(), QStringList({"Complete", "Complete"}));
    // In either mode the second output gets "_2", since its name is already given to the first.
    QCOMPARE(outputFiles(), QStringList({"same.mp4", "same_2.mp4"}));
}

void TestConversionRun::endSteps_data()
{
    // How the run ended.
    QTest::addColumn<RunEnd>("how");
    // Failed tasks out of the 3 that endSteps() passes.
    QTest::addColumn<int>("failed");
    // Bit flags combined by addition: 7 is all three, 3 is exit with open folder.
    QTest::addColumn<int>("choices"); // 4 turn off, 2 exit, 1 open folder
    // Expected steps, in the order of the EndSteps fields compared below.
    QTest::addColumn<bool>("powerOff");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("openFolder");

    const QString success = QStringLiteral("The coversion is completed successfully.");
    // Completed with nothing chosen: only the success message is shown.
    QTest::newRow("none") << RunEnd::Completed << 0 << 0 << false << false << success << false;
    QTest::newRow("open folder") << RunEnd::Completed << 0 << 1 << false << false << success
                                 << true;
    QTest::newRow("exit") << RunEnd::Completed << 0 << 2 << false << true << QString() << false;
    // When the program exits, the folder is not opened.
    QTest::newRow("exit, open folder")
            << RunEnd::Completed << 0 << 3 << false << true << QString() << false;
    // Turning off also closes the program.
    QTest::newRow("turn off") << RunEnd::Completed << 0 << 4 << true << true << QString() << false;
    QTest::newRow("turn off, exit, open folder")
            << RunEnd::Completed << 0 << 7 << true << true << QString() << false;
    // With failures the message gives 2 of 3 and the folder still opens.
    QTest::newRow("failed tasks") << RunEnd::Completed << 2 << 1 << false << false
                                  << QStringLiteral(
                                             "The conversion is finished, but 2 of 3 tasks failed.")
                                  << true;
    // A stopped run ignores every choice and only says it was cancelled.
    QTest::newRow("stopped") << RunEnd::Stopped << 0 << 7 << false << false
                             << QStringLiteral("The Coversion is canceled.") << false;
    // A close ignores every choice and shows nothing.
    QTest::newRow("closed") << RunEnd::Closed << 0 << 7 << false << false << QString() << false;
    // A failed start shows no normal message; its text comes through plainMessage instead.
    QTest::newRow("start failed") << RunEnd::StartFailed << 0 << 7 << false << false << QString()
                                  << false;
}

void TestConversionRun::endSteps()
{
    QFETCH(RunEnd, how);
    QFETCH(int, failed);
    QFETCH(int, choices);
    EndChoices chosen;
    // Each bit of choices sets one EndChoices flag.
    chosen.turnOff = choices & 4;
    chosen.exit = choices & 2;
    chosen.openDir = choices & 1;
    // Three tasks in all for every row.
    const EndSteps steps = EndStepsFor(how, failed, 3, chosen);
    // QTEST compares each value with the current row's data column of that name.
    QTEST(steps.powerOff, "powerOff");
    QTEST(steps.close, "close");
    QTEST(steps.message, "message");
    QTEST(steps.openFolder, "openFolder");
    // A caption only matters when there is a message: Cancel for a stop, Failed tasks when any
    // failed, otherwise Complete.
    if (!steps.message.isEmpty())
        QCOMPARE(steps.caption,
                 how == RunEnd::Stopped ? QStringLiteral("Cancel")
                         : failed > 0   ? QStringLiteral("Failed tasks")
                                        : QStringLiteral("Complete"));
    // A failure is never told with the mark of a success.
    QCOMPARE(steps.failure, failed > 0 && !steps.message.isEmpty());
    if (steps.failure)
        QCOMPARE(EndStepsFor(how, 1, 1, chosen).message,
                 QStringLiteral("The conversion is finished, but 1 of 1 task failed."));
    QCOMPARE(steps.plainMessage,
             how == RunEnd::StartFailed ? QStringLiteral("Error on CreateProcess()") : QString());
}

// Supplies main() for the test class; the moc include provides the meta-object code for its slots.
VANTREL_CORE_TEST_MAIN(TestConversionRun)
#include "tst_conversionrun.moc"
