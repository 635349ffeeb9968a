// What a run leaves in the output folder: only checked outputs under their final names, none
// over another's, none over an input, and nothing half written after a stop or a close.
#include "profiles/ui/profilepane.h"
#include "testmain.h"

#include "../tools/fakeencodercontrol.h"
#include "conversion/batch.h"
#include "conversion/conversionrun.h"
#include "conversion/ui/runpane.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testtasks.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <memory>

namespace {

// Looks up the task pane among the open windows; addTree uses it to click Add Dir.
TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

// Returns the status text of each task in list order, so one comparison checks every task's
// outcome at once.
QStringList statuses()
{
    QStringList result;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row)
        result << TaskText(TheBatch().Tasks().At(row), tfStatus);
    return result;
}

} // namespace

class TestRunOutputs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stopOrCloseLeavesNoHalfFile_data();
    void stopOrCloseLeavesNoHalfFile();
    void sameOutputNamesInOneRun_data();
    void sameOutputNamesInOneRun();
    void outputOnALaterTasksInput_data();
    void outputOnALaterTasksInput();
    void startWithoutAProfile();
    void outputPlacements_data();
    void outputPlacements();
    void subfolderThatCannotBeMade();

private:
    // Opens the program and picks the Test profile. It points the output folder at out/ and turns
    // off opening the folder, exiting and shutting down after the run. It then sets both the
    // rename and overwrite radio buttons, so only the chosen policy is checked.
    void start(bool rename);
    // By default the task clips the whole ten seconds that wholeFileTask is given.
    void addTask(const QString &path, double clipStart = 0, double clipEnd = 10);
    // Starts the run from the run pane and waits for it to end. If the run takes more than 20 s,
    // it is stopped and the test fails.
    void run();
    // The folder "tree" added by Add Dir with its subfolders, the outputs to be placed so.
    void addTree(OutputPlacement placement);
    // Builds a path below the program folder's out/ subfolder; with an empty name it gives the
    // out/ folder itself.
    QString out(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("out/") + name);
    }
    // Lists only files, not subfolders, in the QDir default name order; the expected lists below
    // are written in that order.
    QStringList outputFiles() const { return QDir(out(QString())).entryList(QDir::Files); }

    // The fake encoder the program runs; its script decides what each run writes and prints.
    std::unique_ptr<FakeEncoderControl> m_fake;
    // The program folder that holds the encoder, the Test profile, the inputs and out/.
    std::unique_ptr<ProgramFolder> m_folder;
    // Created only in start(), so a test that never starts keeps this empty.
    std::unique_ptr<TestWindows> m_windows;
};

void TestRunOutputs::init()
{
    // Clears recorded messages, queued answers and shell opens, so exact counts checked later come
    // from this test alone.
    fakePlatform().reset();
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    // The Test profile that start() chooses; its Type gives the .mp4 outputs.
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
    QVERIFY(QDir().mkpath(out(QString())));
    // Creates two input folders, each holding a clip.avi, so outputs from both get the same base
    // name.
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("a"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("b"))));
    for (const char *name : {"a/clip.avi", "b/clip.avi"})
        m_folder->writeFile(QLatin1String(name), "input");
}

void TestRunOutputs::cleanup()
{
    // Releases in the reverse order of creation: first the windows, then the folder, then the
    // encoder.
    m_windows.reset();
    m_folder.reset();
    m_fake.reset();
}

void TestRunOutputs::start(bool rename)
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    ChooseWindowProfile(QStringLiteral("Test"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(out(QString()));
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
    SettingForm->rdbRename->setChecked(rename);
    SettingForm->rdbOverWrite->setChecked(!rename);
}

void TestRunOutputs::addTask(const QString &path, double clipStart, double clipEnd)
{
    // Gives the task a ten-second length and the current profile's extension before the clip times
    // narrow it.
    TTask task = wholeFileTask(QDir::toNativeSeparators(path), QStringLiteral("00:00:10"),
                               TheBatch().ProfileExt());
    task.clipStartTime = SecondsToTimeCode(clipStart);
    task.clipEndTime = SecondsToTimeCode(clipEnd);
    // For example, addTask(a, 5, 10) gives a clip from 5 s to 10 s with a duration of 5 s.
    task.clipDuration = SecondsToTimeCode(clipEnd - clipStart);
    TheBatch().Tasks().Append(task);
}

void TestRunOutputs::run()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A run that hangs, as the "hang" script does, is stopped here instead of blocking the test.
    QObject::connect(&watchdog, &QTimer::timeout, [] { WindowPart<TRunPane>()->tbtnStopClick(); });
    watchdog.start(20000);
    WindowPart<TRunPane>()->tbtnStartClick();
    // Waits longer than the watchdog, so the stop it sends has time to end the run.
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 25000);
    // If the watchdog fired, it is no longer active, so a run that needed it counts as a failure.
    QVERIFY2(watchdog.isActive(), "the run ended in time");
}

void TestRunOutputs::stopOrCloseLeavesNoHalfFile_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("rename");

    QTest::newRow("stop, overwrite") << false << false;
    QTest::newRow("stop, rename") << false << true;
    QTest::newRow("close, overwrite") << true << false;
    QTest::newRow("close, rename") << true << true;
}

void TestRunOutputs::stopOrCloseLeavesNoHalfFile()
{
    QFETCH(bool, close);
    QFETCH(bool, rename);
    start(rename);
    // An output of an earlier run, under the name this task would use; it must survive both
    // policies.
    m_folder->writeFile(QStringLiteral("out/clip.mp4"), "old");
    addTask(m_folder->filePath(QStringLiteral("a/clip.avi")));
    // The encoder has written part of its file and goes on for longer than the test may take.
    m_fake->setScript(QStringLiteral("write 4\nprint Input #0\\n\nhang\n"));
    // The close asks first whether to stop the run; the user agrees.
    fakePlatform().messageAnswers.enqueue(Platform::IdYes);
    // Set once the half-written file is seen, so the stop or close happens only once.
    bool halfFileSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Until a second file appears beside the old clip.mp4, the encoder has not yet begun
        // writing.
        if (halfFileSeen || outputFiles().size() < 2)
            return;
        halfFileSeen = true;
        if (close)
            MainForm->close();
        else
            WindowPart<TRunPane>()->tbtnStopClick();
    });
    // Polls every 20 ms while run() waits, since the run blocks until it ends.
    watch.start(20);
    run();

    QVERIFY(halfFileSeen);
    // The stopped task reads Stop; after a close too, the run ends with the stop the user agreed
    // to.
    QCOMPARE(statuses(), QStringList {"Stop"});
    // The partial file is gone and no renamed copy is left, even in rename mode.
    QCOMPARE(outputFiles(), QStringList {"clip.mp4"});
    QCOMPARE(m_folder->readFile(QStringLiteral("out/clip.mp4")), QByteArray("old"));
}

void TestRunOutputs::sameOutputNamesInOneRun_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("twoClips");

    QTest::newRow("same name from two folders, overwrite") << false << false;
    QTest::newRow("same name from two folders, rename") << true << false;
    QTest::newRow("two clips of one file, overwrite") << false << true;
    QTest::newRow("two clips of one file, rename") << true << true;
}

void TestRunOutputs::sameOutputNamesInOneRun()
{
    QFETCH(bool, rename);
    QFETCH(bool, twoClips);
    start(rename);
    // A leftover of a program that crashed mid-task: never an output, never touched.
    m_folder->writeFile(QStringLiteral("out/clip.unfinished-zz9zz.mp4"), "leftover");
    const QString a = m_folder->filePath(QStringLiteral("a/clip.avi"));
    const QString b = m_folder->filePath(QStringLiteral("b/clip.avi"));
    addTask(a, 0, 5);
    // Either the same file split 0–5 and 5–10, or b's clip.avi 0–5. Both give a second output also
    // named clip.mp4.
    addTask(twoClips ? a : b, twoClips ? 5 : 0, twoClips ? 10 : 5);
    m_fake->setScript(QStringLiteral("write 5\n"));
    run();

    QCOMPARE(statuses(), QStringList({"Complete", "Complete"}));
    // In name order '.' sorts before '_', so clip.unfinished-… comes between clip.mp4 and
    // clip_2.mp4. Even in overwrite mode, the second output does not replace the first.
    QCOMPARE(outputFiles(), QStringList({"clip.mp4", "clip.unfinished-zz9zz.mp4", "clip_2.mp4"}));
    // The fake encoder's output starts with FAKEMEDIA, which tells a finished output from the
    // files written by the test.
    QVERIFY(m_folder->readFile(QStringLiteral("out/clip.mp4")).startsWith("FAKEMEDIA"));
    QVERIFY(m_folder->readFile(QStringLiteral("out/clip_2.mp4")).startsWith("FAKEMEDIA"));
    QCOMPARE(m_folder->readFile(QStringLiteral("out/clip.unfinished-zz9zz.mp4")),
             QByteArray("leftover"));
}

void TestRunOutputs::outputOnALaterTasksInput_data()
{
    QTest::addColumn<bool>("rename");
    QTest::newRow("overwrite") << false;
    QTest::newRow("rename") << true;
}

void TestRunOutputs::outputOnALaterTasksInput()
{
    QFETCH(bool, rename);
    start(rename);
    // The second task's input is where the first task's output would go.
    m_folder->writeFile(QStringLiteral("out/clip.mp4"), "input");
    addTask(m_folder->filePath(QStringLiteral("a/clip.avi")));
    // The second task reads out/clip.mp4, the name the first task's output would take.
    addTask(out(QStringLiteral("clip.mp4")));
    m_fake->setScript(QStringLiteral("write 10\n"));
    run();

    QCOMPARE(statuses(), QStringList({"Complete", "Complete"}));
    QCOMPARE(m_folder->readFile(QStringLiteral("out/clip.mp4")), QByteArray("input"));
    // Both outputs take indexed names, and clip.mp4 stays the input.
    QCOMPARE(outputFiles(), QStringList({"clip.mp4", "clip_1.mp4", "clip_2.mp4"}));
}

void TestRunOutputs::startWithoutAProfile()
{
    start(false);
    addTask(m_folder->filePath(QStringLiteral("a/clip.avi")));
    // Index -1 leaves no profile chosen.
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(-1);
    run();

    // Starting is refused with a single message owned by the main window. The encoder never runs,
    // the task keeps its OK status, the batch stays Idle and the list is not left locked.
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).text, QStringLiteral("Please choose a profile."));
    QCOMPARE(fakePlatform().messages.at(0).owner, MainForm);
    QVERIFY(m_fake->runs().isEmpty());
    QCOMPARE(statuses(), QStringList {"OK"});
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(!WindowControl<TAdvListView>("ltvTask")->Locked());
}

void TestRunOutputs::addTree(OutputPlacement placement)
{
    // Three inputs at three depths with the same name. tree/y/clip.mp4 is an input whose
    // beside-input output would have its own name.
    for (const char *name : {"tree/clip.avi", "tree/x/clip.avi", "tree/x/deep/clip.avi"})
        m_folder->writeFile(QLatin1String(name), "input");
    m_folder->writeFile(QStringLiteral("tree/y/clip.mp4"), "input");
    SettingForm->chkSubfolders->setChecked(true);
    SettingForm->cmbPlacement->setCurrentIndex(int(placement));
    // The script prints a header with the input's path and a five-second duration, then writes 5.
    m_fake->setScript(QStringLiteral(
            "print Input #0, avi, from '{input}':\\n  Duration: 00:00:05.00, start: 0.000000\\n\n"
            "write 5\n"));
    // Answers the folder dialog that Add Dir opens.
    fakePlatform().folderAnswers.enqueue(m_folder->filePath(QStringLiteral("tree")));
    taskPane()->tbtnAddDirClick();
    // Adding a folder is not finished when the click returns; this waits until the intake is no
    // longer busy.
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Intake().Busy(), 10000);
    QCOMPARE(TheBatch().Tasks().Count(), 4);
}

void TestRunOutputs::outputPlacements_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QStringList>("outputs"); // in task order, below the program's folder
    // The folder opened at the end, below the program's folder; empty for the output folder.
    QTest::addColumn<QString>("opened");

    // The tree's files come in as "clip.avi", "x/clip.avi", "x/deep/clip.avi", "y/clip.mp4".
    QTest::newRow("in the output folder: same names get an index")
            << int(OutputPlacement::OutputFolder)
            << QStringList({"out/clip.mp4", "out/clip_2.mp4", "out/clip_3.mp4", "out/clip_4.mp4"})
            << QString();
    // No output folder is needed, and an output never lands on its own input.
    QTest::newRow("beside each input") << int(OutputPlacement::BesideInput)
                                       << QStringList({"tree/clip.mp4", "tree/x/clip.mp4",
                                                       "tree/x/deep/clip.mp4", "tree/y/clip_4.mp4"})
                                       << "tree";
    // Each output goes to the same subfolder below out/ as its input has below tree/, so the names
    // no longer clash.
    QTest::newRow("keeping the subfolders")
            << int(OutputPlacement::OutputTree)
            << QStringList(
                       {"out/clip.mp4", "out/x/clip.mp4", "out/x/deep/clip.mp4", "out/y/clip.mp4"})
            << QString();
}

// A folder added with its subfolders through Add Dir, converted with each placement; the
// folders to hold the outputs are made as needed.
void TestRunOutputs::outputPlacements()
{
    QFETCH(int, placement);
    QFETCH(QStringList, outputs);
    QFETCH(QString, opened);
    start(false);
    // Turned on so the folder opened after the run is recorded and can be compared.
    SettingForm->chkOpenDir->setChecked(true);
    if (placement == int(OutputPlacement::BesideInput))
        WindowControl<QLineEdit>("edtOutputdir")
                ->setText(m_folder->filePath(QStringLiteral("missing")));
    addTree(OutputPlacement(placement));
    run();

    QCOMPARE(statuses(), QStringList(4, QStringLiteral("Complete")));
    for (const QString &output : outputs)
        QVERIFY2(m_folder->readFile(output).startsWith("FAKEMEDIA"), qPrintable(output));
    // The input that an output would have overwritten is unchanged.
    QCOMPARE(m_folder->readFile(QStringLiteral("tree/y/clip.mp4")), QByteArray("input"));
    QCOMPARE(
            fakePlatform().shellOpens,
            QStringList({opened.isEmpty() ? out(QString())
                                          : QDir::toNativeSeparators(m_folder->filePath(opened))}));
}

// A file where a subfolder should be made fails that subfolder's tasks, saying why; the
// others are converted.
void TestRunOutputs::subfolderThatCannotBeMade()
{
    start(false);
    // A plain file named x sits where out/x must be created.
    m_folder->writeFile(QStringLiteral("out/x"), "a file");
    addTree(OutputPlacement::OutputTree);
    run();

    // Only the tasks for x/clip.avi and x/deep/clip.avi fail; the tasks whose folder is out/
    // itself or out/y complete.
    QCOMPARE(statuses(), QStringList({"Complete", "Failed", "Failed", "Complete"}));
    // The hint of the first failed task names the folder that could not be created, in native
    // separators.
    QCOMPARE(TheBatch().Tasks().At(1).hint,
             QStringLiteral("The folder \"%1\" could not be created.")
                     .arg(QDir::toNativeSeparators(out(QStringLiteral("x")))));
    // The file that blocked the folder is left as it was.
    QCOMPARE(m_folder->readFile(QStringLiteral("out/x")), QByteArray("a file"));
    QVERIFY(m_folder->readFile(QStringLiteral("out/y/clip.mp4")).startsWith("FAKEMEDIA"));
}

// Builds the test's main function with the test-suite macro.
VANTREL_TEST_MAIN(TestRunOutputs)
#include "tst_runoutputs.moc"
