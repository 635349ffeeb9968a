#pragma once

#include "tasks/task.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLockFile;
class TTaskList;

// The task list kept on disk while the program runs, so that a crash, a kill or a power cut
// does not lose it: every task with its output name, clip, status and hint, and the temporary
// outputs its run is writing. Each running program keeps a file of its own in the queue folder,
// with a lock beside it that shows the program is alive; a normal end removes both.
//
// Typical use, at start:
//     for (auto &left : TLeftQueue::Claim(folder)) ...  // what killed programs left
//     TQueueKeeper keeper(list, folder);
//     keeper.Open(&error);       // from now on every change of the list is kept
// and at a normal end keeper.Close().
class TQueueKeeper : public QObject
{
    Q_OBJECT
public:
    // Changes that come in a burst are written together, at most this long after the first.
    static constexpr int GatherMs = 1000;
    // How much earlier than its first record a temporary output may have been made: the file
    // keeps as its time that much before the first record of its oldest temporary output.
    static constexpr int RecordLeadSec = 10;

    TQueueKeeper(TTaskList &tasks, const QString &folder, QObject *parent = nullptr);
    // Without Close() the file stays, as after a crash: only the lock goes.
    ~TQueueKeeper() override;

    // Takes this program's lock in the folder (made when missing) and writes the list as it
    // stands. False, with `error` saying why, when the folder cannot be written: the list is then
    // not kept, and the program goes on without it.
    bool Open(QString *error = nullptr);
    bool IsOpen() const { return m_lock != nullptr; }
    // Asked at every write: the temporary outputs the run is writing now, so that the start
    // after a crash can remove them.
    void SetTemporaryFiles(std::function<QStringList()> files) { m_temporaries = std::move(files); }
    // Without the tasks the file records only the temporary outputs, and exists only while there
    // are some (a converter whose list is its command line). Before Open().
    void SetTasksKept(bool kept) { m_tasksKept = kept; }
    // How long changes are gathered before they are written (GatherMs unless set).
    void SetGatherMs(int ms) { m_gather.setInterval(ms); }
    // Writes a pending change now.
    void Flush();
    // The normal end: the file and the lock are removed.
    void Close();
    // An end that keeps the list for the next start (the system asked the program to end):
    // pending changes are written, the lock goes, the file stays.
    void Keep();
    // This program's queue file.
    QString FilePath() const;

signals:
    // A write failed (the first of a series only): the list on disk is older than the window's.
    void writeFailed(const QString &message);

private:
    void changed();
    bool write(QString *error);

    TTaskList &m_tasks;
    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::function<QStringList()> m_temporaries;
    QHash<QString, QDateTime> m_recordedAt; // when each temporary output was first written here
    QTimer m_gather;
    bool m_tasksKept = true;
    bool m_failing = false;
};

// What a program that did not end normally left of its task list.
class TLeftQueue
{
public:
    // The queues in `folder` of programs no longer running, the newest first. Each is claimed (its
    // lock taken, so no other program starting meanwhile takes it too) and read; the claim is
    // released when this goes. A file that cannot be read as a queue counts as damaged.
    static std::vector<std::unique_ptr<TLeftQueue>> Claim(const QString &folder);
    ~TLeftQueue();
    TLeftQueue(const TLeftQueue &) = delete;
    TLeftQueue &operator=(const TLeftQueue &) = delete;

    QString Path() const { return m_path; }
    bool Damaged() const { return m_damaged; }
    // The tasks as they come back: in their order, with their settings; a task that was being
    // converted comes back as not converted ("OK"), a finished one keeps its status and hint.
    const std::vector<TTask> &Tasks() const { return m_tasks; }
    // The temporary outputs the queue names, as it names them.
    QStringList Temporaries() const { return m_temporaries; }

    // Appends the tasks whose files the list does not hold yet; returns how many came back.
    int RestoreInto(TTaskList &list) const;
    // Removes the temporary outputs the queue names, then the queue file itself. A name is
    // removed only when it is a temporary output's and its file is not older than the queue file:
    // a queue edited by hand is newer than every file of the user's it could name.
    void Discard();
    // Moves a damaged queue out of the way, under a name of its own beside it that no start
    // takes for a queue; returns that name (empty when it could not be moved).
    QString SetAside();

private:
    TLeftQueue() = default;
    void read();

    QString m_path;
    QDateTime m_written; // the queue file's time as claimed
    std::unique_ptr<QLockFile> m_claim;
    bool m_damaged = false;
    std::vector<TTask> m_tasks;
    QStringList m_temporaries;
};
