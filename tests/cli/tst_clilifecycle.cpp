#include "coretestmain.h"

#include "childprocesses.h"
#include "clifolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <memory>

// How vantrel-cli ends when it is told to (a signal), when it is killed outright, and what it
// makes of preferences it cannot read: against the fake encoder, with a data folder of its own.
class TestCliLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signalStopsLeavingNoHalfFile_data();
    void signalStopsLeavingNoHalfFile();
    void killedConvertersTemporariesGoWithTheNextRun();
    void stopEndsAHangingProbesHelpers();
    void preferencesThatAreNoText_data();
    void preferencesThatAreNoText();

private:
    QString cli() const { return m_cli->cli(); }
    QString recordFolder() const { return m_cli->data.filePath(QStringLiteral("vantrel-cli")); }
    QStringList outputs() const { return m_cli->outputs(); }
    QString input(const QString &name) const { return m_cli->input(name); }
    void start(QProcess &process, const QStringList &paths) const;

    std::unique_ptr<CliFolders> m_cli;
};

namespace {

QString temporaryIn(const QStringList &names)
{
    for (const QString &name : names) {
        if (name.contains(QStringLiteral(".unfinished-")))
            return name;
    }
    return {};
}

// The temporaries a running converter's record names.
QStringList recorded(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.tasks")})) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QJsonValue &name :
             QJsonDocument::fromJson(file.readAll())["temporaries"].toArray())
            names << name.toString();
    }
    return names;
}

} // namespace

void TestCliLifecycle::init()
{
    m_cli = std::make_unique<CliFolders>();
    const QString problem = m_cli->prepare();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestCliLifecycle::cleanup()
{
    m_cli.reset();
}

void TestCliLifecycle::start(QProcess &process, const QStringList &paths) const
{
    process.start(cli(), QStringList {QStringLiteral("--profile"), QStringLiteral("Test")} + paths);
}

void TestCliLifecycle::signalStopsLeavingNoHalfFile_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
    QTest::newRow("a kill (SIGTERM)") << int(SIGTERM);
    QTest::newRow("the terminal closes (SIGHUP)") << int(SIGHUP);
}

// A signal stops the run as Stop does: the encoder ends, no half file stays, an existing file of
// the output's name keeps its content, the record goes, and the program ends with 1.
void TestCliLifecycle::signalStopsLeavingNoHalfFile()
{
    QFETCH(int, number);
    QFile existing(m_cli->output.filePath(QStringLiteral("clip.mp4")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    m_cli->fake.setScript(QStringLiteral("touch\nhang\n"));
    QProcess process;
    start(process, {input(QStringLiteral("clip.avi"))});
    QVERIFY(process.waitForStarted());
    QVERIFY(QTest::qWaitFor([this] { return !temporaryIn(outputs()).isEmpty(); }, 30000));
    ::kill(pid_t(process.processId()), number);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("[1/1] Stopped clip.avi")), qPrintable(out));
    QCOMPARE(outputs(), QStringList({"clip.mp4"}));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
    QCOMPARE(QDir(recordFolder()).entryList({QStringLiteral("*.tasks")}), QStringList());
}

// A converter killed outright cannot clean up; the next run does, and removes only what the
// killed one recorded as its own: a file of the user's with a temporary-looking name stays.
void TestCliLifecycle::killedConvertersTemporariesGoWithTheNextRun()
{
    const QString users = m_cli->output.filePath(QStringLiteral("mine.unfinished-a1b2c3.mp4"));
    {
        QFile file(users);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's");
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    }
    m_cli->fake.setScript(QStringLiteral("touch\nhang\n"));
    QProcess killed;
    start(killed, {input(QStringLiteral("first.avi"))});
    QVERIFY(killed.waitForStarted());
    const auto reaper = qScopeGuard([&] {
        killed.kill();
        killed.waitForFinished();
    });
    QString temporary;
    QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList names = recorded(recordFolder());
                temporary = names.value(0);
                return !names.isEmpty() && QFileInfo::exists(temporary);
            },
            30000));
    QCOMPARE(QFileInfo(temporary).absolutePath(),
             QFileInfo(m_cli->output.path()).absoluteFilePath());
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(temporary));

    m_cli->fake.setScript(QStringLiteral("write 10\n"));
    QProcess next;
    start(next, {input(QStringLiteral("second.avi"))});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(outputs(), QStringList({"mine.unfinished-a1b2c3.mp4", "second.mp4"}));
    QCOMPARE(QDir(recordFolder()).entryList({QStringLiteral("*.tasks")}), QStringList());
}

// Stopped while a probe hangs, the converter ends the probe with everything it started.
void TestCliLifecycle::stopEndsAHangingProbesHelpers()
{
    const QString helperId = m_cli->fake.filePath(QStringLiteral("helper.pid"));
    m_cli->fake.setScript(QStringLiteral("child %1\nhang\n").arg(helperId));
    // Not of the fake's own media: its probe acts out the script.
    const QString path = m_cli->media.filePath(QStringLiteral("odd.avi"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no media");
    }
    QProcess process;
    start(process, {path});
    QVERIFY(process.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return ProcessIdIn(helperId) > 0; }, 30000));
    const qint64 helper = ProcessIdIn(helperId);
    const auto reaper = qScopeGuard([&] { ::kill(pid_t(helper), SIGKILL); });
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(QTest::qWaitFor([&] { return !ProcessRuns(helper); }, 10000),
             "the hanging probe's helper was ended with it");
}

void TestCliLifecycle::preferencesThatAreNoText_data()
{
    QTest::addColumn<QByteArray>("content");
    const QString text = QStringLiteral("[Main]\r\nOutput Path=/nowhere\r\nProfile=0\r\n");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text)
        utf16 += char(c.unicode()) + QByteArray(1, '\0');
    QTest::newRow("UTF-16") << utf16;
    QTest::newRow("bytes that are not text") << text.toLatin1() + QByteArray("\x01\x02\0\x03", 4);
}

// Preferences that are no text give the defaults, with one line on standard error; the file is
// left as it was.
void TestCliLifecycle::preferencesThatAreNoText()
{
    QFETCH(QByteArray, content);
    m_cli->folder.writeFile(QStringLiteral("Preferences.ini"), content);
    QProcess process;
    process.start(cli(),
                  {QStringLiteral("--dry-run"), QStringLiteral("--profile"), QStringLiteral("Test"),
                   input(QStringLiteral("clip.avi"))});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    const QString told = QStringLiteral("cannot be read as text");
    QCOMPARE(err.count(told), 1);
    QVERIFY2(err.contains(QStringLiteral("Preferences.ini")), qPrintable(err));
    // The default output folder, the program's own, and not the one the file names.
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.contains(m_cli->folder.filePath(QStringLiteral("clip.mp4"))), qPrintable(out));
    QCOMPARE(m_cli->folder.readFile(QStringLiteral("Preferences.ini")), content);
}

VANTREL_CORE_TEST_MAIN(TestCliLifecycle)
#include "tst_clilifecycle.moc"
