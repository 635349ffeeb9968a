#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "conversion/batch.h"
#include "settings/appglobals.h"
#include "tasks/taskhistory.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QTimer>

#include <memory>

// The batch as a whole, without a window: what a run's start does to the list.
class TestBatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startShowsNoEarlierResult();

private:
    void addTask(const QString &name, TaskStatus status, const QString &hint = {});
    // Starts a run and returns when it has ended.
    bool runToEnd();
    QStringList statuses() const;

    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TBatch> m_batch;
};

void TestBatch::init()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    m_folder->writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
    for (const char *name : {"one.avi", "two.avi", "three.avi"})
        m_folder->writeFile(QString::fromLatin1(name), {});
    AppDir = m_folder->path();
    m_batch = std::make_unique<TBatch>();
    m_batch->SetProgramFolder(AppDir);
    m_batch->SetOutputFolder(m_folder->filePath(QStringLiteral("out")));
    QVERIFY(m_batch->SelectProfile(QStringLiteral("Test")));
}

void TestBatch::cleanup()
{
    m_batch.reset();
    m_folder.reset();
    m_fake.reset();
}

void TestBatch::addTask(const QString &name, TaskStatus status, const QString &hint)
{
    TTask task;
    task.inputFile = m_folder->filePath(name);
    task.duration = task.fileEndTime = task.clipEndTime = task.clipDuration
            = QStringLiteral("00:00:10");
    task.fileStartTime = task.clipStartTime = QStringLiteral("00:00:00.0");
    task.newFileName = QFileInfo(name).completeBaseName();
    task.status = status;
    task.hint = hint;
    m_batch->Tasks().Append(task);
}

bool TestBatch::runToEnd()
{
    if (m_batch->Start() != TBatch::StartResult::Started)
        return false;
    const bool ended = QTest::qWaitFor([this] { return !m_batch->Running(); }, 30000);
    if (!ended)
        m_batch->Stop();
    return ended;
}

QStringList TestBatch::statuses() const
{
    QStringList result;
    for (int row = 0; row < m_batch->Tasks().Count(); ++row)
        result << StatusText(m_batch->Tasks().At(row).status) + m_batch->Tasks().At(row).hint;
    return result;
}

void TestBatch::startShowsNoEarlierResult()
{
    // What an earlier run left: a result on every row.
    addTask(QStringLiteral("one.avi"), TaskStatus::Complete);
    addTask(QStringLiteral("two.avi"), TaskStatus::Failed, QStringLiteral(": disk full"));
    addTask(QStringLiteral("three.avi"), TaskStatus::Stopped);
    m_batch->Tasks().SetSelected(1, true);
    m_batch->History().MoveSelected(-1);
    QVERIFY(m_batch->History().CanUndo());

    // The first encoder keeps going until the run is stopped.
    m_fake->setScript(QStringLiteral("sleep 20000\n"));
    QStringList atStart;
    connect(m_batch.get(), &TBatch::runStarted, this, [this, &atStart] { atStart = statuses(); });
    connect(&m_batch->Tasks(), &TTaskList::tasksChanged, this, [this] {
        if (m_batch->Tasks().At(0).status == TaskStatus::Converting)
            QTimer::singleShot(0, m_batch.get(), &TBatch::Stop);
    });
    QVERIFY(runToEnd());

    QCOMPARE(atStart, QStringList({"OK", "OK", "OK"}));
    // Rows the stopped run never reached say so, rather than what the earlier run found.
    QCOMPARE(statuses(), QStringList({"Stop", "OK", "OK"}));
    // What the run converts is the list as it stood: no step before it can be taken back.
    QVERIFY(!m_batch->History().CanUndo());
}

VANTREL_CORE_TEST_MAIN(TestBatch)

#include "tst_batch.moc"
