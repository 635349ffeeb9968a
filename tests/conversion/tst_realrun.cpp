#include "testmain.h"

#include "app/application.h"
#include "programfolder.h"
#include "settings/preferences.h"
#include "settings/settingform.h"
#include "tasks/tasklistmodel.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A batch converted by the real encoder with the shipped default profile.
class TestRealRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void batchWithTheDefaultProfile();
    void fourClipsTwoAtOnce();
    void cleanup();

private:
    // The windows on a program folder with the real encoder and the shipped profiles, the
    // default profile chosen and the output going to `output`.
    void start(const QString &output);
    // Starts the run and waits for its end.
    void run();
    // Each output a video of the clip's frame size and of its length, as the encoder's own probe
    // reads it.
    void verifyOutputs(const QStringList &paths, const QList<double> &lengths);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ProgramWindows> m_windows;

    QTemporaryDir m_media;
    QStringList m_clips;
};

void TestRealRun::initTestCase()
{
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    QVERIFY(m_media.isValid());
    // A blank in a name must survive the command line.
    for (const QString &name : {QStringLiteral("clip one.avi"), QStringLiteral("two.avi"),
                                QStringLiteral("three.avi"), QStringLiteral("four.avi")}) {
        const QString path = QDir::toNativeSeparators(m_media.filePath(name));
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(ffmpeg,
                   {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "mpeg4", "-c:a",
                    "mp2", "-shortest", path});
        QVERIFY(make.waitForFinished(30000));
        QVERIFY2(make.exitCode() == 0, make.readAll().constData());
        m_clips << path;
    }
}

void TestRealRun::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

void TestRealRun::start(const QString &output)
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installRealEncoder());
    m_folder->installShippedProfiles();
    m_windows = std::make_unique<ProgramWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
    const int profile = MainForm->cmbProfile->findText(QStringLiteral("01 MP4 - H264 AAC"));
    QVERIFY(profile >= 0);
    MainForm->cmbProfile->setCurrentIndex(profile);
    MainForm->cmbProfileChange();
    QCOMPARE(MainForm->ProfileExt, QStringLiteral(".mp4"));
    MainForm->edtOutputdir->setText(QDir::toNativeSeparators(output));
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
}

void TestRealRun::run()
{
    MainForm->tbtnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!MainForm->Run, 240000);
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).text,
             QStringLiteral("The coversion is completed successfully."));
    QStringList statuses;
    for (int row = 0; row < MainForm->ltvTaskItems->Count(); ++row)
        statuses << MainForm->ltvTaskItems->SubItem(row, tfStatus);
    QCOMPARE(statuses, QStringList(MainForm->ltvTaskItems->Count(), QStringLiteral("Complete")));
}

void TestRealRun::verifyOutputs(const QStringList &paths, const QList<double> &lengths)
{
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = QDir::toNativeSeparators(paths.at(i));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        MainForm->ProbeMedia(path);
        QVERIFY2(MainForm->ProbeFrameSize.trimmed().startsWith(QLatin1String("160x120")),
                 qPrintable(MainForm->ProbeFrameSize));
        const double length = TimeCodeToSeconds(MainForm->ProbeLength);
        QVERIFY2(qAbs(length - lengths.at(i)) < 0.15,
                 qPrintable(path + QStringLiteral(": ") + MainForm->ProbeLength));
    }
}

void TestRealRun::batchWithTheDefaultProfile()
{
    QTemporaryDir output;
    QVERIFY(output.isValid());
    start(output.path());
    if (QTest::currentTestFailed())
        return;

    for (const QString &clip : m_clips.mid(0, 3))
        MainForm->AddTask(clip);
    QCOMPARE(MainForm->ltvTaskItems->Count(), 3);
    // The second task only from 0.5 s to 1.5 s.
    ltvItemData task;
    ReadTask(*MainForm->ltvTaskItems, 1, tfAll, task);
    QVERIFY(qAbs(task.DurationSec - 2.0) < 0.1);
    task.ClipStartTime = QStringLiteral("00:00:00.5");
    task.ClipEndTime = QStringLiteral("00:00:01.5");
    task.ClipDuration = QStringLiteral("00:00:01");
    WriteTask(*MainForm->ltvTaskItems, 1, tfAll, task);

    run();
    if (QTest::currentTestFailed())
        return;
    verifyOutputs({output.filePath(QStringLiteral("clip one.mp4")),
                   output.filePath(QStringLiteral("two.mp4")),
                   output.filePath(QStringLiteral("three.mp4"))},
                  {2.0, 1.0, 2.0});
}

void TestRealRun::fourClipsTwoAtOnce()
{
    if (MaxSimultaneousConversions() < 2)
        QSKIP("the settings offer two at once only with two processor cores");
    QTemporaryDir output;
    QVERIFY(output.isValid());
    start(output.path());
    if (QTest::currentTestFailed())
        return;
    SettingForm->cmbSimultaneous->setCurrentIndex(1);
    QCOMPARE(SettingForm->GeneralPage().simultaneous, 2);
    for (const QString &clip : std::as_const(m_clips))
        MainForm->AddTask(clip);
    QCOMPARE(MainForm->ltvTaskItems->Count(), 4);

    run();
    if (QTest::currentTestFailed())
        return;
    verifyOutputs({output.filePath(QStringLiteral("clip one.mp4")),
                   output.filePath(QStringLiteral("two.mp4")),
                   output.filePath(QStringLiteral("three.mp4")),
                   output.filePath(QStringLiteral("four.mp4"))},
                  {2.0, 2.0, 2.0, 2.0});
}

VANTREL_TEST_MAIN(TestRealRun)
#include "tst_realrun.moc"
