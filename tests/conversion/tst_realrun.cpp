/*
 * Integration tests that drive the real main window through whole conversions with the system's
 * ffmpeg as encoder and the shipped profiles, then probe each output with that same encoder.
 * initTestCase builds the input clips once in a temporary folder shared by all tests. Each test
 * creates a program folder, starts the windows, adds tasks through the task pane, waits for the
 * intake's probes to finish, adjusts tasks or settings and calls convert, which clicks Start and
 * waits up to four minutes for the batch to stop. Without ffmpeg the whole case is skipped.
 */
#include "testclips.h"
#include "testmain.h"

#include "conversion/batch.h"
#include "conversion/conversionrun.h"
#include "conversion/ui/runpane.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/probereport.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Shortcut to the task pane of the running windows; usable only while a TestWindows exists.
TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

} // namespace

// A batch converted by the real encoder with the shipped default profile.
class TestRealRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void batchWithTheDefaultProfile();
    void clipOfTenthsAfterAProfileSwitch();
    void failedTaskShowsTheEncodersError();
    void fourClipsTwoAtOnce();

private:
    // The program folder with the real encoder, `profile` chosen and `output` as output folder.
    void startWindows(ProgramFolder &folder, const QString &profile, const QString &output);
    // Starts the run and waits for its end.
    static void convert();
    // Windows opened by startWindows; each test that uses it resets it at its end, so the windows
    // close before that test's local program folder and output directory are deleted.
    std::unique_ptr<TestWindows> m_windows;
    // Holds the generated input clips for the whole test case.
    QTemporaryDir m_media;
    // Native paths of the three two-second clips, in the order they were made.
    QStringList m_clips;
    // Native path of the ten-second clip.
    QString m_ten;
};

void TestRealRun::initTestCase()
{
    // The clips are made with the encoder as well, so nothing here can run without it.
    if (systemFfmpeg().isEmpty())
        QSKIP("needs ffmpeg");
    QVERIFY(m_media.isValid());
    // A blank in a name must survive the command line.
    for (const QString &name :
         {QStringLiteral("clip one.avi"), QStringLiteral("two.avi"), QStringLiteral("three.avi")}) {
        const QString path = QDir::toNativeSeparators(m_media.filePath(name));
        TestClip clip;
        // Two seconds with mp2 audio; `shortest` is set on each of the three.
        clip.seconds = 2;
        clip.audioCodec = QStringLiteral("mp2");
        clip.shortest = true;
        QString error;
        QVERIFY2(makeTestClip(path, clip, &error), qPrintable(error));
        m_clips << path;
    }
    // A longer clip for cuts inside it.
    const QString path = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("ten.avi")));
    TestClip clip;
    // The ten-second clip keeps the other TestClip defaults.
    clip.seconds = 10;
    QString error;
    QVERIFY2(makeTestClip(path, clip, &error), qPrintable(error));
    m_ten = path;
}

void TestRealRun::startWindows(ProgramFolder &folder, const QString &profile, const QString &output)
{
    // Clears messages and answers recorded by an earlier test before new windows report into the
    // fake platform.
    fakePlatform().reset();
    QVERIFY(folder.installRealEncoder());
    folder.installShippedProfiles();
    // Opened only once the encoder and profiles are in place, since the startup reads the program
    // folder.
    m_windows = std::make_unique<TestWindows>(StartupInfo {folder.programFile(), {}});
    MainForm->show();
    QVERIFY(ChooseWindowProfile(profile));
    WindowControl<QLineEdit>("edtOutputdir")->setText(QDir::toNativeSeparators(output));
    // All three end actions off, so the end of the run neither opens a folder, nor exits, nor
    // turns the machine off.
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
}

void TestRealRun::convert()
{
    WindowPart<TRunPane>()->tbtnStartClick();
    // Start only begins the run; the batch is then polled while events are served, for up to
    // 240000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 240000);
}

void TestRealRun::batchWithTheDefaultProfile()
{
    fakePlatform().reset();
    ProgramFolder folder;
    QVERIFY(folder.installRealEncoder());
    folder.installShippedProfiles();
    QTemporaryDir output;
    QVERIFY(output.isValid());
    // A local window set instead of m_windows; being declared last, it is destroyed before the
    // output directory and the folder.
    TestWindows windows(StartupInfo {folder.programFile(), {}});
    MainForm->show();
    QVERIFY(ChooseWindowProfile(QStringLiteral("01 MP4 - H264 AAC")));
    // The output extension comes from the chosen profile.
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".mp4"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(QDir::toNativeSeparators(output.path()));
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);

    for (const QString &clip : std::as_const(m_clips))
        taskPane()->AddTask(clip);
    // Adding a task starts a probe in the intake; the tasks are counted and edited only once it is
    // idle.
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    QCOMPARE(TheBatch().Tasks().Count(), 3);
    // The second task only from 0.5 s to 1.5 s.
    ltvItemData task;
    ReadTask(TheBatch().Tasks(), 1, tfAll, task);
    // The probed length of the two-second clip, within 0.1 s.
    QVERIFY(qAbs(task.DurationSec - 2.0) < 0.1);
    // A one-second cut, so the expected length of two.mp4 below is 1.0.
    task.ClipStartTime = QStringLiteral("00:00:00.5");
    task.ClipEndTime = QStringLiteral("00:00:01.5");
    task.ClipDuration = QStringLiteral("00:00:01");
    // Written back with tfAll, so every field of the edited record reaches the batch.
    WriteTask(TheBatch().Tasks(), 1, tfAll, task);

    convert();

    QStringList statuses;
    for (int row = 0; row < 3; ++row)
        statuses << TaskText(TheBatch().Tasks().At(row), tfStatus);
    QCOMPARE(statuses, QStringList({"Complete", "Complete", "Complete"}));
    // Exactly one message box, the success message.
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).text,
             QStringLiteral("The coversion is completed successfully."));

    // Each output is a video of its clip's length, as the encoder's own probe reads it.
    const QStringList names = {"clip one.mp4", "two.mp4", "three.mp4"};
    // Same order as `names`: only the cut second task is shorter.
    const double lengths[] = {2.0, 1.0, 2.0};
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir::toNativeSeparators(output.filePath(names.at(i)));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        const ProbeValues probed = probeFile(systemFfmpeg(), path);
        // Compared after trimming, so blanks around the probe's frame size do not matter.
        QVERIFY2(probed.frameSize.trimmed().startsWith(QLatin1String("160x120")),
                 qPrintable(probed.frameSize));
        const double length = TimeCodeToSeconds(probed.length);
        // Each length may differ from the expected one by less than 0.15 s.
        QVERIFY2(qAbs(length - lengths[i]) < 0.15,
                 qPrintable(names.at(i) + QStringLiteral(": ") + probed.length));
    }
}

void TestRealRun::clipOfTenthsAfterAProfileSwitch()
{
    ProgramFolder folder;
    QTemporaryDir output;
    // The task was added under the MP4 profile; the batch runs under the AVI one, with an
    // old output of the same name that is to be kept.
    startWindows(folder, QStringLiteral("01 MP4 - H264 AAC"), output.path());
    taskPane()->AddTask(m_ten);
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    // The profile changes after the task was added, so the task keeps the .mp4 extension checked
    // below while the batch now writes .avi.
    ChooseWindowProfile(QStringLiteral("06 AVI - Xvid MP3"));
    QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".avi"));
    // Rename instead of overwrite: the existing ten.avi must survive and the new output get a
    // numbered name.
    SettingForm->rdbRename->setChecked(true);
    SettingForm->rdbOverWrite->setChecked(false);
    const QString old = QDir::toNativeSeparators(output.filePath(QStringLiteral("ten.avi")));
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ltvItemData task;
    ReadTask(TheBatch().Tasks(), 0, tfAll, task);
    QCOMPARE(task.OutputExt, QStringLiteral(".mp4"));
    // 2 s to 7.5 s is 5.5 s, checked below within 0.1 s.
    task.ClipStartTime = QStringLiteral("00:00:02");
    task.ClipEndTime = QStringLiteral("00:00:07.5");
    task.ClipDuration = QStringLiteral("00:00:05.5");
    WriteTask(TheBatch().Tasks(), 0, tfAll, task);

    convert();

    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfStatus), QStringLiteral("Complete"));
    // The old file plus ten_1.avi, and no .mp4 despite the task's stored extension.
    QCOMPARE(QDir(output.path()).entryList(QDir::Files), QStringList({"ten.avi", "ten_1.avi"}));
    QFile kept(old);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    const QString path = QDir::toNativeSeparators(output.filePath(QStringLiteral("ten_1.avi")));
    const ProbeValues probed = probeFile(systemFfmpeg(), path);
    QVERIFY2(probed.frameSize.contains(QLatin1String("160x120")), qPrintable(probed.frameSize));
    const double length = TimeCodeToSeconds(probed.length);
    QVERIFY2(qAbs(length - 5.5) <= 0.1, qPrintable(probed.length));
    m_windows.reset();
}

void TestRealRun::failedTaskShowsTheEncodersError()
{
    ProgramFolder folder;
    QTemporaryDir output;
    startWindows(folder, QStringLiteral("01 MP4 - H264 AAC"), output.path());
    taskPane()->AddTask(m_clips.at(1));
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    // A custom frame size the encoder refuses.
    WindowControl<TValueListEditor>("vleVideo")
            ->SetValues(QStringLiteral("Video Size"), QStringLiteral("12x"));

    convert();

    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfStatus), QStringLiteral("Failed"));
    // The hint is the task's failure text, which must hold the encoder's complaint about 12x.
    const QString hint = TheBatch().Tasks().At(0).hint;
    QVERIFY2(hint.contains(QLatin1String("12x")), qPrintable(hint));
    // The encoder's banner lines, with its version and configuration, must be left out of the
    // hint.
    QVERIFY2(!hint.contains(QLatin1String("configuration:"))
                     && !hint.contains(QLatin1String(" version ")),
             qPrintable(hint));
    // No half file; only the run's report, which names the failure.
    const QStringList left = QDir(output.path()).entryList(QDir::Files);
    // The unfinished output is gone, leaving only the conversion report.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().startsWith(QLatin1String("Conversion report ")),
             qPrintable(left.first()));
    m_windows.reset();
}

void TestRealRun::fourClipsTwoAtOnce()
{
    if (MaxSimultaneousConversions() < 2)
        QSKIP("the settings offer two at once only with two processor cores");
    ProgramFolder folder;
    QTemporaryDir output;
    startWindows(folder, QStringLiteral("01 MP4 - H264 AAC"), output.path());
    SettingForm->cmbSimultaneous->setCurrentIndex(
            SettingForm->cmbSimultaneous->findText(QStringLiteral("2")));
    // The settings page must report the choice the combo box shows.
    QCOMPARE(SettingForm->GeneralPage().simultaneous, 2);
    // Three short clips plus the ten-second one: four tasks over two slots.
    const QStringList inputs = m_clips + QStringList(m_ten);
    for (const QString &input : inputs)
        taskPane()->AddTask(input);
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    QCOMPARE(TheBatch().Tasks().Count(), 4);

    convert();

    QStringList statuses;
    for (int row = 0; row < 4; ++row)
        statuses << TaskText(TheBatch().Tasks().At(row), tfStatus);
    QCOMPARE(statuses, QStringList(4, QStringLiteral("Complete")));
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).text,
             QStringLiteral("The coversion is completed successfully."));
    const QStringList names = {"clip one.mp4", "two.mp4", "three.mp4", "ten.mp4"};
    QStringList written = QDir(output.path()).entryList(QDir::Files);
    // Sorted on both sides, since entryList's order need not match the task order.
    written.sort();
    QStringList expected = names;
    expected.sort();
    QCOMPARE(written, expected);
    // Every output is whole here, the ten-second clip included.
    const double lengths[] = {2.0, 2.0, 2.0, 10.0};
    for (int i = 0; i < 4; ++i) {
        const QString path = QDir::toNativeSeparators(output.filePath(names.at(i)));
        const ProbeValues probed = probeFile(systemFfmpeg(), path);
        QVERIFY2(probed.frameSize.trimmed().startsWith(QLatin1String("160x120")),
                 qPrintable(probed.frameSize));
        const double length = TimeCodeToSeconds(probed.length);
        QVERIFY2(qAbs(length - lengths[i]) < 0.15,
                 qPrintable(names.at(i) + QStringLiteral(": ") + probed.length));
    }
    m_windows.reset();
}

VANTREL_TEST_MAIN(TestRealRun)
#include "tst_realrun.moc"
