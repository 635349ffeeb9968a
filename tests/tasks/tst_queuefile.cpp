/*
 * Checks that a task list kept on disk survives a program that did not close it. A TQueueKeeper
 * tied to a TTaskList and a queues folder writes the list there some time after a change, or at
 * once on Flush. It deletes the file when the list empties or on Close, and signals writeFailed
 * once when writing stops working. At the next start TLeftQueue::Claim gathers the files that
 * neither a live keeper nor an earlier claim holds. Each claimed queue can be read, restored into
 * a list, discarded together with its recorded temporaries, or set aside when damaged. init gives
 * each test a new temporary folder and list, and cleanup drops them.
 */
#include "coretestmain.h"

#include "tasks/mediainfo.h"
#include "tasks/queuefile.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The task list kept on disk: written on every change, left behind by a program that did not
// end normally, and brought back from there at the next start.
class TestQueueFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restores_data();
    void restores();
    void normalCloseLeavesNothing();
    void aRunningProgramsQueueIsLeftAlone();
    void discardRemovesOnlyTheProgramsTemporaries_data();
    void discardRemovesOnlyTheProgramsTemporaries();
    void damagedQueue_data();
    void damagedQueue();
    void folderThatCannotBeWritten();
    void restoreKeepsOneTaskPerFile();

private:
    // Every queue file goes into this subfolder of the test's own temporary folder, so each test
    // starts with none.
    QString folder() const { return m_dir->filePath(QStringLiteral("queues")); }
    // A program that keeps its list and then ends without closing it, as a kill leaves it.
    void killedProgram(const std::vector<TTask> &tasks, const QStringList &temporaries = {});

    // Made anew in init and dropped in cleanup, so no queue file is left over from an earlier
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTaskList> m_list;
};

namespace {

// Builds a task whose input file and new name depend on n. The new name holds double quotes, which
// the file must keep for describe to match. Only n == 2 also gets a subfolder and parsed streams.
TTask makeTask(int n, TaskStatus status = TaskStatus::Ok, const QString &hint = {})
{
    TTask task;
    task.inputFile = QStringLiteral("/videos/clip %1.avi").arg(n);
    task.duration = task.fileEndTime = QStringLiteral("00:00:06.01");
    task.frameSize = QStringLiteral(" 320x240");
    task.status = status;
    task.hint = hint;
    task.newFileName = QStringLiteral("holiday \"%1\"").arg(n);
    task.outputExt = QStringLiteral(".mkv");
    task.fileStartTime = QStringLiteral("00:00:00.0");
    task.clipStartTime = QStringLiteral("00:00:01.5");
    task.clipEndTime = QStringLiteral("00:00:06.01");
    task.clipDuration = QStringLiteral("00:00:04.5");
    // What adding found: the subfolder the file lay in, and its streams (a rotated anamorphic
    // picture, a second track, a cover), which the run's choice of streams needs.
    if (n == 2) {
        task.subfolder = QStringLiteral("trip") + QDir::separator() + QStringLiteral("day 1");
        // Four streams. The restores test checks this count before anything is written, so a
        // change here shows up there first.
        task.media = ParseMediaInfo(QStringLiteral(
                "Input #0, matroska,webm, from 'x.mkv':\n"
                "  Stream #0:0: Video: h264, yuv420p, 720x576 [SAR 16:15 DAR 4:3], 25 fps\n"
                "    Side data:\n"
                "      displaymatrix: rotation of -90.00 degrees\n"
                "  Stream #0:1(eng): Audio: aac, 48000 Hz, stereo, fltp (default)\n"
                "  Stream #0:2(fre): Audio: ac3, 48000 Hz, 5.1(side), fltp\n"
                "  Stream #0:3: Video: mjpeg, yuvj420p, 600x600 (attached pic)\n"));
    }
    return task;
}

// Every text of a task, its status, subfolder and streams, as one line.
QString describe(const TTask &task)
{
    // Every text is joined with "|", so a single QCOMPARE of the lines shows any field that
    // changed on the way through the file.
    QStringList texts {task.inputFile, StatusText(task.status), task.hint, task.subfolder};
    for (int field = 0; field < TaskSubItemCount; ++field)
        texts << TaskText(task, field);
    for (const TMediaStream &s : task.media.streams) {
        // The two-string arg fills %3 and %4 at once, so 12 arg calls fill all 13 placeholders.
        texts << QStringLiteral("%1 %2 %3 %4 %5%6 %7x%8 %9:%10 %11 %12 %13")
                         .arg(s.kind)
                         .arg(s.index)
                         .arg(s.codec, s.language)
                         .arg(s.cover ? QStringLiteral("cover") : QString())
                         .arg(s.isDefault ? QStringLiteral("default") : QString())
                         .arg(s.width)
                         .arg(s.height)
                         .arg(s.sarNum)
                         .arg(s.sarDen)
                         .arg(s.displayAspect)
                         .arg(s.rotation)
                         .arg(s.line);
    }
    return texts.join(QLatin1Char('|'));
}

QStringList describe(const std::vector<TTask> &tasks)
{
    QStringList lines;
    for (const TTask &task : tasks)
        lines << describe(task);
    return lines;
}

} // namespace

void TestQueueFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_list = std::make_unique<TTaskList>();
}

void TestQueueFile::cleanup()
{
    m_list.reset();
    m_dir.reset();
}

// The keeper and its list are locals, so leaving this function destroys the keeper without Close.
// The tests that call it expect the file to remain for Claim afterwards.
void TestQueueFile::killedProgram(const std::vector<TTask> &tasks, const QStringList &temporaries)
{
    TTaskList list;
    TQueueKeeper keeper(list, folder());
    // The keeper gets the temporaries to record from this callback. The lambda holds its own copy
    // of the names, so they stay valid after the caller's argument is gone.
    keeper.SetTemporaryFiles([temporaries] { return temporaries; });
    QVERIFY(keeper.Open());
    for (const TTask &task : tasks)
        list.Append(task);
    // Changes are gathered, then written within a second.
    const auto written = [&] {
        QFile file(keeper.FilePath());
        return file.open(QIODevice::ReadOnly)
                && file.readAll().contains(tasks.back().inputFile.toUtf8());
    };
    // Checked right after the appends, the file must not yet name the last task, because changes
    // are gathered rather than written one by one. qWaitFor then runs the event loop for up to
    // 5000 ms until the delayed write lands.
    QVERIFY(!written());
    QVERIFY(QTest::qWaitFor(written, 5000));
}

// Each row gives the middle task's status and hint, and what they should be after a restore.
// Statuses travel as int.
void TestQueueFile::restores_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("restoredStatus");
    QTest::addColumn<QString>("restoredHint");

    QTest::newRow("waiting") << int(TaskStatus::Ok) << "" << int(TaskStatus::Ok) << "";
    // A task left mid-conversion comes back waiting, as Ok with an empty hint.
    QTest::newRow("converting comes back not converted")
            << int(TaskStatus::Converting) << "" << int(TaskStatus::Ok) << "";
    QTest::newRow("complete") << int(TaskStatus::Complete) << "" << int(TaskStatus::Complete) << "";
    QTest::newRow("failed keeps why") << int(TaskStatus::Failed) << "No space left on device"
                                      << int(TaskStatus::Failed) << "No space left on device";
    QTest::newRow("stopped") << int(TaskStatus::Stopped) << "" << int(TaskStatus::Stopped) << "";
}

void TestQueueFile::restores()
{
    QFETCH(int, status);
    QFETCH(QString, hint);
    QFETCH(int, restoredStatus);
    QFETCH(QString, restoredHint);

    // Only the middle task varies, and it also carries the streams, so the tasks on either side
    // show that the order is kept.
    std::vector<TTask> tasks {makeTask(1), makeTask(2, TaskStatus(status), hint), makeTask(3)};
    QCOMPARE(tasks[1].media.streams.size(), 4);
    killedProgram(tasks);
    // The expectation is adjusted to the restored status and hint, so the tasks can then be
    // compared whole.
    tasks[1].status = TaskStatus(restoredStatus);
    tasks[1].hint = restoredHint;

    auto left = TLeftQueue::Claim(folder());
    QCOMPARE(left.size(), std::size_t(1));
    QVERIFY(!left.front()->Damaged());
    QCOMPARE(describe(left.front()->Tasks()), describe(tasks));
    // Into a list that holds a task already: after it, in their order, as new tasks.
    m_list->Append(makeTask(9));
    // RestoreInto returns how many tasks it added, here all three, placed after task 9.
    QCOMPARE(left.front()->RestoreInto(*m_list), 3);
    QCOMPARE(describe(m_list->Tasks()), QStringList {describe(makeTask(9))} + describe(tasks));
    // Ids come from the receiving list, not from the file: the fourth task in it gets 4.
    QCOMPARE(m_list->At(3).id, quint64(4));

    // Taken back or not, a queue is offered once.
    left.front()->Discard();
    left.clear();
    QVERIFY(TLeftQueue::Claim(folder()).empty());
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
}

void TestQueueFile::normalCloseLeavesNothing()
{
    TQueueKeeper keeper(*m_list, folder());
    QVERIFY(keeper.Open());
    m_list->Append(makeTask(1));
    // Flush writes at once instead of waiting for the gathered write.
    keeper.Flush();
    QVERIFY(QFile::exists(keeper.FilePath()));
    // An empty list has nothing to bring back.
    m_list->Clear();
    keeper.Flush();
    // An emptied list leaves no file behind, rather than an empty one.
    QVERIFY(!QFile::exists(keeper.FilePath()));
    m_list->Append(makeTask(2));
    keeper.Flush();
    // Close removes the file even though the list still holds a task.
    keeper.Close();
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
    QVERIFY(TLeftQueue::Claim(folder()).empty());
}

void TestQueueFile::aRunningProgramsQueueIsLeftAlone()
{
    // Three queues share one folder: one held by a live keeper, one left by a kill, and one held
    // by the test's keeper. Claim must return only the killed one.
    TTaskList other;
    TQueueKeeper running(other, folder());
    QVERIFY(running.Open());
    other.Append(makeTask(1));
    running.Flush();
    killedProgram({makeTask(2)});
    TQueueKeeper mine(*m_list, folder());
    QVERIFY(mine.Open());
    m_list->Append(makeTask(3));
    mine.Flush();

    auto left = TLeftQueue::Claim(folder());
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(describe(left.front()->Tasks()), QStringList {describe(makeTask(2))});
    // While one start holds it, another takes it no more than the running programs' lists.
    QVERIFY(TLeftQueue::Claim(folder()).empty());
    // Releasing the claim without Discard leaves the file, so the next Claim finds it again.
    left.clear();
    QCOMPARE(TLeftQueue::Claim(folder()).size(), std::size_t(1));
}

void TestQueueFile::discardRemovesOnlyTheProgramsTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSec"); // how long before the test the file was last written
    QTest::addColumn<bool>("byHand"); // the name was added to the queue by an edit
    QTest::addColumn<bool>("link"); // the name is a link to a file of the user's
    QTest::addColumn<bool>("removed");

    // The rows vary the file's age, how its name reached the queue, and whether it is a link. Only
    // the first row expects removal.
    const QString temporary = QStringLiteral("clip.unfinished-k3j9q2.mp4");
    QTest::newRow("a temporary output the program recorded")
            << temporary << 0 << false << false << true;
    QTest::newRow("a file of the user's it names") << "clip.mp4" << 0 << false << false << false;
    // A file last written an hour before the test is kept, although the queue names it.
    QTest::newRow("a temporary's name on a file older than the queue")
            << temporary << 3600 << false << false << false;
    // The name is written into the queue file after the kill, not reported through
    // SetTemporaryFiles, and Discard must leave the file alone.
    QTest::newRow("a temporary's name added by hand") << temporary << 60 << true << false << false;
    QTest::newRow("a link with a temporary's name") << temporary << 0 << false << true << false;
}

void TestQueueFile::discardRemovesOnlyTheProgramsTemporaries()
{
    QFETCH(QString, name);
    QFETCH(int, ageSec);
    QFETCH(bool, byHand);
    QFETCH(bool, link);
    QFETCH(bool, removed);

    QDir out(m_dir->filePath(QStringLiteral("out")));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    const QString users = out.filePath(QStringLiteral("users.mp4"));
    const QString path = out.filePath(name);
    {
        QFile file(users);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    if (link) {
        QVERIFY(QFile::link(users, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Backdates the modification time by ageSec.
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSec),
                                 QFileDevice::FileModificationTime));
    }
    // In the byHand rows the keeper records no temporaries; the name is added below.
    killedProgram({makeTask(1, TaskStatus::Converting)},
                  byHand ? QStringList() : QStringList {path});
    if (byHand) {
        // If no "*.tasks" file exists, value(0) gives an empty path and the open below fails the
        // test.
        const QString queue = QDir(folder()).entryInfoList({"*.tasks"}).value(0).filePath();
        QFile file(queue);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The queue file is a JSON object. Its "temporaries" array is replaced, and resize(0)
        // followed by write replaces the whole content.
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        object.insert(QStringLiteral("temporaries"), QJsonArray {path});
        QVERIFY(file.resize(0));
        file.write(QJsonDocument(object).toJson());
    }

    auto left = TLeftQueue::Claim(folder());
    QCOMPARE(left.size(), std::size_t(1));
    // Every row reports the same recorded name, so whether it is removed depends only on the file
    // on disk.
    QCOMPARE(left.front()->Temporaries(), QStringList {path});
    left.front()->Discard();
    // exists follows links, so a link counts as present through isSymLink even when it dangles.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    QFile kept(users);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's"));
}

void TestQueueFile::damagedQueue_data()
{
    QTest::addColumn<QByteArray>("content");
    // Truncated JSON, INI text, a task without its input file and a number where text belongs must
    // each be claimed as Damaged with no tasks.
    QTest::newRow("cut short") << QByteArray(R"({"kind":"Vantrel task list","version":1,"ta)");
    QTest::newRow("not a queue") << QByteArray("[Main]\r\nProfile=1\r\n");
    QTest::newRow("a task without its file")
            << QByteArray(R"({"kind":"Vantrel task list","version":1,"tasks":[{"status":"OK"}]})");
    QTest::newRow("a field that is no text")
            << QByteArray(R"({"kind":"Vantrel task list","version":1,)"
                          R"("tasks":[{"inputFile":"/a.avi","clipEndTime":6.01}]})");
}

void TestQueueFile::damagedQueue()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(folder()));
    // A file no keeper wrote, but with the queue files' ending, which Claim picks up all the same.
    QFile file(QDir(folder()).filePath(QStringLiteral("123-abc.tasks")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    auto left = TLeftQueue::Claim(folder());
    QCOMPARE(left.size(), std::size_t(1));
    QVERIFY(left.front()->Damaged());
    QVERIFY(left.front()->Tasks().empty());
    // SetAside returns the path of a file holding the same bytes, and the queue is not offered by
    // a later Claim.
    const QString aside = left.front()->SetAside();
    QVERIFY(!aside.isEmpty());
    left.clear();
    // Kept for whoever wants to look, and never offered again.
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    QVERIFY(TLeftQueue::Claim(folder()).empty());
}

void TestQueueFile::folderThatCannotBeWritten()
{
    // A file where the folder should be: nothing can be made in it, whoever runs the test.
    QFile blocker(m_dir->filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder would lie under a plain file, so it cannot be made. Open returns false and puts
    // the path's text into error.
    TQueueKeeper keeper(*m_list, blocker.fileName() + QStringLiteral("/queues"));
    QString error;
    QVERIFY(!keeper.Open(&error));
    QVERIFY2(error.contains(QStringLiteral("blocked")), qPrintable(error));
    QVERIFY(!keeper.IsOpen());
    // The list works as ever.
    m_list->Append(makeTask(1));
    // Flush and Close on a keeper that never opened must leave the list as it is.
    keeper.Flush();
    keeper.Close();
    QCOMPARE(m_list->Count(), 1);

    // A folder that stops taking writes later is reported once, not at every change.
    TQueueKeeper later(*m_list, folder());
    QSignalSpy failed(&later, &TQueueKeeper::writeFailed);
    QVERIFY(later.Open());
    // A folder put where the file was makes every later write fail, and both flushes together must
    // raise writeFailed only once.
    QVERIFY(QFile::remove(later.FilePath()));
    QVERIFY(QDir().mkpath(later.FilePath())); // a folder in the file's place
    for (int n = 2; n < 4; ++n) {
        m_list->Append(makeTask(n));
        later.Flush();
    }
    QCOMPARE(failed.count(), 1);
    QDir(later.FilePath()).removeRecursively();
}

void TestQueueFile::restoreKeepsOneTaskPerFile()
{
    // The list already holds clip 2 under a path with "..", so only clip 1 is restored. The
    // existing task keeps its name and its first place, and clip 1 follows it.
    killedProgram({makeTask(1), makeTask(2)});
    TTask again = makeTask(2);
    again.inputFile = QStringLiteral("/videos/../videos/clip 2.avi");
    again.newFileName = QStringLiteral("already here");
    m_list->Append(again);
    auto left = TLeftQueue::Claim(folder());
    QCOMPARE(left.front()->RestoreInto(*m_list), 1);
    QStringList names;
    for (const TTask &task : m_list->Tasks())
        names << task.newFileName;
    QCOMPARE(names, QStringList({"already here", "holiday \"1\""}));
}

VANTREL_CORE_TEST_MAIN(TestQueueFile)

#include "tst_queuefile.moc"
