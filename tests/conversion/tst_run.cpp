/*
 * Integration tests of the conversion run in the main window, driven by a fake encoder whose
 * behaviour each test sets with a script, so runs are short and repeatable. init prepares a fresh
 * fake encoder and program folder for every test, start opens the windows with the Test profile
 * and fixed end choices, addTask puts tasks straight into the batch's list, and run clicks Start
 * and waits, guarded by a watchdog. DuringRun lets a test act from inside a running batch once a
 * condition has held, which works only while the run keeps serving window events. The helpers in
 * the anonymous namespace read statuses, message boxes and the lock state of the controls.
 */
#include "testmain.h"

#include "../tools/fakeencodercontrol.h"
#include "platform/picturebutton.h"
#include "conversion/batch.h"
#include "conversion/conversionrun.h"
#include "conversion/ui/runpane.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/ui/settingform.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"
#include "tasks/ui/tasklistview.h"
#include "testtasks.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// One list parameter, so that the arguments show which grid text the run took.
const QByteArray TestProfile = "[Main]\r\nType=mp4\r\nPara=1\r\n0=Video Codec\r\n"
                               "[Video Codec]\r\nSort=1\r\nReadOnly=0\r\ncmd=-vcodec\r\nList=1\r\n"
                               "Caption=H264,Copy,\r\nValue=libx264,copy,\r\nIndex=1\r\n";

// Calls `action` once from inside the run, when `ready` has held for `delayMs`: with a delay,
// while the encoder is silent, so only a run that serves the window while it waits sees it.
class DuringRun
{
public:
    // Polls every 10 ms; the timer fires only while events are served, so the action happens
    // during a run only if the run keeps the event loop going.
    DuringRun(std::function<bool()> ready, std::function<void()> action, int delayMs = 0)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ready, action, delayMs] {
            // Once the action has run, later ticks do nothing, so it runs at most once.
            if (m_done || !ready())
                return;
            // The delay counts from the first tick on which `ready` held; it is not restarted if
            // `ready` later stops holding.
            if (!m_since.isValid())
                m_since.start();
            if (m_since.elapsed() >= delayMs) {
                m_done = true;
                action();
            }
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_done = false;
};

// Status column text of one row of the batch's task list.
QString status(int row)
{
    return TaskText(TheBatch().Tasks().At(row), tfStatus);
}

QStringList statuses()
{
    QStringList result;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row)
        result << status(row);
    return result;
}

// One message box as the tests compare it: caption and text.
struct Box
{
    QString caption;
    QString text;
};

QList<Box> boxes()
{
    QList<Box> result;
    for (const FakePlatform::Message &message : std::as_const(fakePlatform().messages)) {
        // Failures carry the warning mark, everything else the information mark.
        const Platform::MessageIcon icon = message.caption == QLatin1String("Failed tasks")
                ? Platform::MessageIcon::Warning
                : Platform::MessageIcon::Information;
        // A box with the wrong owner, icon or buttons gets the caption "(wrong kind)", so any
        // caption comparison in a test fails on it.
        if (message.owner != MainForm || message.icon != icon
            || message.buttons != Platform::MessageButtons::Ok)
            result << Box {QStringLiteral("(wrong kind)"), message.text};
        else
            result << Box {message.caption, message.text};
    }
    return result;
}

// The task pane's commands a run locks.
const char *const RunLockedButtons[] = {"sbtnAddFile", "sbtnAddDir", "sbtnUp",     "sbtnDown",
                                        "sbtnDelete",  "sbtnClear",  "sbtnOptions"};

TAdvListView *taskList()
{
    return WindowControl<TAdvListView>("ltvTask");
}

// True only when every run-locked button is disabled, the list is locked yet enabled, and the Stop
// image shows in place of Start.
bool controlsLocked()
{
    for (const char *name : RunLockedButtons) {
        if (WindowControl<QToolButton>(name)->isEnabled())
            return false;
    }
    // The list shows the run: locked, not greyed out.
    return taskList()->Locked() && taskList()->isEnabled()
            && WindowControl<TPictureButton>("imgStart")->isHidden()
            && !WindowControl<TPictureButton>("imgStop")->isHidden();
}

// The reverse of controlsLocked, except that the list's Locked flag is not checked.
bool controlsUnlocked()
{
    for (const char *name : RunLockedButtons) {
        if (!WindowControl<QToolButton>(name)->isEnabled())
            return false;
    }
    return taskList()->isEnabled() && !WindowControl<TPictureButton>("imgStart")->isHidden()
            && WindowControl<TPictureButton>("imgStop")->isHidden();
}

// Idle state: the centre panel visible and the progress panel hidden.
bool idlePanelShown()
{
    return !WindowControl<QWidget>("panBottomCenter")->isHidden()
            && WindowControl<QWidget>("panBottomLeft")->isHidden();
}

} // namespace

class TestRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullRun();
    void stopDuringTheSecondOfThree();
    void startRefused_data();
    void startRefused();
    void startCommitsAnOpenEdit();
    void startIgnoredWhileRunning();
    void failedTaskShowsWhy();
    void simultaneousConversionsFromTheSettings();
    void encoderFailsToStart();
    void endActions_data();
    void endActions();
    void closeDuringRun_data();
    void closeDuringRun();
    void failuresToldAtTheNextStart_data();
    void failuresToldAtTheNextStart();
    void clockFollowsRealTimeWhileTheEncoderIsSilent();
    void clockTick_data();
    void clockTick();
    void progressPanelLayout();

private:
    void start();
    QString input(const QString &name) const { return m_media.filePath(name); }
    // A task straight into the list, as adding it with a probe would leave it.
    void addTask(const QString &path, const QString &length = QStringLiteral("00:00:10"));
    void addTasks(const QStringList &names);
    // Starts the run and returns when it has ended, failing the test if it hangs.
    void run();
    QString outputOfRun(int run) const;

    // Empty input files created once by initTestCase and shared by every test.
    QTemporaryDir m_media;
    // Made anew in init, so its script and recorded runs belong to one test only.
    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
    // Output folder path with a trailing separator, as typed into edtOutputdir.
    QString m_output;
};

void TestRun::initTestCase()
{
    QVERIFY(m_media.isValid());
    for (const char *name : {"one.avi", "two.avi", "three.avi", "bad.avi", "good.avi"}) {
        QFile file(input(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestRun::init()
{
    fakePlatform().reset();
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), TestProfile);
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
    // The trailing separator lets file names be appended directly, and it is the exact path a
    // folder opening is compared with.
    m_output = m_folder->filePath(QStringLiteral("out")) + QDir::separator();
}

void TestRun::cleanup()
{
    // Windows go first, as they run from the program folder; the fake encoder goes last.
    m_windows.reset();
    m_folder.reset();
    m_fake.reset();
}

void TestRun::start()
{
    // The startup reads the program folder prepared by init, with the fake encoder installed and
    // the Test profile written.
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    ChooseWindowProfile(QStringLiteral("Test"));
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".mp4"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(m_output);
    // Choices the tests rely on unless they set them.
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
    SettingForm->rdbOverWrite->setChecked(true);
}

void TestRun::addTask(const QString &path, const QString &length)
{
    // Bypasses the probe: the record gets the given length, ten seconds by default, and the
    // batch's current output extension.
    TheBatch().Tasks().Append(wholeFileTask(path, length, TheBatch().ProfileExt()));
}

void TestRun::addTasks(const QStringList &names)
{
    for (const QString &name : names)
        addTask(input(name));
}

void TestRun::run()
{
    // Should the run not end, it is stopped, and the test fails below.
    QTimer watchdog;
    // The watchdog stops a hung run after 20 s; the run then ends, but the 15 s limit below still
    // fails the test.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { WindowPart<TRunPane>()->tbtnStopClick(); });
    watchdog.start(20000);
    QElapsedTimer timer;
    timer.start();
    WindowPart<TRunPane>()->tbtnStartClick();
    // 25000 ms leaves time for the watchdog's stop to take effect.
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 25000);
    QVERIFY2(timer.elapsed() < 15000, "the run ended in time");
}

QString TestRun::outputOfRun(int run) const
{
    const QList<QStringList> runs = m_fake->runs();
    // Last argument of the given recorded run, the output file in the command lines checked here;
    // empty when that run does not exist or had no arguments.
    return run < runs.size() && !runs.at(run).isEmpty() ? runs.at(run).last() : QString();
}

void TestRun::fullRun()
{
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    WindowControl<TValueListEditor>("vleVideo")
            ->SetValues(QStringLiteral("Video Codec"), QStringLiteral("h264"));
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:05.00"),
                                                        QStringLiteral("00:00:10.00"),
                                                        QStringLiteral("00:00:10.00")}));
    bool lockedAtTheEnd = false;
    QString convertingAtTheEnd;
    QString fileCountAtTheEnd;
    // Called when the box at the end of the run is raised, so the window's state is captured
    // before the run resets it.
    fakePlatform().onMessage = [&](const FakePlatform::Message &) {
        fileCountAtTheEnd = WindowControl<QLabel>("labFileCount")->text();
        lockedAtTheEnd = controlsLocked() && !WindowControl<QWidget>("panBottomLeft")->isHidden()
                && WindowControl<QWidget>("panBottomCenter")->isHidden();
        convertingAtTheEnd = WindowControl<QLabel>("labConvertingFile")->text();
    };
    run();

    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().at(0).caption, QStringLiteral("Complete"));
    QCOMPARE(boxes().at(0).text, QStringLiteral("The coversion is completed successfully."));
    QVERIFY(fakePlatform().shellOpens.isEmpty());
    QVERIFY(fakePlatform().plainMessages.isEmpty());
    QVERIFY2(lockedAtTheEnd, "the controls stay locked and the progress panel shown to the end");
    // The panel named the last file of the batch.
    QCOMPARE(fileCountAtTheEnd, QStringLiteral("File 3 of 3"));
    QCOMPARE(convertingAtTheEnd, QStringLiteral("three.avi"));

    // Each task's own command line, the grid's choice looked up among the profile's captions.
    const QList<QStringList> runs = m_fake->conversions();
    // The three conversions; the other three recorded runs are the probes.
    QCOMPARE(runs.size(), 3);
    const QStringList second = runs.at(1);
    // "-y", the input, then the profile's -vcodec with the value behind the grid's "h264"; the
    // profile's caption is "H264", so the lookup here does not depend on case.
    QCOMPARE(second.mid(0, 5),
             QStringList({"-y", "-i", input(QStringLiteral("two.avi")), "-vcodec", "libx264"}));
    // Six arguments: the five above plus the output file.
    QCOMPARE(second.size(), 6);
    // Written beside the output under a name that says it is unfinished, then renamed.
    QVERIFY2(second.last().startsWith(m_output + QStringLiteral("two.unfinished-"))
                     && second.last().endsWith(QLatin1String(".mp4")),
             qPrintable(second.last()));
    // Only the final names remain; no unfinished file is left.
    QCOMPARE(QDir(m_output).entryList(QDir::Files),
             QStringList({"one.mp4", "three.mp4", "two.mp4"}));
    // One probe of each output, and nothing more.
    QCOMPARE(m_fake->runs().size(), 6);

    // At the end both bars and their labels show 100 %.
    QCOMPARE(WindowControl<QProgressBar>("pgbCurrent")->value(), 100);
    QCOMPARE(WindowControl<QLabel>("labCurProgress")->text(), QStringLiteral("100%"));
    QCOMPARE(WindowControl<QProgressBar>("pgbTotal")->value(), 100);
    QCOMPARE(WindowControl<QLabel>("labTotalProgress")->text(), QStringLiteral("100%"));
    QCOMPARE(TheBatch().State(), RunState::Idle);
    // The elapsed-time timer stops with the run.
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    QVERIFY(idlePanelShown());
    QVERIFY(controlsUnlocked());
    // A completed task carries no failure hint.
    QVERIFY(TheBatch().Tasks().At(0).hint.isEmpty());
}

void TestRun::stopDuringTheSecondOfThree()
{
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // The second encoder goes silent and never ends by itself: only the stop ends the run.
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:05.00"), QStringLiteral("00:00:05.00")},
            QStringLiteral("ifinput two hang\n")));
    bool imagesSwapped = false;
    // Ready once the second task converts with its bar at 50 %, which the 00:00:05.00 report gives
    // against addTask's ten-second length; the stop comes 300 ms later, while that encoder hangs
    // silently.
    DuringRun stop(
            [] {
                return status(1) == QLatin1String("Converting")
                        && WindowControl<QProgressBar>("pgbCurrent")->value() == 50;
            },
            [&] {
                WindowPart<TRunPane>()->imgStopClick();
                // Read right after the click: the Start image must be back at once, not only when
                // the run ends.
                imagesSwapped = !WindowControl<TPictureButton>("imgStart")->isHidden()
                        && WindowControl<TPictureButton>("imgStop")->isHidden();
            },
            300);
    run();

    QVERIFY(stop.done());
    QVERIFY(imagesSwapped);
    // The first finished, the second was stopped, and the third never started, so it keeps OK.
    QCOMPARE(statuses(), QStringList({"Complete", "Stop", "OK"}));
    QCOMPARE(m_fake->conversions().size(), 2);
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().at(0).caption, QStringLiteral("Cancel"));
    QCOMPARE(boxes().at(0).text, QStringLiteral("The Coversion is canceled."));
    QVERIFY(fakePlatform().shellOpens.isEmpty());
    // A stop skips the end actions.
    QCOMPARE(fakePlatform().powerOffCount, 0);
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(idlePanelShown());
    QVERIFY(controlsUnlocked());
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
}

void TestRun::startRefused_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("withTask");
    QTest::addColumn<bool>("byImage");
    QTest::addColumn<bool>("message");

    // The rows fix the order of the checks: by the button, a missing folder is refused with a
    // message even with an empty list; by the image, an empty list is refused first, without a
    // word.
    QTest::newRow("missing folder") << false << true << false << true;
    QTest::newRow("missing folder, by the image") << false << true << true << true;
    QTest::newRow("missing folder, empty list") << false << false << false << true;
    QTest::newRow("empty list") << true << false << false << false;
    QTest::newRow("empty list, by the image") << true << false << true << false;
    QTest::newRow("missing folder, empty list, by the image") << false << false << true << false;
}

void TestRun::startRefused()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, withTask);
    QFETCH(bool, byImage);
    QFETCH(bool, message);
    start();
    // Activated so the focus check below sees where the refusal puts the keyboard focus.
    MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    if (!folderExists)
        WindowControl<QLineEdit>("edtOutputdir")->setText(m_output + QStringLiteral("missing"));
    if (withTask)
        addTasks({QStringLiteral("one.avi")});
    if (byImage)
        WindowPart<TRunPane>()->imgStartClick();
    else
        WindowPart<TRunPane>()->tbtnStartClick();

    QVERIFY(m_fake->conversions().isEmpty());
    QCOMPARE(statuses(), QStringList(withTask ? QStringList({"OK"}) : QStringList()));
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(idlePanelShown());
    QVERIFY(controlsUnlocked());
    QCOMPARE(boxes().size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(boxes().at(0).caption, QStringLiteral("Output path does not exist"));
        QCOMPARE(boxes().at(0).text,
                 QStringLiteral("The output path does not exist. Please specify another one."));
        // The refusal moves the focus to the output folder field.
        QCOMPARE(QApplication::focusWidget(), WindowControl<QLineEdit>("edtOutputdir"));
    }
}

// Start has the window commit what the output grid still edits before the batch reads the
// tasks: the run converts what the user typed.
void TestRun::startCommitsAnOpenEdit()
{
    start();
    MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    addTasks({QStringLiteral("one.avi")});
    TAdvListView *list = taskList();
    // Selecting the first task fills the output grid with its fields.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    TValueListEditor *grid = WindowControl<TValueListEditor>("vleOutput");
    QCOMPARE(grid->Values(QStringLiteral("Start Time")), QStringLiteral("00:00:00.0"));
    // Clicking the value cell of the grid's second row opens an editor; the text typed there is
    // not committed before Start.
    QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(1, TValueListEditor::ValueColumn)).center());
    QLineEdit *editor = nullptr;
    // Only a visible line edit counts as the open editor; the last visible one found is taken.
    for (QLineEdit *open : grid->findChildren<QLineEdit *>()) {
        if (open->isVisible())
            editor = open;
    }
    QVERIFY(editor && editor->hasFocus());
    editor->selectAll();
    // Typed as 0:0:4; the command line is expected to carry it as 00:00:04.
    QTest::keyClicks(editor, QStringLiteral("0:0:4"));
    // The output lasts what is left of the file after the new start.
    m_fake->setScript(
            FakeEncoderControl::reportScript({QStringLiteral("00:00:06.00")}, {}, true, {}, 6));
    run();

    QCOMPARE(statuses(), QStringList({"Complete"}));
    const QList<QStringList> runs = m_fake->conversions();
    QCOMPARE(runs.size(), 1);
    // The seek option -ss must be present, followed by the typed start.
    const int seek = int(runs.first().indexOf(QStringLiteral("-ss")));
    QVERIFY2(seek >= 0, qPrintable(runs.first().join(QLatin1Char(' '))));
    QCOMPARE(runs.first().value(seek + 1), QStringLiteral("00:00:04"));
}

void TestRun::startIgnoredWhileRunning()
{
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:10.00"), QStringLiteral("00:00:10.00")}));
    // As soon as the first task converts, both Start commands are given; neither may start
    // anything more.
    DuringRun again([] { return status(0) == QLatin1String("Converting"); },
                    [] {
                        WindowPart<TRunPane>()->tbtnStartClick();
                        WindowPart<TRunPane>()->imgStartClick();
                    });
    run();

    QVERIFY(again.done());
    // Still exactly one conversion per task.
    QCOMPARE(m_fake->conversions().size(), 2);
    QCOMPARE(statuses(), QStringList({"Complete", "Complete"}));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().at(0).text, QStringLiteral("The coversion is completed successfully."));
    QVERIFY(controlsUnlocked());
}

void TestRun::failedTaskShowsWhy()
{
    start();
    addTasks({QStringLiteral("bad.avi"), QStringLiteral("good.avi")});
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:10.00")},
            QStringLiteral("ifinput bad stderr No space left\\n\n"), true,
            QStringLiteral("ifinput bad exit 1\n")));
    run();

    QCOMPARE(statuses(), QStringList({"Failed", "Complete"}));
    // The tooltip's last line is the encoder's error text.
    QCOMPARE(taskList()
                     ->model()
                     ->index(0, 0)
                     .data(Qt::ToolTipRole)
                     .toString()
                     .split(QLatin1Char('\n'))
                     .last(),
             QStringLiteral("No space left"));
    QVERIFY(TheBatch().Tasks().At(1).hint.isEmpty());
    QCOMPARE(boxes().size(), 1);
    // A failure is not told as a success: its own caption, and the warning mark.
    QCOMPARE(boxes().at(0).caption, QStringLiteral("Failed tasks"));
    QCOMPARE(boxes().at(0).text,
             QStringLiteral("The conversion is finished, but 1 of 2 tasks failed."));
    QVERIFY(idlePanelShown());
}

void TestRun::simultaneousConversionsFromTheSettings()
{
    if (MaxSimultaneousConversions() < 2)
        QSKIP("needs two processor cores");
    start();
    SettingForm->cmbSimultaneous->setCurrentIndex(
            SettingForm->cmbSimultaneous->findText(QStringLiteral("2")));
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // The encoders wait until the test has seen both at work.
    const QString release = m_fake->filePath(QStringLiteral("release"));
    // The waitfor line comes before the reports, so every encoder blocks until the release file
    // exists.
    m_fake->setScript(QStringLiteral("waitfor %1\n").arg(release)
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    QString shown;
    // Ready when the first two tasks convert at once and the label is filled; the action records
    // the label and then creates the release file.
    DuringRun both(
            [] {
                return status(0) == QLatin1String("Converting")
                        && status(1) == QLatin1String("Converting")
                        && !WindowControl<QLabel>("labConvertingFile")->text().isEmpty();
            },
            [&] {
                shown = WindowControl<QLabel>("labConvertingFile")->text();
                // Opening for writing creates the empty file the encoders wait for; the temporary
                // closes it at once.
                QFile(release).open(QIODevice::WriteOnly);
            });
    run();

    QVERIFY(both.done());
    // Two running files show the first name and a count of the others.
    QCOMPARE(shown, QStringLiteral("one.avi +1 more"));
    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    QCOMPARE(WindowControl<QProgressBar>("pgbTotal")->value(), 100);
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().at(0).text, QStringLiteral("The coversion is completed successfully."));
}

void TestRun::encoderFailsToStart()
{
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    // Removing this file from the program folder makes the start of the encoder fail.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("vezizi.dll"))));
    run();

    // The failure is told in a plain message, not in a run's end box.
    QCOMPARE(fakePlatform().plainMessages, QStringList({"Error on CreateProcess()"}));
    QVERIFY(fakePlatform().messages.isEmpty());
    // The first task is marked failed and the second never starts.
    QCOMPARE(statuses(), QStringList({"Failed", "OK"}));
    QVERIFY2(TheBatch().Tasks().At(0).hint.contains(TheBatch().EncoderPath()),
             "the tooltip names the file that could not be started");
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    QVERIFY(idlePanelShown());
    QVERIFY(controlsUnlocked());
    QVERIFY(fakePlatform().shellOpens.isEmpty());
    QCOMPARE(fakePlatform().powerOffCount, 0);
    // No end step ran: the window stays open.
    QVERIFY(MainForm->isVisible());
}

void TestRun::endActions_data()
{
    QTest::addColumn<bool>("turnOff");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("openDir");

    // Which choices lead where is the run's decision, tested with it; here each kind of step.
    for (int choice : {0, 1, 2, 6}) {
        const bool turnOff = choice & 4;
        const bool exit = choice & 2;
        const bool openDir = choice & 1;
        QStringList name;
        if (turnOff)
            name << QStringLiteral("turn off");
        if (exit)
            name << QStringLiteral("exit");
        if (openDir)
            name << QStringLiteral("open folder");
        QTest::newRow(name.isEmpty() ? "none" : qPrintable(name.join(QLatin1String(", "))))
                << turnOff << exit << openDir;
    }
}

void TestRun::endActions()
{
    QFETCH(bool, turnOff);
    QFETCH(bool, exit);
    QFETCH(bool, openDir);
    start();
    addTasks({QStringLiteral("one.avi")});
    SettingForm->chkTurnoff->setChecked(turnOff);
    SettingForm->chkExit->setChecked(exit);
    SettingForm->chkOpenDir->setChecked(openDir);
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    int opensBeforeMessage = -1;
    // Counts folder openings at the moment the success box appears; 0 there means the folder is
    // opened only after the box.
    fakePlatform().onMessage = [&](const FakePlatform::Message &) {
        opensBeforeMessage = int(fakePlatform().shellOpens.size());
    };
    run();

    // Turning off or exiting closes the window without any box.
    const bool closes = turnOff || exit;
    QCOMPARE(fakePlatform().powerOffCount, turnOff ? 1 : 0);
    QCOMPARE(MainForm->isVisible(), !closes);
    QCOMPARE(boxes().size(), closes ? 0 : 1);
    if (!closes) {
        QCOMPARE(boxes().at(0).caption, QStringLiteral("Complete"));
        QCOMPARE(opensBeforeMessage, 0);
    }
    // The folder is opened only when the window stays, and it is m_output itself, separator
    // included.
    QCOMPARE(fakePlatform().shellOpens,
             openDir && !closes ? QStringList({m_output}) : QStringList());
    // Closing leaves the run's state as it was; the program ends anyway.
    QCOMPARE(TheBatch().State(), closes ? RunState::Running : RunState::Idle);
    QCOMPARE(idlePanelShown(), !closes);
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    QVERIFY(controlsUnlocked());
    QCOMPARE(statuses(), QStringList({"Complete"}));
}

void TestRun::closeDuringRun_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes: stopped and closed") << int(Platform::IdYes);
    QTest::newRow("No: the run goes on") << int(Platform::IdNo);
}

// Closing the window while a conversion runs asks first; Yes stops the run and closes as usual,
// No leaves both the window and the run as they were.
void TestRun::closeDuringRun()
{
    QFETCH(int, answer);
    // Yes closes the window; No keeps both the window and the run.
    const bool closes = answer == Platform::IdYes;
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")});
    // Checked so that, after Yes, the saved preferences can be seen to hold the choice of the
    // moment.
    SettingForm->chkExit->setChecked(true);
    // The second encoder goes silent and never ends by itself.
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:05.00"), QStringLiteral("00:00:05.00")},
            QStringLiteral("ifinput two hang\n")));
    // The close question takes this answer from the fake platform's queue.
    fakePlatform().messageAnswers.enqueue(answer);
    bool runningAfterNo = false;
    DuringRun close(
            [] {
                return status(1) == QLatin1String("Converting")
                        && WindowControl<QProgressBar>("pgbCurrent")->value() == 50;
            },
            [&] {
                // close() returns once the question is answered, so after No the run must still be
                // going here; the test then stops it itself so that run() can end.
                MainForm->close();
                if (!closes) {
                    runningAfterNo = TheBatch().Running() && MainForm->isVisible();
                    WindowPart<TRunPane>()->tbtnStopClick();
                }
            },
            300);
    run();

    QVERIFY(close.done());
    QVERIFY(!fakePlatform().messages.isEmpty());
    // The question is the first box of the run.
    const FakePlatform::Message asked = fakePlatform().messages.first();
    QCOMPARE(asked.text, QStringLiteral("A conversion is running. Stop it and quit?"));
    QCOMPARE(asked.buttons, Platform::MessageButtons::YesNo);
    QCOMPARE(asked.owner.data(), static_cast<QWidget *>(MainForm));
    QCOMPARE(MainForm->isVisible(), !closes);
    QCOMPARE(runningAfterNo, !closes);
    // With either answer the second task ends stopped and the third never starts.
    QCOMPARE(statuses(), QStringList({"Complete", "Stop", "OK"}));
    QCOMPARE(m_fake->conversions().size(), 2);
    QCOMPARE(fakePlatform().powerOffCount, 0);
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    if (closes) {
        // After Yes the question is the only box: closing shows no cancel message.
        QCOMPARE(fakePlatform().messages.size(), 1);
        // The close went on as usual and saved the preferences, the choices of the moment
        // included.
        QVERIFY(m_folder->readFile(QStringLiteral("Preferences.ini")).contains("Auto Exit=1"));
    }
}

void TestRun::failuresToldAtTheNextStart_data()
{
    QTest::addColumn<bool>("turnOff");
    QTest::addColumn<int>("answer");
    QTest::newRow("exit, report opened") << false << int(Platform::IdYes);
    QTest::newRow("turn off, report not opened") << true << int(Platform::IdNo);
}

void TestRun::failuresToldAtTheNextStart()
{
    QFETCH(bool, turnOff);
    QFETCH(int, answer);
    start();
    addTasks({QStringLiteral("one.avi"), QStringLiteral("two.avi")});
    SettingForm->chkExit->setChecked(!turnOff);
    SettingForm->chkTurnoff->setChecked(turnOff);
    // The script has no ifinput lines, so every encoder fails and both tasks fail, giving "2 of 2"
    // below.
    m_fake->setScript(QStringLiteral("stderr No space left on device\\n\nexit 1\n"));
    run();

    // The end step went as chosen, without a word, but the failures were kept.
    QVERIFY(!MainForm->isVisible());
    QCOMPARE(fakePlatform().powerOffCount, turnOff ? 1 : 0);
    QVERIFY(fakePlatform().messages.isEmpty());
    const QStringList reports
            = QDir(m_output).entryList({QStringLiteral("Conversion report *.txt")}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    const QString report = QDir(m_output).filePath(reports.first());

    // The next start tells, once.
    for (int startNo = 1; startNo <= 2; ++startNo) {
        m_windows.reset();
        fakePlatform().reset();
        fakePlatform().messageAnswers.enqueue(answer);
        start();
        // The question is posted at startup, so it appears only once posted events are served.
        QVERIFY(ServePostedEvents());
        if (startNo == 2) {
            QVERIFY(fakePlatform().messages.isEmpty());
            break;
        }
        QCOMPARE(fakePlatform().messages.size(), 1);
        const FakePlatform::Message told = fakePlatform().messages.first();
        QVERIFY(told.owner == MainForm);
        QCOMPARE(told.caption, QStringLiteral("Failed tasks"));
        // Asked as a question with Yes and No, the answer deciding whether the report is opened.
        QCOMPARE(told.icon, Platform::MessageIcon::Question);
        QCOMPARE(told.buttons, Platform::MessageButtons::YesNo);
        QVERIFY2(told.text.startsWith(QStringLiteral("2 of 2 tasks failed in the last "
                                                     "conversion")),
                 qPrintable(told.text));
        QVERIFY(told.text.contains(QDir::toNativeSeparators(report)));
        // Yes opens the report file itself, compared by canonical path.
        QCOMPARE(fakePlatform().shellOpens.size(), answer == Platform::IdYes ? 1 : 0);
        if (answer == Platform::IdYes)
            QCOMPARE(QFileInfo(fakePlatform().shellOpens.first()).canonicalFilePath(),
                     QFileInfo(report).canonicalFilePath());
    }
}

void TestRun::clockFollowsRealTimeWhileTheEncoderIsSilent()
{
    start();
    addTasks({QStringLiteral("one.avi")});
    // The encoder stays silent until the clock has counted two seconds: a clock that stood
    // still while it waits would hold the run up for good.
    const QString release = m_fake->filePath(QStringLiteral("release"));
    m_fake->setScript(QStringLiteral("print Input #0\\n\nwaitfor %1\n").arg(release)
                      + FakeEncoderControl::reportScript({QStringLiteral("00:00:10.00")}));
    int barWhenTwoSeconds = -1;
    // Ready once the run's clock counts two seconds; until then the encoder has printed only its
    // input line and waits for the release file.
    DuringRun watch([] { return TheBatch().Clock().elapsed >= 2; },
                    [&] {
                        barWhenTwoSeconds = WindowControl<QProgressBar>("pgbCurrent")->value();
                        QFile(release).open(QIODevice::WriteOnly);
                    });
    run();

    QVERIFY2(watch.done(), "the clock ticked while the encoder was silent");
    // No progress was reported yet, so the bar is still 0.
    QCOMPARE(barWhenTwoSeconds, 0);
    // The elapsed label shows the clock's count as a time code.
    QCOMPARE(WindowControl<QLabel>("labElapsed")->text(),
             SecondsToTimeCode(TheBatch().Clock().elapsed));
}

void TestRun::clockTick_data()
{
    QTest::addColumn<int>("elapsedBefore");
    QTest::addColumn<int>("totalBar");
    QTest::addColumn<int>("remainingBefore");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<QString>("remaining");

    // One tick adds a second to the elapsed count before estimating: 0 becomes 1, and at 0 % the
    // previous 0 stays.
    QTest::newRow("first tick") << 0 << 0 << 0 << "00:00:01"
                                << "00:00:00";
    // Remaining is elapsed × (100 − total bar) / total bar: 40 × 50 / 50 = 40, and 30 × 75 / 25 =
    // 90, shown as 00:01:30.
    QTest::newRow("50 % after 40 ticks") << 39 << 50 << 0 << "00:00:40"
                                         << "00:00:40";
    QTest::newRow("25 % after 30 ticks") << 29 << 25 << 0 << "00:00:30"
                                         << "00:01:30";
    QTest::newRow("all done") << 99 << 100 << 7 << "00:01:40"
                              << "00:00:00";
    // With the bar at 0 the old estimate of 12 s is kept.
    QTest::newRow("nothing done keeps the estimate") << 74 << 0 << 12 << "00:01:15"
                                                     << "00:00:12";
    // 3600 × 90 / 10 = 32400 s, nine hours.
    QTest::newRow("hours") << 3599 << 10 << 0 << "01:00:00"
                           << "09:00:00";
}

void TestRun::clockTick()
{
    QFETCH(int, elapsedBefore);
    QFETCH(int, totalBar);
    QFETCH(int, remainingBefore);
    start();
    // Clock and total bar are set directly, and one tick is made by calling the timer's slot
    // without starting the timer.
    TheBatch().Clock() = TRunClock {elapsedBefore, remainingBefore};
    WindowControl<QProgressBar>("pgbTotal")->setValue(totalBar);
    WindowPart<TRunPane>()->timerTimeTimer();
    QTEST(WindowControl<QLabel>("labElapsed")->text(), "elapsed");
    QTEST(WindowControl<QLabel>("labRemaining")->text(), "remaining");
}

void TestRun::progressPanelLayout()
{
    start();
    QWidget *panel = WindowControl<QWidget>("panBottomLeft");
    QStringList captions;
    // Captions are the labels without an object name; the named labels hold values.
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->objectName().isEmpty())
            captions << label->text();
    }
    captions.sort();
    QCOMPARE(
            captions,
            QStringList({"Converting:", "Current:", "Time Elapsed:", "Time Remaining:", "Total:"}));
    // Captions where the layout puts them; each value or bar a few pixels after its caption, on
    // its line, so none runs into its caption.
    const auto caption = [panel](const QString &text) {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->objectName().isEmpty() && label->text() == text)
                return label->geometry();
        }
        return QRect();
    };
    const struct
    {
        QString caption;
        QPoint at;
        QWidget *value;
    } pairs[] = {{"Converting:", {19, 12}, WindowControl<QLabel>("labConvertingFile")},
                 {"Time Elapsed:", {338, 12}, WindowControl<QLabel>("labElapsed")},
                 {"Time Remaining:", {485, 12}, WindowControl<QLabel>("labRemaining")},
                 {"Current:", {20, 45}, WindowControl<QProgressBar>("pgbCurrent")},
                 {"Total:", {318, 45}, WindowControl<QProgressBar>("pgbTotal")}};
    for (const auto &pair : pairs) {
        const QRect label = caption(pair.caption);
        QCOMPARE(label.topLeft(), pair.at);
        // Distance from the first pixel right of the caption to the value's left edge.
        const int gap = pair.value->x() - (label.right() + 1);
        QVERIFY2(gap >= 3 && gap <= 10, qPrintable(pair.caption));
    }
    QCOMPARE(WindowControl<QLabel>("labConvertingFile")->y(), 12);
    // The file name label must end more than 3 pixels before the Time Elapsed caption.
    QVERIFY(WindowControl<QLabel>("labConvertingFile")->geometry().right()
            < caption("Time Elapsed:").left() - 3);
    QCOMPARE(WindowControl<QLabel>("labConvertingFile")->text(), QStringLiteral("No File"));
    QCOMPARE(WindowControl<QProgressBar>("pgbCurrent")->size(), QSize(210, 17));
    QCOMPARE(WindowControl<QProgressBar>("pgbTotal")->size(), QSize(210, 17));
    QVERIFY(WindowControl<QLabel>("labCurProgress")->x()
            > WindowControl<QProgressBar>("pgbCurrent")->geometry().right() + 3);
    QVERIFY(WindowControl<QLabel>("labTotalProgress")->x()
            > WindowControl<QProgressBar>("pgbTotal")->geometry().right() + 3);
    // Everything inside the panel's visible part, left of the picture buttons.
    for (QWidget *control : panel->findChildren<QWidget *>())
        QVERIFY2(control->geometry().right() < 628, qPrintable(control->objectName()));
    // One-second ticks, the step clockTick assumes; the timer runs only during a run.
    QCOMPARE(WindowControl<QTimer>("timerTime")->interval(), 1000);
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    QVERIFY(idlePanelShown());
}

VANTREL_TEST_MAIN(TestRun)
#include "tst_run.moc"
