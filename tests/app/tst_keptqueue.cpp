#include "testmain.h"

#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/queuefile.h"
#include "tasks/tasklist.h"
#include "tasks/ui/taskpane.h"
#include "testclips.h"
#include "testwindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

// The window's task list kept on disk: what the next start does with the list of a program that
// was killed, with a damaged one, and with a data folder it cannot write.
class TestKeptQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killedMidRunAndRestored();
    void killedWhileMakingPiecesGoesOnAfterYes();
    void leftList_data();
    void leftList();
    void restoredListIsInSight();
    void folderThatCannotBeWritten();

private:
    QString queueFolder() const { return m_data->filePath(QStringLiteral("queue")); }
    // This test program again, as the program whose run a kill ends: it converts the long clip
    // from `folder` into `output`, keeping its list in queueFolder().
    void startToBeKilled(QProcess &killed, const ProgramFolder &folder,
                         const QString &output) const;
    QStringList queueFiles() const
    {
        return QDir(queueFolder()).entryList(QDir::Files | QDir::Hidden);
    }
    void start(const QStringList &parameters, const QString &folder);
    // Waits for the question or message that comes once the window is shown.
    static bool waitForMessages(int count);
    static QStringList rows();

    QTemporaryDir m_media;
    QString m_clip;
    QString m_long;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

namespace {

TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

bool makeClip(const QString &path, int seconds)
{
    TestClip clip;
    clip.seconds = seconds;
    clip.size = QStringLiteral("320x240");
    clip.videoOptions << QStringLiteral("-q:v") << QStringLiteral("5");
    return makeTestClip(path, clip);
}

TTask leftTask(const QString &file, TaskStatus status, const QString &hint = {})
{
    TTask task;
    task.inputFile = file;
    task.duration = task.fileEndTime = task.clipEndTime = QStringLiteral("00:00:06.01");
    task.fileStartTime = task.clipStartTime = QStringLiteral("00:00:01.5");
    task.clipDuration = QStringLiteral("00:00:04.51");
    task.newFileName = QStringLiteral("renamed");
    task.outputExt = QStringLiteral(".mp4");
    task.status = status;
    task.hint = hint;
    return task;
}

// The temporary outputs a running program's queue file names, once it names one that exists.
QStringList namedTemporaries(const QString &folder)
{
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.tasks")}, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList names;
        for (const QJsonValue &name :
             QJsonDocument::fromJson(file.readAll())["temporaries"].toArray()) {
            if (QFileInfo::exists(name.toString()))
                names << name.toString();
        }
        if (!names.isEmpty())
            return names;
    }
    return {};
}

// Started by killedMidRunAndRestored as the program that is killed: converts its one file with
// a slow profile and never ends by itself.
int runUntilKilled()
{
    StartupInfo startup {qEnvironmentVariable("KEPT_QUEUE_PROGRAM"),
                         {qEnvironmentVariable("KEPT_QUEUE_INPUT")},
                         qEnvironmentVariable("KEPT_QUEUE_FOLDER")};
    TestWindows windows(startup);
    MainForm->show();
    if (!QTest::qWaitFor(
                [] { return !TheBatch().Intake().Busy() && TheBatch().Tasks().Count() == 1; },
                60000))
        return 2;
    ChooseWindowProfile(QStringLiteral("02 MP4 - H265 AAC"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(qEnvironmentVariable("KEPT_QUEUE_OUTPUT"));
    SettingForm->chkOpenDir->setChecked(false);
    WindowPart<TRunPane>()->tbtnStartClick();
    if (!TheBatch().Running())
        return 3;
    // Killed long before; this only keeps a test that died meanwhile from leaving it running.
    QTimer::singleShot(300000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

} // namespace

void TestKeptQueue::initTestCase()
{
    if (systemFfmpeg().isEmpty())
        QSKIP("needs ffmpeg");
    QVERIFY(m_media.isValid());
    m_clip = m_media.filePath(QStringLiteral("named.avi"));
    QVERIFY(makeClip(m_clip, 1));
    // Long enough that the killed program is still converting it.
    m_long = m_media.filePath(QStringLiteral("long.avi"));
    QVERIFY(makeClip(m_long, 120));
}

void TestKeptQueue::init()
{
    fakePlatform().reset();
    m_data = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installRealEncoder());
}

void TestKeptQueue::cleanup()
{
    m_windows.reset();
    m_folder.reset();
    m_data.reset();
}

void TestKeptQueue::start(const QStringList &parameters, const QString &folder)
{
    m_windows = std::make_unique<TestWindows>(
            StartupInfo {m_folder->programFile(), parameters, folder});
    MainForm->show();
}

bool TestKeptQueue::waitForMessages(int count)
{
    return QTest::qWaitFor([count] { return fakePlatform().messages.size() >= count; }, 5000);
}

QStringList TestKeptQueue::rows()
{
    QStringList texts;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row) {
        const TTask &task = TheBatch().Tasks().At(row);
        texts << QFileInfo(task.inputFile).fileName() + QLatin1Char(' ') + StatusText(task.status)
                        + QLatin1Char(' ') + task.newFileName + QLatin1Char(' ')
                        + task.clipStartTime + QLatin1Char(' ') + task.hint;
    }
    return texts;
}

void TestKeptQueue::startToBeKilled(QProcess &killed, const ProgramFolder &folder,
                                    const QString &output) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KEPT_QUEUE_PROGRAM"), folder.programFile());
    environment.insert(QStringLiteral("KEPT_QUEUE_INPUT"), m_long);
    environment.insert(QStringLiteral("KEPT_QUEUE_FOLDER"), queueFolder());
    environment.insert(QStringLiteral("KEPT_QUEUE_OUTPUT"), output);
    killed.setProcessEnvironment(environment);
    killed.setProcessChannelMode(QProcess::ForwardedChannels);
    // A group of its own, so that the kill takes its encoder too, as a power cut would.
    killed.setChildProcessModifier([] { ::setpgid(0, 0); });
    killed.start(QCoreApplication::applicationFilePath(), {});
}

void TestKeptQueue::killedMidRunAndRestored()
{
    ProgramFolder killedFolder;
    QVERIFY(killedFolder.installRealEncoder());
    killedFolder.installShippedProfiles();
    QTemporaryDir output;
    QVERIFY(output.isValid());

    QProcess killed;
    startToBeKilled(killed, killedFolder, output.path());
    QVERIFY(killed.waitForStarted());
    const auto group = pid_t(killed.processId());
    // Should a check fail on the way, nothing of it stays behind.
    const auto reaper = qScopeGuard([&] {
        if (killed.state() != QProcess::NotRunning) {
            ::kill(-group, SIGKILL);
            killed.waitForFinished();
        }
    });
    QStringList temporaries;
    QVERIFY(QTest::qWaitFor(
            [&] {
                temporaries = namedTemporaries(queueFolder());
                return !temporaries.isEmpty() || killed.state() == QProcess::NotRunning;
            },
            60000));
    QCOMPARE(temporaries.size(), 1);
    QVERIFY(QFileInfo(temporaries.first()).fileName().contains(QStringLiteral(".unfinished-")));

    // A second program meanwhile keeps a list of its own and leaves the running one's alone;
    // its normal close takes its own file away.
    const QStringList running = queueFiles();
    start({m_clip}, queueFolder());
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    QVERIFY(ServePostedEvents());
    QVERIFY(fakePlatform().messages.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(queueFiles().size() > running.size(), 5000);
    MainForm->close();
    m_windows.reset();
    QCOMPARE(queueFiles(), running);

    ::kill(-group, SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    QVERIFY(QFile::exists(temporaries.first()));

    fakePlatform().messageAnswers.enqueue(Platform::IdYes);
    start({m_clip}, queueFolder());
    QVERIFY(waitForMessages(1));
    const FakePlatform::Message asked = fakePlatform().messages.first();
    QCOMPARE(asked.text,
             QStringLiteral("The last task list was not closed normally. Restore its 1 task?"));
    QCOMPARE(asked.buttons, Platform::MessageButtons::YesNo);
    QCOMPARE(asked.owner.data(), static_cast<QWidget *>(MainForm));
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    // What was being converted comes back as not converted; the file named on the command line
    // comes after it.
    QCOMPARE(TheBatch().Tasks().Count(), 2);
    QCOMPARE(TheBatch().Tasks().At(0).inputFile, m_long);
    QCOMPARE(TheBatch().Tasks().At(0).status, TaskStatus::Ok);
    QCOMPARE(TheBatch().Tasks().At(1).inputFile, m_clip);
    QVERIFY(!QFile::exists(temporaries.first()));
    QCOMPARE(fakePlatform().messages.size(), 1);

    MainForm->close();
    QVERIFY(queueFiles().isEmpty());
}

// A long file made in pieces, killed outright after its first piece: answering Yes and pressing
// Start makes only the pieces still missing, and a right output.
void TestKeptQueue::killedWhileMakingPiecesGoesOnAfterYes()
{
    // Pieces of 30 s from clips of 60 s: four of the long file.
    qputenv("VANTREL_PIECES_FROM_SEC", "60");
    qputenv("VANTREL_PIECE_SEC", "30");
    const auto unset = qScopeGuard([] {
        qunsetenv("VANTREL_PIECES_FROM_SEC");
        qunsetenv("VANTREL_PIECE_SEC");
    });
    // The encoder, with each conversion's arguments written down.
    const QString runs = m_data->filePath(QStringLiteral("runs.log"));
    const QString wrapper = m_data->filePath(QStringLiteral("logging-encoder"));
    QFile script(wrapper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncase \" $* \" in *\" -y \"*) echo \"$*\" >> '"
                 + QFile::encodeName(runs) + "' ;; esac\nexec '" + QFile::encodeName(systemFfmpeg())
                 + "' \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    ProgramFolder killedFolder;
    QVERIFY(killedFolder.installEncoder(wrapper));
    killedFolder.installShippedProfiles();
    QVERIFY(m_folder->installEncoder(wrapper));
    m_folder->installShippedProfiles();
    QTemporaryDir output;
    QVERIFY(output.isValid());

    QProcess killed;
    startToBeKilled(killed, killedFolder, output.path());
    QVERIFY(killed.waitForStarted());
    const auto group = pid_t(killed.processId());
    const auto reaper = qScopeGuard([&] {
        if (killed.state() != QProcess::NotRunning) {
            ::kill(-group, SIGKILL);
            killed.waitForFinished();
        }
    });
    const QString pieces = queueFolder() + QStringLiteral("/pieces");
    const auto kept = [&pieces] {
        QStringList names;
        for (const QString &folder : QDir(pieces).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString &name : QDir(pieces + QLatin1Char('/') + folder)
                                               .entryList({QStringLiteral("piece-*.mp4")}))
                if (!name.contains(QStringLiteral(".unfinished-")))
                    names << name;
        }
        return names;
    };
    QVERIFY(QTest::qWaitFor(
            [&] { return !kept().isEmpty() || killed.state() == QProcess::NotRunning; }, 300000));
    ::kill(-group, SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    const QStringList before = kept();
    QVERIFY2(!before.isEmpty() && before.size() < 4, qPrintable(before.join(QLatin1Char(' '))));
    QFile::remove(runs);

    fakePlatform().messageAnswers.enqueue(Platform::IdYes);
    start({}, queueFolder());
    QVERIFY(waitForMessages(1));
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    QCOMPARE(TheBatch().Tasks().Count(), 1);
    ChooseWindowProfile(QStringLiteral("02 MP4 - H265 AAC"));
    WindowControl<QLineEdit>("edtOutputdir")->setText(output.path());
    SettingForm->chkOpenDir->setChecked(false);
    WindowPart<TRunPane>()->tbtnStartClick();
    QVERIFY(TheBatch().Running());
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Running(); }, 600000));
    QCOMPARE(TheBatch().Tasks().At(0).status, TaskStatus::Complete);

    // The pieces run are the ones not kept, then the join (the file has no sound).
    QFile log(runs);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    QStringList made;
    for (const QByteArray &line : lines) {
        const QString run = QString::fromUtf8(line);
        const int name = run.lastIndexOf(QStringLiteral("piece-"));
        if (name >= 0)
            made << run.mid(name, 10) + QStringLiteral(".mp4");
    }
    QStringList missing;
    for (int piece = 0; piece < 4; ++piece) {
        const QString name = QStringLiteral("piece-%1.mp4").arg(piece, 4, 10, QLatin1Char('0'));
        if (!before.contains(name))
            missing << name;
    }
    QCOMPARE(made, missing);
    QCOMPARE(lines.size(), missing.size() + 1);
    QVERIFY(lines.last().contains("concat"));
    QVERIFY(kept().isEmpty());
    const QStringList outputs = QDir(output.path()).entryList(QDir::Files);
    QCOMPARE(outputs, QStringList {QStringLiteral("long.mp4")});
    MainForm->close();
}

void TestKeptQueue::leftList_data()
{
    QTest::addColumn<QByteArray>("damaged"); // the left file's content instead of a list
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");

    const QStringList restored {
            QStringLiteral("a.avi Complete renamed 00:00:01.5 The output keeps no subtitles."),
            QStringLiteral("b.avi Failed renamed 00:00:01.5 Unknown encoder"),
            QStringLiteral("named.avi OK named 00:00:00.0 ")};
    QTest::newRow("Yes: restored in order, command line after")
            << QByteArray() << int(Platform::IdYes) << restored
            << QStringLiteral("The last task list was not closed normally. Restore its 2 tasks?");
    QTest::newRow("No: nothing comes back")
            << QByteArray() << int(Platform::IdNo) << QStringList {restored.last()}
            << QStringLiteral("The last task list was not closed normally. Restore its 2 tasks?");
    QTest::newRow("damaged: set aside, said so")
            << QByteArray("{\"kind\": \"Vantrel task list\", \"tasks\": [") << int(Platform::IdYes)
            << QStringList {restored.last()}
            << QStringLiteral("The last task list could not be read. It was set aside");
}

void TestKeptQueue::leftList()
{
    QFETCH(QByteArray, damaged);
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    // Beside the outputs: one temporary output the run was writing, and a file of the user's
    // that a tampered list names too.
    const QString temporary = m_data->filePath(QStringLiteral("a.unfinished-0123ab.mp4"));
    const QString users = m_data->filePath(QStringLiteral("a.mp4"));
    for (const QString &path : {temporary, users}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString left;
    {
        TTaskList list;
        TQueueKeeper keeper(list, queueFolder());
        keeper.SetTemporaryFiles([&] { return QStringList {temporary, users}; });
        QVERIFY(keeper.Open());
        list.Append(leftTask(QStringLiteral("/videos/a.avi"), TaskStatus::Complete,
                             QStringLiteral("The output keeps no subtitles.")));
        list.Append(leftTask(QStringLiteral("/videos/b.avi"), TaskStatus::Failed,
                             QStringLiteral("Unknown encoder")));
        keeper.Flush();
        left = keeper.FilePath();
        // Gone without Close(), as a killed program goes.
    }
    QVERIFY(QFile::exists(left));
    if (!damaged.isEmpty()) {
        QFile file(left);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    fakePlatform().messageAnswers.enqueue(answer);
    start({m_clip}, queueFolder());
    QVERIFY(waitForMessages(1));
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    QCOMPARE(fakePlatform().messages.size(), 1);
    QVERIFY2(fakePlatform().messages.first().text.startsWith(message),
             qPrintable(fakePlatform().messages.first().text));
    QCOMPARE(this->rows(), rows);

    QVERIFY(!QFile::exists(left));
    // A damaged list names nothing that can be trusted: it is kept aside, whole.
    const QStringList aside = QDir(queueFolder()).entryList({QStringLiteral("*.damaged-*")});
    QCOMPARE(aside.size(), damaged.isEmpty() ? 0 : 1);
    QCOMPARE(QFile::exists(temporary), !damaged.isEmpty());
    QVERIFY(QFile::exists(users));

    // The next start has nothing to ask.
    MainForm->close();
    m_windows.reset();
    fakePlatform().reset();
    start({}, queueFolder());
    QVERIFY(ServePostedEvents());
    QVERIFY(fakePlatform().messages.isEmpty());
    QCOMPARE(TheBatch().Tasks().Count(), 0);
}

// With nothing on the command line the restored rows alone must take the splash off the list,
// or they come back hidden behind it.
void TestKeptQueue::restoredListIsInSight()
{
    {
        TTaskList list;
        TQueueKeeper keeper(list, queueFolder());
        QVERIFY(keeper.Open());
        list.Append(leftTask(QStringLiteral("/videos/a.avi"), TaskStatus::Complete));
        keeper.Flush();
    }
    fakePlatform().messageAnswers.enqueue(Platform::IdYes);
    start({}, queueFolder());
    QVERIFY(WindowControl<QWidget>("panbg")->isVisible());
    QVERIFY(waitForMessages(1));
    QTRY_COMPARE(TheBatch().Tasks().Count(), 1);
    QVERIFY(!WindowControl<QWidget>("panbg")->isVisible());
}

void TestKeptQueue::folderThatCannotBeWritten()
{
    // A file where the data folder should be: nothing can be made there, whoever runs the test.
    const QString blocker = m_data->filePath(QStringLiteral("blocked"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    start({m_clip}, blocker + QStringLiteral("/queue"));
    QVERIFY(waitForMessages(1));
    QVERIFY2(fakePlatform().messages.first().text.startsWith(
                     QStringLiteral("The task list cannot be kept")),
             qPrintable(fakePlatform().messages.first().text));
    QCOMPARE(fakePlatform().messages.first().buttons, Platform::MessageButtons::Ok);
    // The program works as ever.
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    QCOMPARE(TheBatch().Tasks().Count(), 1);
    taskPane()->AddTask(m_long);
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 30000));
    QCOMPARE(TheBatch().Tasks().Count(), 2);
    MainForm->close();
    QCOMPARE(fakePlatform().messages.size(), 1);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Platform::setServices(&fakePlatform());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The same program started by the test as the one that is killed.
    if (qEnvironmentVariableIsSet("KEPT_QUEUE_FOLDER"))
        return runUntilKilled();
    TestKeptQueue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptqueue.moc"
