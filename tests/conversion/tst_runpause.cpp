#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "conversion/conversionrun.h"
#include "conversion/timerhold.h"
#include "tasks/tasklist.h"
#include "testtasks.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(RunEnd)

// Pause, Resume and Stop after the running files of a run, against the fake encoder: what the run
// holds (seen through its hold function, which still holds the real processes), and what the
// processes themselves show in /proc.
class TestRunPause : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pauseHoldsTheEncoderAndResumeFinishes();
    void noTaskBeginsWhilePaused();
    void aRunThatEndsPausedEndsAsUsual();
    void endingWhilePausedLetsTheEncoderGo_data();
    void endingWhilePausedLetsTheEncoderGo();
    void aRefusedHoldIsNoPause();
    void stopAfterTheRunningFiles_data();
    void stopAfterTheRunningFiles();
    void stopStillStopsAtOnce();
    void timerHoldKeepsThePartOfATickThatRan();

private:
    void addTasks(const QStringList &names);
    void makeRun(int simultaneous = 1);
    QString file(const QString &name) const { return m_fake->filePath(name); }
    // Creates the file an encoder's "waitfor" or "burn" waits for.
    void release(const QString &name) const { QFile(file(name)).open(QIODevice::WriteOnly); }
    // Returns once the events already posted (a start the run queued) have been handled.
    void handlePosted();
    QStringList statuses() const;
    QStringList outputFiles() const { return QDir(m_output).entryList(QDir::Files); }

    QTemporaryDir m_media;
    QString m_output;
    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<TTaskList> m_list;
    std::unique_ptr<TConversionRun> m_run;
    bool m_refuseHolds = false;

    struct Hold
    {
        qint64 pid;
        bool hold;
        bool alive; // the process still ran when it was held or let go
    };
    QList<Hold> m_holds;
    QList<bool> m_pausedChanges;
    QList<RunEnd> m_ends;
    QList<int> m_started;
};

void TestRunPause::init()
{
    QVERIFY(m_media.isValid());
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_output = m_fake->filePath(QStringLiteral("out")) + QDir::separator();
    QVERIFY(QDir().mkpath(m_output));
    m_list = std::make_unique<TTaskList>();
    m_refuseHolds = false;
    m_holds.clear();
    m_pausedChanges.clear();
    m_ends.clear();
    m_started.clear();
}

void TestRunPause::cleanup()
{
    m_run.reset();
    m_list.reset();
    m_fake.reset();
}

void TestRunPause::addTasks(const QStringList &names)
{
    for (const QString &name : names) {
        QFile input(m_media.filePath(name));
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write("RIFF");
        m_list->Append(wholeFileTask(input.fileName(), QStringLiteral("00:00:10"),
                                     QStringLiteral(".mp4"), QString()));
    }
}

void TestRunPause::makeRun(int simultaneous)
{
    RunSettings settings;
    settings.encoderPath = FakeEncoderControl::program();
    settings.profileArguments = QStringLiteral(" -vcodec libx264");
    settings.outputFolder = m_output;
    settings.profileExt = QStringLiteral(".mp4");
    settings.simultaneous = simultaneous;
    settings.holdProcess = [this](qint64 pid, bool hold) {
        m_holds << Hold {pid, hold, ProcessRuns(pid)};
        return !(hold && m_refuseHolds) && HoldProcessGroup(pid, hold);
    };
    m_run = std::make_unique<TConversionRun>(*m_list, settings);
    connect(m_run.get(), &TConversionRun::taskStatusChanged,
            [this](int row, TaskStatus status, const QString &hint) {
                m_list->Change(row, [&](TTask &task) {
                    task.status = status;
                    task.hint = hint;
                });
                if (status == TaskStatus::Converting)
                    m_started << row;
            });
    connect(m_run.get(), &TConversionRun::pausedChanged,
            [this](bool paused) { m_pausedChanges << paused; });
    connect(m_run.get(), &TConversionRun::ended, [this](RunEnd how) { m_ends << how; });
}

void TestRunPause::handlePosted()
{
    bool handled = false;
    QMetaObject::invokeMethod(
            m_run.get(), [&handled] { handled = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(handled);
}

QStringList TestRunPause::statuses() const
{
    QStringList result;
    for (int row = 0; row < m_list->Count(); ++row)
        result << StatusText(m_list->At(row).status);
    return result;
}

// A paused encoder is stopped by the system and uses no processor time, however long the pause;
// Resume lets it go on, and it finishes with an output that passes the run's check.
void TestRunPause::pauseHoldsTheEncoderAndResumeFinishes()
{
    addTasks({QStringLiteral("one.avi")});
    m_fake->setScript(QStringLiteral("burn %1\nwrite 10\n").arg(file(QStringLiteral("go"))));
    makeRun();
    m_run->Start();
    QTRY_COMPARE(m_fake->conversions().size(), 1);

    QVERIFY(m_run->Pause());
    QVERIFY(m_run->Paused());
    QCOMPARE(m_pausedChanges, QList<bool>({true}));
    QCOMPARE(m_holds.size(), 1);
    const qint64 encoder = m_holds.at(0).pid;
    QVERIFY(m_holds.at(0).hold && m_holds.at(0).alive);
    QTRY_COMPARE(ProcessState(encoder), 'T');
    // A second Pause changes nothing.
    QVERIFY(!m_run->Pause());
    QCOMPARE(m_holds.size(), 1);

    // While this process uses a third of a second of processor time, a busy encoder that was
    // not held would have used some too.
    const qint64 held = ProcessCpuTicks(encoder);
    BurnOwnProcessorTime(300);
    QCOMPARE(ProcessCpuTicks(encoder), held);
    QCOMPARE(ProcessState(encoder), 'T');

    m_run->Resume();
    QVERIFY(!m_run->Paused());
    QCOMPARE(m_pausedChanges, QList<bool>({true, false}));
    QCOMPARE(m_holds.size(), 2);
    QCOMPARE(m_holds.at(1).pid, encoder);
    QVERIFY(!m_holds.at(1).hold);
    // Let go, it is busy again: had the hold not held, the check above would have seen it.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessCpuTicks(encoder) > held, 20000);
    release(QStringLiteral("go"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 20000);
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(statuses(), QStringList({"Complete"}));
    QCOMPARE(outputFiles(), QStringList({"one.mp4"}));
}

// A task that ends while the run is paused gives its place to no other until Resume.
void TestRunPause::noTaskBeginsWhilePaused()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    // The first encoder writes nothing and so fails the moment it ends, with no check to wait
    // for: the run would begin the second at once.
    m_fake->setScript(QStringLiteral("ifinput one exit 0\nwrite 10\n"));
    makeRun();
    connect(m_run.get(), &TConversionRun::taskStatusChanged, this,
            [this](int row, TaskStatus status) {
                if (row == 0 && status == TaskStatus::Failed)
                    QVERIFY(m_run->Pause());
            });
    m_run->Start();
    QTRY_COMPARE(m_pausedChanges, QList<bool>({true}));
    handlePosted();
    QVERIFY(m_run->Running());
    QCOMPARE(m_started, QList<int>({0}));
    QCOMPARE(m_fake->conversions().size(), 1);
    // Nothing ran to be held.
    QVERIFY(m_holds.isEmpty());

    m_run->Resume();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 20000);
    QCOMPARE(m_started, QList<int>({0, 1}));
    QCOMPARE(statuses(), QStringList({"Failed", "Complete"}));
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
}

// Paused while the last output is checked, the run still ends when the check does, as it would
// unpaused, and is no longer paused.
void TestRunPause::aRunThatEndsPausedEndsAsUsual()
{
    addTasks({QStringLiteral("one.avi")});
    const QString checked = m_fake->filePath(QStringLiteral("checked"));
    m_fake->setScript(QStringLiteral("probewaitfor %1\nwrite 10\n").arg(checked));
    makeRun();
    m_run->Start();
    // The probe of the output has begun, and waits: the encoder has ended.
    QTRY_COMPARE(m_fake->runs().size(), 2);
    QVERIFY(m_run->Pause());
    QVERIFY(QFile(checked).open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 20000);
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Completed}));
    QCOMPARE(statuses(), QStringList({"Complete"}));
    QVERIFY(!m_run->Paused());
    // The check was not held: it holds no encoder.
    QVERIFY(m_holds.isEmpty());
}

void TestRunPause::endingWhilePausedLetsTheEncoderGo_data()
{
    QTest::addColumn<int>("how"); // 0 Stop, 1 the close's stop, 2 the run deleted
    QTest::newRow("Stop") << 0;
    QTest::newRow("closing the window") << 1;
    QTest::newRow("the run goes away") << 2;
}

// A held encoder is let go before it is ended, so none is left stopped or unreaped; its task is
// stopped as when the run was not paused, and no half file stays.
void TestRunPause::endingWhilePausedLetsTheEncoderGo()
{
    QFETCH(int, how);
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    m_fake->setScript(QStringLiteral("touch\nhang\n"));
    makeRun();
    m_run->Start();
    QTRY_COMPARE(m_fake->conversions().size(), 1);
    QVERIFY(m_run->Pause());
    const qint64 encoder = m_holds.value(0).pid;
    QTRY_COMPARE(ProcessState(encoder), 'T');

    if (how == 2) {
        m_run.reset();
    } else {
        m_run->Stop(how == 0 ? RunEnd::Stopped : RunEnd::Closed);
        QCOMPARE(m_ends, QList<RunEnd>({how == 0 ? RunEnd::Stopped : RunEnd::Closed}));
        QVERIFY(!m_run->Paused());
        QCOMPARE(statuses(), QStringList({"Stop", "OK"}));
    }
    // Let go while it still ran, then ended.
    QCOMPARE(m_holds.size(), 2);
    QCOMPARE(m_holds.at(1).pid, encoder);
    QVERIFY(!m_holds.at(1).hold);
    QVERIFY(m_holds.at(1).alive);
    QTRY_VERIFY(!ProcessRuns(encoder));
    QCOMPARE(RunningChildren(), 0);
    QCOMPARE(outputFiles(), QStringList());
}

void TestRunPause::aRefusedHoldIsNoPause()
{
    addTasks({QStringLiteral("one.avi")});
    m_fake->setScript(QStringLiteral("waitfor %1\nwrite 10\n").arg(file(QStringLiteral("go"))));
    makeRun();
    m_refuseHolds = true;
    m_run->Start();
    QTRY_COMPARE(m_fake->conversions().size(), 1);
    QVERIFY(!m_run->Pause());
    QVERIFY(!m_run->Paused());
    QVERIFY(m_pausedChanges.isEmpty());
    // What was asked is taken back: nothing stays held.
    QCOMPARE(m_holds.size(), 2);
    QVERIFY(!m_holds.at(1).hold);
    release(QStringLiteral("go"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 20000);
    QCOMPARE(statuses(), QStringList({"Complete"}));
}

void TestRunPause::stopAfterTheRunningFiles_data()
{
    QTest::addColumn<int>("simultaneous");
    QTest::addColumn<bool>("paused"); // asked while paused, then resumed
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("outputs");
    // The next task is the one a Stop between two tasks marks.
    QTest::newRow("one at a time") << 1 << false << QStringList {"Complete", "Stop", "OK", "OK"}
                                   << QStringList {"one.mp4"};
    QTest::newRow("two at once") << 2 << false
                                 << QStringList {"Complete", "Complete", "Stop", "Stop"}
                                 << QStringList {"one.mp4", "two.mp4"};
    QTest::newRow("asked while paused")
            << 2 << true << QStringList {"Complete", "Complete", "Stop", "Stop"}
            << QStringList {"one.mp4", "two.mp4"};
}

// The running encoders finish and their outputs are kept; no task begins; the run then ends
// as Stop ends it.
void TestRunPause::stopAfterTheRunningFiles()
{
    QFETCH(int, simultaneous);
    QFETCH(bool, paused);
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi"),
              QStringLiteral("four.avi")});
    m_fake->setScript(QStringLiteral("waitfor %1\nwrite 10\n").arg(file(QStringLiteral("go"))));
    makeRun(simultaneous);
    m_run->Start();
    QTRY_COMPARE(m_fake->conversions().size(), simultaneous);
    if (paused)
        QVERIFY(m_run->Pause());
    m_run->StopAfterRunning();
    QVERIFY(m_run->StoppingAfterRunning());
    QVERIFY(m_run->Running());
    release(QStringLiteral("go"));
    if (paused)
        m_run->Resume();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ends.isEmpty(), 20000);

    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Stopped}));
    QTEST(statuses(), "statuses");
    QTEST(outputFiles(), "outputs");
    QCOMPARE(m_fake->conversions().size(), simultaneous);
}

// Stop keeps its meaning once the run was asked to stop after the running files: at once.
void TestRunPause::stopStillStopsAtOnce()
{
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    m_fake->setScript(QStringLiteral("touch\nhang\n"));
    makeRun();
    m_run->Start();
    QTRY_COMPARE(m_fake->conversions().size(), 1);
    m_run->StopAfterRunning();
    QVERIFY(m_run->Running());
    m_run->Stop();
    QCOMPARE(m_ends, QList<RunEnd>({RunEnd::Stopped}));
    QCOMPARE(statuses(), QStringList({"Stop", "OK"}));
    QCOMPARE(outputFiles(), QStringList());
    QTRY_COMPARE(RunningChildren(), 0);
}

// The run's clock held in the middle of a tick ticks, once let go, after only the rest of it,
// then at its own pace again.
void TestRunPause::timerHoldKeepsThePartOfATickThatRan()
{
    QTimer clock;
    clock.setInterval(200);
    TTimerHold clockHold(clock);
    clockHold.Hold();
    QVERIFY(!clockHold.Holding()); // a timer not running has nothing to hold
    QSignalSpy ticks(&clock, &QTimer::timeout);
    clock.start();
    clockHold.Hold();
    QVERIFY(clockHold.Holding());
    QVERIFY(!clock.isActive());
    // Held twice over (a pause, a resume, a pause again before the shortened tick) keeps the
    // timer's own interval to come back to.
    clockHold.Release();
    clockHold.Hold();
    clockHold.Release();
    QVERIFY(clock.interval() <= 200);
    QVERIFY(ticks.wait(10000));
    QCOMPARE(clock.interval(), 200);
    QVERIFY(clock.isActive());
    QVERIFY(ticks.wait(10000));
    QCOMPARE(clock.interval(), 200);

    // A run that ends during a shortened tick leaves the timer its own interval.
    clockHold.Hold();
    clockHold.Release();
    clock.stop();
    clockHold.Forget();
    QCOMPARE(clock.interval(), 200);
    QVERIFY(!clock.isActive());
}

VANTREL_CORE_TEST_MAIN(TestRunPause)
#include "tst_runpause.moc"
