/*
 * Tests the main window's preview controls (Play, Pause/Resume, Stop, the track bar with its
 * timer, and the time label) against a recording graph that logs every call. Some tests instead
 * use the platform's own player on clips made by ffmpeg. init deletes the window's graph and puts
 * a fresh RecordingGraph in MainForm->FilterGraph, so each test sees only the calls its own clicks
 * cause; m_graph points at it. Tests that need the real player rebuild the windows, which brings
 * back the window's own graph, and clear m_graph. The fake platform, the program folder and the
 * windows are rebuilt in init and torn down in cleanup.
 */
#include "testmain.h"

#include "preview/previewplayer.h"
#include "programfolder.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "testclips.h"
#include "testwindows.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVideoWidget>

#include <memory>

namespace {

// Stands in for the media player: records every call and keeps the state a graph would.
class RecordingGraph : public TPreviewGraph
{
public:
    using TPreviewGraph::TPreviewGraph;

    // Activation marks the graph active and stopped. A test's first Play logs it, and later Plays
    // find IsActive true and skip it.
    void Activate() override
    {
        log << "Activate";
        active = true;
        state = gsStopped;
    }
    bool IsActive() const override { return active; }
    void Clear() override
    {
        log << "Clear";
        state = gsStopped;
    }
    bool RenderFile(const QString &path) override
    {
        log << "Render " + path;
        // Every path renders, so the task that was opened shows only in the logged path.
        return true;
    }
    void Run() override
    {
        log << "Run";
        state = gsPlaying;
    }
    void Pause() override
    {
        log << "Pause";
        state = gsPaused;
    }
    void Stop() override
    {
        log << "Stop";
        // Before Activate, Stop is logged but the state stays gsUninitialized.
        if (active)
            state = gsStopped;
    }
    TGraphState State() const override { return state; }
    double PositionSeconds() const override { return position; }
    double DurationSeconds() const override { return duration; }
    // The position does not move; tests set position themselves before each TrackBarTick.
    void Seek(double seconds) override { log << "Seek " + QString::number(seconds); }

    // Tests clear the log after their setup, so a comparison covers only the calls that follow.
    QStringList log;
    bool active = false;
    TGraphState state = gsUninitialized;
    // Read through PositionSeconds and DurationSeconds when TrackBarTick runs; tests set both
    // directly.
    double position = 0;
    double duration = 0;
};

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingPlaysAtStart();
    void openTask_data();
    void openTask();
    void activatedOnce();
    void buttons_data();
    void buttons();
    void timeLabelFollowsThePlayingGraph();
    void heldThumbIsLeftAlone();
    void startOfABatchStopsThePreview();
    void realGraphPlaysAClip();
    void endOfAFileChangesNothing();
    void fileThatWillNotDecodeIsQuiet();

private:
    void addTasks(int count);
    // The window with the platform's own player in place of the recording one, a task for each
    // path; false when the encoder could not make a clip.
    bool startWithRealGraph(const QStringList &paths);
    QString makeClip(const QString &name, double seconds);
    QTemporaryDir m_clips;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
    // Owned by MainForm as its parent. It is null once a test has rebuilt the windows, since the
    // old window took it with it.
    RecordingGraph *m_graph = nullptr;
};

void TestPreview::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // The window's own graph is deleted and the recording one takes its place. Being parented to
    // MainForm, it goes when the windows are torn down.
    delete MainForm->FilterGraph;
    m_graph = new RecordingGraph(MainForm);
    MainForm->FilterGraph = m_graph;
}

void TestPreview::cleanup()
{
    // Torn down in the reverse order of init: the windows first, then the folder they were started
    // from.
    m_windows.reset();
    m_folder.reset();
}

void TestPreview::addTasks(int count)
{
    for (int i = 0; i < count; ++i) {
        TTask task;
        // The paths need not exist; the recording graph renders any path.
        task.inputFile = QStringLiteral("/videos/clip%1.avi").arg(i);
        TheBatch().Tasks().Append(task);
    }
}

void TestPreview::nothingPlaysAtStart()
{
    // A fresh window, with the real graph in place.
    m_windows.reset();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // Rebuilt after init, the window carries its own graph again, neither activated nor rendering
    // anything.
    QVERIFY(!MainForm->FilterGraph->IsActive());
    QCOMPARE(MainForm->FilterGraph->State(), gsUninitialized);
    QVERIFY(!MainForm->findChild<QVideoWidget *>());
    QCOMPARE(MainForm->labPreviewTime->text(), QStringLiteral("00:00:00"));
    QCOMPARE(MainForm->sbtnPause->toolTip(), QStringLiteral("Pause / Resume"));
    // Stop and Pause/Resume before anything was opened.
    MainForm->sbtnStop->click();
    MainForm->sbtnPause->click();
    QVERIFY(!MainForm->FilterGraph->IsActive());
    QVERIFY(!MainForm->tmrTrackBar->isActive());
    // The recording graph went with the window replaced above.
    m_graph = nullptr;
}

void TestPreview::openTask_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("via");
    // played is the task row the graph should render; selectedAfter lists the rows marked after
    // the action.
    QTest::addColumn<int>("played"); // -1: nothing
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("play, none selected: the first")
            << 3 << QList<int>() << "sbtnPlay" << 0 << QList<int> {0};
    QTest::newRow("play, several selected: the lowest")
            << 4 << QList<int> {3, 1, 2} << "sbtnPlay" << 1 << QList<int> {1, 2, 3};
    QTest::newRow("play, empty list") << 0 << QList<int>() << "sbtnPlay" << -1 << QList<int>();
    // The double click emits row 0's index. Yet with no selection nothing plays, and with rows 2
    // and 1 selected row 1 plays: the selection decides, not the clicked index.
    QTest::newRow("double click, none selected")
            << 3 << QList<int>() << "doubleClick" << -1 << QList<int>();
    QTest::newRow("double click, two selected")
            << 3 << QList<int> {2, 1} << "doubleClick" << 1 << QList<int> {1, 2};
    QTest::newRow("menu Open") << 3 << QList<int> {2} << "mniOpen" << 2 << QList<int> {2};
    QTest::newRow("menu Open, none selected")
            << 3 << QList<int>() << "mniOpen" << -1 << QList<int>();
}

void TestPreview::openTask()
{
    QFETCH(int, tasks);
    QFETCH(QList<int>, selected);
    QFETCH(QString, via);
    QFETCH(int, played);
    QFETCH(QList<int>, selectedAfter);

    addTasks(tasks);
    for (int row : selected)
        TheBatch().Tasks().SetSelected(row, true);

    if (via == "sbtnPlay")
        MainForm->sbtnPlay->click();
    else if (via == "mniOpen")
        WindowControl<QAction>("mniOpen")->trigger();
    else
        emit WindowControl<TAdvListView>("ltvTask")->doubleClicked(
                WindowControl<TAdvListView>("ltvTask")->model()->index(0, 0));

    // A fresh recording graph sees Activate once, then Clear, Render and Run for the chosen task.
    // It sees nothing at all when no task qualifies.
    const QStringList expected = played < 0
            ? QStringList()
            : QStringList {"Activate", "Clear", "Render " + TheBatch().Tasks().At(played).inputFile,
                           "Run"};
    QCOMPARE(m_graph->log, expected);
    QCOMPARE(MainForm->tmrTrackBar->isActive(), played >= 0);
    QList<int> marks;
    // Rows are gathered in ascending order. In the first data row this shows that Play marks the
    // row it plays when none was selected.
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row) {
        if (TheBatch().Tasks().Selected(row))
            marks << row;
    }
    QCOMPARE(marks, selectedAfter);
}

void TestPreview::activatedOnce()
{
    addTasks(2);
    MainForm->sbtnPlay->click();
    TheBatch().Tasks().SetSelected(0, false);
    TheBatch().Tasks().SetSelected(1, true);
    MainForm->sbtnPlay->click();
    // The second Play finds the graph active and skips Activate, but it still clears before
    // rendering the newly selected task.
    QCOMPARE(m_graph->log,
             QStringList({"Activate", "Clear", "Render /videos/clip0.avi", "Run", "Clear",
                          "Render /videos/clip1.avi", "Run"}));
}

void TestPreview::buttons_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("log"); // what the graph saw after the first Play
    QTest::addColumn<bool>("ticking");

    // While a file plays, Pause/Resume toggles between Pause and Run. After Stop it sends nothing,
    // and Play after Pause or Stop renders the file anew rather than resuming.
    QTest::newRow("pause") << QStringList {"sbtnPause"} << QStringList {"Pause"} << false;
    QTest::newRow("pause, resume")
            << QStringList {"sbtnPause", "sbtnPause"} << QStringList {"Pause", "Run"} << true;
    QTest::newRow("stop") << QStringList {"sbtnStop"} << QStringList {"Stop"} << false;
    QTest::newRow("stop, pause/resume does nothing")
            << QStringList {"sbtnStop", "sbtnPause"} << QStringList {"Stop"} << false;
    QTest::newRow("pause, stop, pause/resume does nothing")
            << QStringList {"sbtnPause", "sbtnStop", "sbtnPause"} << QStringList {"Pause", "Stop"}
            << false;
    QTest::newRow("stop, play renders anew")
            << QStringList {"sbtnStop", "sbtnPlay"}
            << QStringList {"Stop", "Clear", "Render /videos/clip0.avi", "Run"} << true;
    QTest::newRow("pause, play renders anew")
            << QStringList {"sbtnPause", "sbtnPlay"}
            << QStringList {"Pause", "Clear", "Render /videos/clip0.avi", "Run"} << true;
}

void TestPreview::buttons()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, log);
    QFETCH(bool, ticking);

    addTasks(1);
    MainForm->sbtnPlay->click();
    // The first Play's four calls are dropped, so each row lists only what its own clicks caused.
    m_graph->log.clear();
    for (const QString &name : clicks)
        MainForm->findChild<QToolButton *>(name)->click();
    QCOMPARE(m_graph->log, log);
    QCOMPARE(MainForm->tmrTrackBar->isActive(), ticking);
}

void TestPreview::timeLabelFollowsThePlayingGraph()
{
    addTasks(1);
    MainForm->sbtnPlay->click();
    QCOMPARE(MainForm->tmrTrackBar->interval(), 1000);
    // Worked numbers: 7200.9 s sets the maximum to 7200 and 3665.7 s sets the value to 3665, with
    // the fractions cut off. 3665 s is 1 h 1 min 5 s, shown as 01:01:05.
    m_graph->duration = 7200.9;
    m_graph->position = 3665.7;
    MainForm->TrackBarTick();
    QCOMPARE(MainForm->TrackBar->maximum(), 7200);
    QCOMPARE(MainForm->TrackBar->value(), 3665);
    QCOMPARE(MainForm->labPreviewTime->text(), QStringLiteral("01:01:05"));

    // Paused, the label keeps its last text.
    MainForm->sbtnPause->click();
    m_graph->position = 3700;
    // A tick while paused leaves the label as it was, though 3700 s would read 01:01:40.
    MainForm->TrackBarTick();
    QCOMPARE(MainForm->labPreviewTime->text(), QStringLiteral("01:01:05"));

    // Resumed, the timer itself brings the next text.
    MainForm->sbtnPause->click();
    // With a 1000 ms interval, the timeout spans several ticks of the restarted timer.
    QTRY_COMPARE_WITH_TIMEOUT(MainForm->labPreviewTime->text(), QStringLiteral("01:01:40"), 10000);
}

void TestPreview::heldThumbIsLeftAlone()
{
    addTasks(1);
    MainForm->sbtnPlay->click();
    m_graph->duration = 100;
    m_graph->position = 10;
    MainForm->TrackBarTick();
    m_graph->log.clear();

    // While the thumb is held, a tick changes neither the value nor the label (still 00:00:10 from
    // position 10), and it makes no call to the graph.
    MainForm->TrackBar->setSliderDown(true);
    MainForm->TrackBar->setSliderPosition(42);
    m_graph->position = 11;
    MainForm->TrackBarTick();
    QCOMPARE(MainForm->TrackBar->value(), 42);
    QCOMPARE(MainForm->labPreviewTime->text(), QStringLiteral("00:00:10"));
    QVERIFY(m_graph->log.isEmpty());

    // Let go, the graph goes where the thumb is.
    MainForm->TrackBar->setSliderDown(false);
    // Letting go seeks to the thumb's position, 42, without waiting for another tick.
    QCOMPARE(m_graph->log, QStringList {"Seek 42"});
}

void TestPreview::startOfABatchStopsThePreview()
{
    addTasks(1);
    MainForm->sbtnPlay->click();
    // LockControls stops both the graph and the bar's timer.
    MainForm->LockControls();
    QCOMPARE(m_graph->log.last(), QStringLiteral("Stop"));
    QVERIFY(!MainForm->tmrTrackBar->isActive());
    // The preview stays usable during the run.
    QVERIFY(MainForm->sbtnPlay->isEnabled());
    // The window is returned to its unlocked state before cleanup tears it down.
    MainForm->UnlockControls();
}

// The media player itself, on a generated clip: activated on demand, it plays, pauses and
// stops without the window having to know anything of it.
void TestPreview::realGraphPlaysAClip()
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    // Needs ffmpeg on the path. lavfi's testsrc gives a 2-second clip of 160x120 at 10 frames per
    // second, encoded as MPEG-4.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=160x120:rate=10:duration=2", "-c:v", "mpeg4", clip});
    // A missing program, a run longer than 20 seconds or a non-zero exit all skip the test.
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        QSKIP("ffmpeg could not make the clip");

    QWidget host;
    // The graph is parented to host, so the video widget that Activate makes lands there and both
    // go with host.
    auto *graph = new TMediaPreviewGraph(&host);
    QCOMPARE(graph->State(), gsUninitialized);
    graph->Activate();
    QVERIFY(graph->IsActive());
    QVERIFY(host.findChild<QVideoWidget *>());
    QCOMPARE(graph->State(), gsStopped);
    QVERIFY(graph->RenderFile(clip));
    graph->Run();
    // Polled, because Run may return before the backend reaches the playing state.
    QTRY_COMPARE_WITH_TIMEOUT(graph->State(), gsPlaying, 5000);
    // Whether the multimedia backend can decode here is the machine's, not the program's.
    if (!QTest::qWaitFor([graph] { return graph->DurationSeconds() > 1.5; }, 10000))
        QSKIP("the multimedia backend could not load the clip here");
    // A duration above 1.5 s, for a 2-second clip, has shown that the backend loaded it.
    graph->Pause();
    QTRY_COMPARE_WITH_TIMEOUT(graph->State(), gsPaused, 5000);
    graph->Stop();
    // Stop is checked at once, without polling.
    QCOMPARE(graph->State(), gsStopped);
    graph->Clear();
    // A file that does not exist makes RenderFile return false.
    QVERIFY(!graph->RenderFile(dir.filePath(QStringLiteral("missing.mp4"))));
}

QString TestPreview::makeClip(const QString &name, double seconds)
{
    // An empty string means the clip could not be made; startWithRealGraph turns that into false.
    const QString path = m_clips.filePath(name);
    TestClip clip;
    clip.seconds = seconds;
    clip.rate = 10;
    return makeTestClip(path, clip) ? path : QString();
}

bool TestPreview::startWithRealGraph(const QStringList &paths)
{
    // The windows are rebuilt so that FilterGraph is the window's own player, not the recording
    // graph.
    m_windows.reset();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    m_graph = nullptr;
    for (const QString &path : paths) {
        // An empty path ends the loop with false; tasks appended before it stay in the list.
        if (path.isEmpty())
            return false;
        TTask task;
        task.inputFile = path;
        TheBatch().Tasks().Append(task);
    }
    MainForm->show();
    // The result is whether the shown window was exposed.
    return QTest::qWaitForWindowExposed(MainForm);
}

// Playing on to the file's end changes nothing in the window: no message, the buttons as they
// were, the time label at the last second shown. Play then starts the file again.
void TestPreview::endOfAFileChangesNothing()
{
    // A 1.5-second clip at 10 frames per second.
    if (!startWithRealGraph({makeClip(QStringLiteral("short.mp4"), 1.5)}))
        QSKIP("ffmpeg could not make the clip");
    TPreviewGraph *graph = MainForm->FilterGraph;
    MainForm->sbtnPlay->click();
    // A duration above 1 s, for a 1.5-second clip, shows that the backend loaded it.
    if (!QTest::qWaitFor([graph] { return graph->DurationSeconds() > 1; }, 10000))
        QSKIP("the multimedia backend could not load the clip here");
    // Ended: the player no longer plays.
    QTRY_VERIFY_WITH_TIMEOUT(graph->State() != gsPlaying, 15000);
    QTest::qWait(1200); // a tick of the bar's timer after the end
    QVERIFY(fakePlatform().messages.isEmpty());
    QVERIFY(fakePlatform().plainMessages.isEmpty());
    for (QToolButton *button : {MainForm->sbtnPlay, MainForm->sbtnPause, MainForm->sbtnStop})
        QVERIFY(button->isEnabled());
    const QString shown = MainForm->labPreviewTime->text();
    // The last tick before the end may fall in either second of the clip, so both readings pass.
    QVERIFY2(shown == QLatin1String("00:00:00") || shown == QLatin1String("00:00:01"),
             qPrintable(shown));
    // Pause/Resume after the end does nothing; Play plays the file from its start.
    MainForm->sbtnPause->click();
    QVERIFY(graph->State() != gsPlaying);
    MainForm->sbtnPlay->click();
    QTRY_COMPARE_WITH_TIMEOUT(graph->State(), gsPlaying, 5000);
    // A position under one second shows that Play restarted the file rather than resuming it.
    QVERIFY(graph->PositionSeconds() < 1);
}

// A file the player cannot decode gives an empty, silent preview: no message, nothing that
// moves, and the next file plays as usual.
void TestPreview::fileThatWillNotDecodeIsQuiet()
{
    // 4096 bytes of the letter x with no media header, a file the player must reject.
    const QString broken = m_clips.filePath(QStringLiteral("broken.avi"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    if (!startWithRealGraph({broken, makeClip(QStringLiteral("good.mp4"), 3)}))
        QSKIP("ffmpeg could not make the clip");
    TPreviewGraph *graph = MainForm->FilterGraph;
    MainForm->sbtnPlay->click();
    // 2.5 s lets the player try the file while the bar's 1000 ms timer ticks at least twice.
    QTest::qWait(2500);
    QVERIFY(fakePlatform().messages.isEmpty());
    QVERIFY(fakePlatform().plainMessages.isEmpty());
    QCOMPARE(MainForm->labPreviewTime->text(), QStringLiteral("00:00:00"));
    QCOMPARE(MainForm->TrackBar->value(), 0);

    // Only the second task is selected, so Play opens the good clip.
    TheBatch().Tasks().SetSelected(0, false);
    TheBatch().Tasks().SetSelected(1, true);
    MainForm->sbtnPlay->click();
    if (!QTest::qWaitFor([graph] { return graph->DurationSeconds() > 2; }, 10000))
        QSKIP("the multimedia backend could not load the clip here");
    // A duration above 2 s, for a 3-second clip, showed that the backend loaded it before playing
    // is checked.
    QTRY_COMPARE_WITH_TIMEOUT(graph->State(), gsPlaying, 5000);
}

VANTREL_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
