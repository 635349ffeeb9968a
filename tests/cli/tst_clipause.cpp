#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "programfolder.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace {

qint64 ownCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// vantrel-cli steered by signals without being ended: Ctrl+Z (SIGTSTP) and fg (SIGCONT) pause
// and resume its encoders with it; SIGUSR1 stops it after the files being converted. Against
// the fake encoder, with a data folder of its own.
class TestCliPause : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ctrlZHoldsTheEncoderAndFgLetsItGoOn();
    void sigusr1StopsAfterTheFilesBeingConverted_data();
    void sigusr1StopsAfterTheFilesBeingConverted();

private:
    QStringList outputs() const { return QDir(m_output->path()).entryList(QDir::Files); }
    QString input(const QString &name) const;
    // Started in a process group of its own, as a shell starts a job: a stop signal then stops
    // it whatever group this test runs in.
    void start(QProcess &process, const QStringList &arguments) const;
    // The encoder the converter runs now (its only child once the inputs are read).
    static qint64 encoderOf(const QProcess &process);
    void release() const
    {
        QFile(m_fake->filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    }

    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_media;
    std::unique_ptr<QTemporaryDir> m_output;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestCliPause::init()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_folder = std::make_unique<ProgramFolder>();
    m_media = std::make_unique<QTemporaryDir>();
    m_output = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_folder->installProgram(QStringLiteral("vantrel-cli")), "the converter is built");
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
    m_folder->writeFile(QStringLiteral("Preferences.ini"),
                        "[Main]\r\nOutput Path=" + QFile::encodeName(m_output->path())
                                + "\r\nProfile=0\r\nOverwrite=1\r\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
}

void TestCliPause::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    m_data.reset();
    m_output.reset();
    m_media.reset();
    m_folder.reset();
    m_fake.reset();
}

QString TestCliPause::input(const QString &name) const
{
    const QString path = m_media->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("FAKEMEDIA 10 video\n");
    return path;
}

void TestCliPause::start(QProcess &process, const QStringList &arguments) const
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(m_folder->filePath(QStringLiteral("vantrel-cli")),
                  QStringList {QStringLiteral("--profile"), QStringLiteral("Test")} + arguments);
}

qint64 TestCliPause::encoderOf(const QProcess &process)
{
    const QList<qint64> children = ChildProcesses(process.processId());
    return children.size() == 1 ? children.first() : 0;
}

// Ctrl+Z stops the converter and holds its encoder, which then uses no processor time; fg lets
// both go on, and the file is converted as if nothing had happened.
void TestCliPause::ctrlZHoldsTheEncoderAndFgLetsItGoOn()
{
    m_fake->setScript(
            QStringLiteral("burn %1\nwrite 10\n").arg(m_fake->filePath(QStringLiteral("go"))));
    QProcess process;
    start(process, {input(QStringLiteral("clip.avi"))});
    QVERIFY(process.waitForStarted());
    const auto reaper = qScopeGuard([&] {
        ::kill(pid_t(process.processId()), SIGCONT);
        process.kill();
        process.waitForFinished();
    });
    const pid_t converter = pid_t(process.processId());
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->conversions().size() == 1 && encoderOf(process) > 0, 30000);
    const qint64 encoder = encoderOf(process);
    // At work, it burns.
    QTRY_VERIFY(ProcessCpuTicks(encoder) > 0);

    ::kill(converter, SIGTSTP);
    QTRY_COMPARE(ProcessState(converter), 'T');
    QTRY_COMPARE(ProcessState(encoder), 'T');
    const qint64 held = ProcessCpuTicks(encoder);
    const qint64 until = ownCpuMs() + 300;
    while (ownCpuMs() < until) { }
    QCOMPARE(ProcessCpuTicks(encoder), held);

    ::kill(converter, SIGCONT);
    QTRY_VERIFY(ProcessState(encoder) != 'T');
    QTRY_VERIFY(ProcessCpuTicks(encoder) > held);
    QVERIFY(ProcessState(converter) != 'T');
    release();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Paused; fg or bg goes on.\n"))
                     && out.contains(QStringLiteral("Resumed.\n")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("[1/1] Complete clip.avi")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("(stopped)")), qPrintable(out));
    QCOMPARE(outputs(), QStringList({"clip.mp4"}));
}

void TestCliPause::sigusr1StopsAfterTheFilesBeingConverted_data()
{
    QTest::addColumn<int>("simultaneous");
    QTest::addColumn<bool>("interrupt"); // Ctrl+C after it: a stop at once all the same
    QTest::addColumn<QStringList>("outputs");
    QTest::newRow("one at a time") << 1 << false << QStringList {"a.mp4"};
    QTest::newRow("two at once") << 2 << false << QStringList {"a.mp4", "b.mp4"};
    QTest::newRow("then Ctrl+C") << 1 << true << QStringList {};
}

// The files being converted finish, the others are not begun, and the converter ends as
// stopped (exit code 1), each file not converted named.
void TestCliPause::sigusr1StopsAfterTheFilesBeingConverted()
{
    QFETCH(int, simultaneous);
    QFETCH(bool, interrupt);
    m_fake->setScript(
            QStringLiteral("waitfor %1\nwrite 10\n").arg(m_fake->filePath(QStringLiteral("go"))));
    QProcess process;
    start(process,
          {QStringLiteral("--simultaneous"), QString::number(simultaneous),
           input(QStringLiteral("a.avi")), input(QStringLiteral("b.avi")),
           input(QStringLiteral("c.avi"))});
    QVERIFY(process.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->conversions().size(), simultaneous, 30000);
    QByteArray out;
    ::kill(pid_t(process.processId()), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(
            (out += process.readAllStandardOutput()).contains("Stopping after the files"), 30000);
    if (interrupt)
        ::kill(pid_t(process.processId()), SIGINT);
    else
        release();
    QVERIFY(process.waitForFinished(30000));
    out += process.readAllStandardOutput();
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(out.contains("(stopped)"), out.constData());
    QVERIFY2(out.contains(QStringLiteral("%1 of 3 converted").arg(outputs().size()).toUtf8()),
             out.constData());
    QCOMPARE(m_fake->conversions().size(), simultaneous);
    QFETCH(QStringList, outputs);
    QCOMPARE(this->outputs(), outputs);
}

VANTREL_CORE_TEST_MAIN(TestCliPause)
#include "tst_clipause.moc"
