#include "testmain.h"

#include "../tools/fakeencodercontrol.h"
#include "app/application.h"
#include "childprocesses.h"
#include "conversion/batch.h"
#include "platform/closesignals.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <csignal>
#include <memory>

// The signals by which a kill, a logout or Ctrl+C asks the program to end: served in the event
// loop as a close of the window, which stops a run without leaving an encoder or a file behind.
class TestCloseSignals : public QObject
{
    Q_OBJECT
private slots:
    void eachSignalAsksToClose_data();
    void eachSignalAsksToClose();
    void closeMidRunLeavesNothing();
};

void TestCloseSignals::eachSignalAsksToClose_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestCloseSignals::eachSignalAsksToClose()
{
    QFETCH(int, number);
    TCloseSignals closeSignals;
    QVERIFY(closeSignals.Active());
    QSignalSpy requests(&closeSignals, &TCloseSignals::closeRequested);
    // Without the handler the signal would end this test.
    QCOMPARE(::raise(number), 0);
    QTRY_COMPARE(requests.count(), 1);
}

void TestCloseSignals::closeMidRunLeavesNothing()
{
    fakePlatform().reset();
    FakeEncoderControl fake;
    QVERIFY2(fake.isValid(), "the fake encoder is built with the tests");
    ProgramFolder folder;
    QVERIFY(folder.installEncoder(FakeEncoderControl::program()));
    folder.writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
    folder.writeFile(QStringLiteral("clip.avi"), "input");
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("out"))));
    const QDir output(folder.filePath(QStringLiteral("out")));
    // An encoder that writes its output and then never ends.
    fake.setScript(QStringLiteral("touch\nhang\n"));

    ProgramWindows windows(StartupInfo {folder.programFile(), {}});
    MainForm->show();
    MainForm->cmbProfile->setCurrentIndex(MainForm->cmbProfile->findText(QStringLiteral("Test")));
    MainForm->cmbProfileChange();
    MainForm->edtOutputdir->setText(output.path() + QDir::separator());
    SettingForm->chkOpenDir->setChecked(false);
    ltvItemData task;
    task.InputFile = folder.filePath(QStringLiteral("clip.avi"));
    task.Duration = task.FileEndTime = task.ClipDuration = task.ClipEndTime
            = QStringLiteral("00:00:10.0");
    task.FileStartTime = task.ClipStartTime = QStringLiteral("00:00:00.0");
    task.Status = QStringLiteral("OK");
    task.NewFileName = QStringLiteral("clip");
    task.OutputExt = QStringLiteral(".mp4");
    MainForm->Tasks().Append(TaskFromRecord(task));

    TCloseSignals closeSignals;
    QObject::connect(&closeSignals, &TCloseSignals::closeRequested, MainForm, &QWidget::close);
    MainForm->tbtnStartClick();
    QTRY_COMPARE_WITH_TIMEOUT(output.entryList(QDir::Files).size(), 1, 20000);
    QCOMPARE(RunningChildren(), 1);

    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_VERIFY(!MainForm->isVisible());
    QVERIFY(!MainForm->Batch().Running());
    QCOMPARE(StatusText(MainForm->Tasks().At(0).status), QStringLiteral("Stop"));
    QCOMPARE(output.entryList(QDir::Files), QStringList());
    QTRY_COMPARE(RunningChildren(), 0);
}

VANTREL_TEST_MAIN(TestCloseSignals)
#include "tst_closesignals.moc"
