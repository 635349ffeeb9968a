#include "testmain.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "platform/closesignals.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "testtasks.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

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
    void closeMidRunLeavesNothing_data();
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

void TestCloseSignals::closeMidRunLeavesNothing_data()
{
    QTest::addColumn<bool>("whileAsking");
    QTest::newRow("signal") << false;
    // The user's close asks first; the signal comes while the question is open.
    QTest::newRow("signal while the close asks") << true;
}

void TestCloseSignals::closeMidRunLeavesNothing()
{
    QFETCH(bool, whileAsking);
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

    QTemporaryDir queue;
    QVERIFY(queue.isValid());
    auto windows
            = std::make_unique<TestWindows>(StartupInfo {folder.programFile(), {}, queue.path()});
    MainForm->show();
    ChooseWindowProfile(QStringLiteral("Test"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(output.path() + QDir::separator());
    SettingForm->chkOpenDir->setChecked(false);
    TheBatch().Tasks().Append(wholeFileTask(folder.filePath(QStringLiteral("clip.avi")),
                                            QStringLiteral("00:00:10.0"), QStringLiteral(".mp4"),
                                            QString()));

    TCloseSignals closeSignals;
    QObject::connect(&closeSignals, &TCloseSignals::closeRequested, MainForm,
                     &TMainForm::CloseForSignal);
    WindowPart<TRunPane>()->tbtnStartClick();
    QTRY_COMPARE_WITH_TIMEOUT(output.entryList(QDir::Files).size(), 1, 20000);
    QCOMPARE(RunningChildren(), 1);

    if (whileAsking) {
        // The question's own event loop serves the signal; the user then answers No, but the
        // system's request stands.
        QSignalSpy requests(&closeSignals, &TCloseSignals::closeRequested);
        bool served = false;
        fakePlatform().onMessage = [&requests, &served](const FakePlatform::Message &) {
            ::raise(SIGTERM);
            served = QTest::qWaitFor([&requests] { return requests.count() == 1; }, 10000);
        };
        MainForm->close();
        fakePlatform().onMessage = nullptr;
        QVERIFY(served);
        QCOMPARE(fakePlatform().messages.size(), 1);
        fakePlatform().messages.clear();
    } else {
        QCOMPARE(::raise(SIGTERM), 0);
    }
    QTRY_VERIFY(!MainForm->isVisible());
    QVERIFY(!TheBatch().Running());
    QCOMPARE(StatusText(TheBatch().Tasks().At(0).status), QStringLiteral("Stop"));
    QCOMPARE(output.entryList(QDir::Files), QStringList());
    QTRY_COMPARE(RunningChildren(), 0);
    // Nothing was asked: the system's request to end is no question for the user.
    QVERIFY(fakePlatform().messages.isEmpty());

    // The list stays on disk, and the next start offers it back.
    windows.reset();
    fakePlatform().messageAnswers.enqueue(Platform::IdYes);
    windows = std::make_unique<TestWindows>(StartupInfo {folder.programFile(), {}, queue.path()});
    MainForm->show();
    QTRY_COMPARE(fakePlatform().messages.size(), 1);
    QVERIFY2(fakePlatform().messages.first().text.startsWith(
                     QStringLiteral("The last task list was not closed normally.")),
             qPrintable(fakePlatform().messages.first().text));
    QTRY_COMPARE(TheBatch().Tasks().Count(), 1);
    QCOMPARE(TheBatch().Tasks().At(0).inputFile, folder.filePath(QStringLiteral("clip.avi")));
    MainForm->close();
}

VANTREL_TEST_MAIN(TestCloseSignals)
#include "tst_closesignals.moc"
