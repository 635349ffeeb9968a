#include "coretestmain.h"

#include "childprocesses.h"
#include "clifolders.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <memory>

#include <unistd.h>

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
    QStringList outputs() const { return m_cli->outputs(); }
    QString input(const QString &name) const { return m_cli->input(name); }
    // Started in a process group of its own, as a shell starts a job: a stop signal then stops
    // it whatever group this test runs in.
    void start(QProcess &process, const QStringList &arguments) const;
    // The encoder the converter runs now (its only child once the inputs are read).
    static qint64 encoderOf(const QProcess &process);
    void release() const
    {
        QFile(m_cli->fake.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    }

    std::unique_ptr<CliFolders> m_cli;
};

void TestCliPause::init()
{
    m_cli = std::make_unique<CliFolders>();
    const QString problem = m_cli->prepare();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestCliPause::cleanup()
{
    m_cli.reset();
}

void TestCliPause::start(QProcess &process, const QStringList &arguments) const
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(m_cli->folder.filePath(QStringLiteral("vantrel-cli")),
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
    m_cli->fake.setScript(
            QStringLiteral("burn %1\nwrite 10\n").arg(m_cli->fake.filePath(QStringLiteral("go"))));
    QProcess process;
    start(process, {input(QStringLiteral("clip.avi"))});
    QVERIFY(process.waitForStarted());
    const auto reaper = qScopeGuard([&] {
        ::kill(pid_t(process.processId()), SIGCONT);
        process.kill();
        process.waitForFinished();
    });
    const pid_t converter = pid_t(process.processId());
    QTRY_VERIFY_WITH_TIMEOUT(m_cli->fake.conversions().size() == 1 && encoderOf(process) > 0,
                             30000);
    const qint64 encoder = encoderOf(process);
    // At work, it burns.
    QTRY_VERIFY(ProcessCpuTicks(encoder) > 0);

    ::kill(converter, SIGTSTP);
    QTRY_COMPARE(ProcessState(converter), 'T');
    QTRY_COMPARE(ProcessState(encoder), 'T');
    const qint64 held = ProcessCpuTicks(encoder);
    BurnOwnProcessorTime(300);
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
    m_cli->fake.setScript(QStringLiteral("waitfor %1\nwrite 10\n")
                                  .arg(m_cli->fake.filePath(QStringLiteral("go"))));
    QProcess process;
    start(process,
          {QStringLiteral("--simultaneous"), QString::number(simultaneous),
           input(QStringLiteral("a.avi")), input(QStringLiteral("b.avi")),
           input(QStringLiteral("c.avi"))});
    QVERIFY(process.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(m_cli->fake.conversions().size(), simultaneous, 30000);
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
    QCOMPARE(m_cli->fake.conversions().size(), simultaneous);
    QFETCH(QStringList, outputs);
    QCOMPARE(this->outputs(), outputs);
}

VANTREL_CORE_TEST_MAIN(TestCliPause)
#include "tst_clipause.moc"
