#include "testmain.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "platform/picturebutton.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The window's Pause/Resume and Stop After Current, by their buttons and keys, against the fake
// encoder: what the panel shows, what the run's clock does, and what the encoder's process is.
class TestRunPauseControls : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pauseAndResumeByButtonAndKey();
    void stopAfterCurrentByKey();
    void stopWhilePaused();

private:
    // The window with `names` in its list, started; returns once the first encoder runs.
    void startRun(const QStringList &names, const QString &script);
    // The encoder the window started (the test's only child process), 0 while there is none.
    qint64 encoder() const;
    QString file(const QString &name) const { return m_fake->filePath(name); }
    QStringList statuses() const;
    QToolButton *pauseButton() const;
    QToolButton *stopAfterButton() const;
    QString stateText() const;

    QTemporaryDir m_media;
    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestRunPauseControls::init()
{
    fakePlatform().reset();
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
}

void TestRunPauseControls::cleanup()
{
    m_windows.reset();
    m_folder.reset();
    m_fake.reset();
}

void TestRunPauseControls::startRun(const QStringList &names, const QString &script)
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    ChooseWindowProfile(QStringLiteral("Test"));
    WindowControl<QLineEdit>("edtOutputdir")
            ->setText(m_folder->filePath(QStringLiteral("out")) + QDir::separator());
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
    SettingForm->rdbOverWrite->setChecked(true);
    for (const QString &name : names) {
        QFile input(m_media.filePath(name));
        QVERIFY(input.open(QIODevice::WriteOnly));
        ltvItemData task;
        task.InputFile = input.fileName();
        task.Duration = QStringLiteral("00:00:10");
        task.Status = QStringLiteral("OK");
        task.NewFileName = QFileInfo(name).completeBaseName();
        task.OutputExt = QStringLiteral(".mp4");
        task.FileStartTime = task.ClipStartTime = QStringLiteral("00:00:00.0");
        task.FileEndTime = task.ClipEndTime = task.ClipDuration = task.Duration;
        TheBatch().Tasks().Append(TaskFromRecord(task));
    }
    m_fake->setScript(script);
    // Idle, the controls are out of sight with the progress panel.
    QVERIFY(!pauseButton()->isVisible());
    QTest::keyClick(MainForm, Qt::Key_F5);
    QVERIFY(TheBatch().Running());
    QTRY_VERIFY(encoder() > 0);
    QVERIFY(pauseButton()->isVisible() && stopAfterButton()->isVisible());
    QCOMPARE(pauseButton()->text(), QStringLiteral("Pause"));
    QCOMPARE(stateText(), QString());
}

qint64 TestRunPauseControls::encoder() const
{
    return ChildProcesses(QCoreApplication::applicationPid()).value(0);
}

QStringList TestRunPauseControls::statuses() const
{
    QStringList result;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row)
        result << StatusText(TheBatch().Tasks().At(row).status);
    return result;
}

QToolButton *TestRunPauseControls::pauseButton() const
{
    return MainForm->findChild<QToolButton *>(QStringLiteral("btnRunPause"));
}

QToolButton *TestRunPauseControls::stopAfterButton() const
{
    return MainForm->findChild<QToolButton *>(QStringLiteral("btnStopAfter"));
}

QString TestRunPauseControls::stateText() const
{
    return MainForm->findChild<QLabel *>(QStringLiteral("labRunState"))->text();
}

// Paused, the encoder is stopped, the clock is held and the panel says so; Resume (here by F6)
// undoes each of them, and the run finishes as usual.
void TestRunPauseControls::pauseAndResumeByButtonAndKey()
{
    startRun({QStringLiteral("one.avi")},
             QStringLiteral("waitfor %1\nwrite 10\n").arg(file(QStringLiteral("go"))));
    const qint64 pid = encoder();
    QVERIFY(WindowControl<QTimer>("timerTime")->isActive());

    pauseButton()->click();
    QVERIFY(TheBatch().Paused());
    QCOMPARE(pauseButton()->text(), QStringLiteral("Resume"));
    QCOMPARE(stateText(), QStringLiteral("Paused"));
    QVERIFY(!WindowControl<QTimer>("timerTime")->isActive());
    QTRY_COMPARE(ProcessState(pid), 'T');
    // Stop is still there, and means Stop.
    QVERIFY(WindowControl<TPictureButton>("imgStop")->isVisible());

    QTest::keyClick(MainForm, Qt::Key_F6);
    QVERIFY(!TheBatch().Paused());
    QCOMPARE(pauseButton()->text(), QStringLiteral("Pause"));
    QCOMPARE(stateText(), QString());
    QVERIFY(WindowControl<QTimer>("timerTime")->isActive());
    QTRY_VERIFY(ProcessState(pid) != 'T');

    QFile(file(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 20000);
    QCOMPARE(statuses(), QStringList({"Complete"}));
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).caption, QStringLiteral("Complete"));
}

// Ctrl+F5: the file being converted finishes, the next does not begin, and the run ends as
// Stop ends it; the next run offers the command again.
void TestRunPauseControls::stopAfterCurrentByKey()
{
    startRun({QStringLiteral("one.avi"), QStringLiteral("two.avi")},
             QStringLiteral("waitfor %1\nwrite 10\n").arg(file(QStringLiteral("go"))));
    QTest::keyClick(MainForm, Qt::Key_F5, Qt::ControlModifier);
    QVERIFY(TheBatch().Running());
    QVERIFY(TheBatch().StoppingAfterRunning());
    QCOMPARE(stateText(), QStringLiteral("Stopping after these files"));
    QVERIFY(stopAfterButton()->isChecked() && !stopAfterButton()->isEnabled());

    QFile(file(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 20000);
    QCOMPARE(statuses(), QStringList({"Complete", "Stop"}));
    QCOMPARE(m_fake->conversions().size(), 1);
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).caption, QStringLiteral("Cancel"));
    QVERIFY(!WindowControl<TPictureButton>("imgStart")->isHidden());
    QVERIFY(stopAfterButton()->isEnabled() && !stopAfterButton()->isChecked());
    QCOMPARE(stateText(), QString());
}

// Stop while paused ends the run as it would unpaused, and leaves no encoder stopped behind.
void TestRunPauseControls::stopWhilePaused()
{
    startRun({QStringLiteral("one.avi"), QStringLiteral("two.avi")},
             QStringLiteral("touch\nhang\n"));
    const qint64 pid = encoder();
    QTest::keyClick(MainForm, Qt::Key_F6);
    QTRY_COMPARE(ProcessState(pid), 'T');
    WindowPart<TRunPane>()->imgStopClick();
    QVERIFY(!TheBatch().Running());
    QCOMPARE(statuses(), QStringList({"Stop", "OK"}));
    QCOMPARE(fakePlatform().messages.at(0).caption, QStringLiteral("Cancel"));
    QTRY_COMPARE(RunningChildren(), 0);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
    // The next run begins unpaused, its clock running.
    QCOMPARE(pauseButton()->text(), QStringLiteral("Pause"));
    QCOMPARE(stateText(), QString());
    QTest::keyClick(MainForm, Qt::Key_F5);
    QVERIFY(WindowControl<QTimer>("timerTime")->isActive());
    QVERIFY(!TheBatch().Paused());
    WindowPart<TRunPane>()->imgStopClick();
}

VANTREL_TEST_MAIN(TestRunPauseControls)
#include "tst_runpausecontrols.moc"
