/*
 * Keeps the task list in a file of its own within a folder, so that a list left by a program that
 * crashed or was kept can be taken back at the next start. Each running program holds a lock file
 * named like its "<name>.tasks" list; TQueueKeeper picks a free name in Open, then rewrites the
 * whole list a while after the first of any run of changes. TLeftQueue::Claim takes every list
 * whose lock is free and reads it. The caller then restores it, discards it with the temporary
 * outputs it names, or sets it aside when it could not be read. Open must succeed before any
 * change is written.
 */
#include "tasks/queuefile.h"

#include "base/filenames.h"
#include "base/outputfiles.h"
#include "tasks/tasklist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

// The list and its lock share one name and differ in suffix only; Claim finds lists by this suffix
// and derives the lock's name from the list's completeBaseName, which holds no dot since Open
// builds names from digits and hex.
const QString QueueSuffix = QStringLiteral(".tasks");
const QString LockSuffix = QStringLiteral(".lock");
const QString Kind = QStringLiteral("Vantrel task list");
// read() treats a file of another kind or version as damaged, so a changed layout needs a new
// number here.
constexpr int Version = 1;

// The texts of a task as the file keeps them, by key.
struct TaskField
{
    const char *key;
    // taskObject and readTask both walk TaskFields, so a text added to the table is written and
    // read back under the same key.
    QString TTask::*text;
};

const TaskField TaskFields[] = {
        {"inputFile", &TTask::inputFile},
        {"duration", &TTask::duration},
        {"frameSize", &TTask::frameSize},
        {"newFileName", &TTask::newFileName},
        {"outputExt", &TTask::outputExt},
        {"fileStartTime", &TTask::fileStartTime},
        {"fileEndTime", &TTask::fileEndTime},
        {"clipDuration", &TTask::clipDuration},
        {"clipStartTime", &TTask::clipStartTime},
        {"clipEndTime", &TTask::clipEndTime},
        {"hint", &TTask::hint},
        {"subfolder", &TTask::subfolder},
};

// The order must follow TMediaStream::Kind: streamsArray indexes this table by the kind, and
// mediaFrom turns a name back into a kind by its position here.
const char *const StreamKinds[] = {"video", "audio", "subtitle", "attachment", "data"};

// What the probe found in the input: the run chooses the streams by it (a cover is no video),
// so a task taken back after a crash converts as it would have.
QJsonArray streamsArray(const TMediaInfo &media)
{
    QJsonArray streams;
    for (const TMediaStream &stream : media.streams) {
        QJsonObject object;
        object.insert(QStringLiteral("kind"), QLatin1String(StreamKinds[stream.kind]));
        object.insert(QStringLiteral("index"), stream.index);
        object.insert(QStringLiteral("codec"), stream.codec);
        object.insert(QStringLiteral("language"), stream.language);
        object.insert(QStringLiteral("cover"), stream.cover);
        object.insert(QStringLiteral("default"), stream.isDefault);
        object.insert(QStringLiteral("width"), stream.width);
        object.insert(QStringLiteral("height"), stream.height);
        object.insert(QStringLiteral("sarNum"), stream.sarNum);
        object.insert(QStringLiteral("sarDen"), stream.sarDen);
        object.insert(QStringLiteral("displayAspect"), stream.displayAspect);
        object.insert(QStringLiteral("rotation"), stream.rotation);
        object.insert(QStringLiteral("line"), stream.line);
        streams.append(object);
    }
    return streams;
}

// A stream that does not read as written is left out: the task then knows less of its input,
// as after a probe that told little, and still comes back.
TMediaInfo mediaFrom(const QJsonValue &value)
{
    TMediaInfo media;
    // Of streams sharing an index, only the first one read is kept.
    QSet<int> indexes;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject object = item.toObject();
        const QString kind = object.value(QStringLiteral("kind")).toString();
        const auto known
                = std::find_if(std::begin(StreamKinds), std::end(StreamKinds),
                               [&](const char *name) { return kind == QLatin1String(name); });
        // A missing or non-integer index reads as -1 and so is refused with unknown kinds.
        const int index = object.value(QStringLiteral("index")).toInt(-1);
        if (known == std::end(StreamKinds) || index < 0 || indexes.contains(index))
            continue;
        indexes.insert(index);
        TMediaStream stream;
        stream.kind = TMediaStream::Kind(known - std::begin(StreamKinds));
        stream.index = index;
        stream.codec = object.value(QStringLiteral("codec")).toString();
        stream.language = object.value(QStringLiteral("language")).toString();
        stream.cover = stream.kind == TMediaStream::Video
                && object.value(QStringLiteral("cover")).toBool();
        stream.isDefault = object.value(QStringLiteral("default")).toBool();
        // Negative sizes and aspect parts read as 0.
        stream.width = std::max(0, object.value(QStringLiteral("width")).toInt());
        stream.height = std::max(0, object.value(QStringLiteral("height")).toInt());
        stream.sarNum = std::max(0, object.value(QStringLiteral("sarNum")).toInt());
        stream.sarDen = std::max(0, object.value(QStringLiteral("sarDen")).toInt());
        stream.displayAspect = object.value(QStringLiteral("displayAspect")).toString();
        const int rotation = object.value(QStringLiteral("rotation")).toInt();
        // Only quarter turns within one turn stay: 90 and 270 are kept, while 45, -90 and 360
        // become 0.
        stream.rotation = rotation % 90 == 0 && rotation >= 0 && rotation < 360 ? rotation : 0;
        stream.line = object.value(QStringLiteral("line")).toString();
        media.streams << stream;
    }
    return media;
}

// A lock that is only ever free when its program is gone: never stale by age.
std::unique_ptr<QLockFile> lockFor(const QString &folder, const QString &name)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + LockSuffix));
    lock->setStaleLockTime(0);
    return lock;
}

QJsonObject taskObject(const TTask &task)
{
    QJsonObject object;
    for (const TaskField &field : TaskFields)
        object.insert(QLatin1String(field.key), task.*field.text);
    object.insert(QStringLiteral("status"), StatusText(task.status));
    // Without "streams" the reader gets an empty array and so empty media, as when the probe found
    // nothing.
    if (task.media.Known())
        object.insert(QStringLiteral("streams"), streamsArray(task.media));
    return object;
}

// False for anything that is not a task as written.
bool readTask(const QJsonValue &value, TTask &task)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (const TaskField &field : TaskFields) {
        const QJsonValue text = object.value(QLatin1String(field.key));
        // A missing key reads as an empty text; a key with a non-string value refuses the task,
        // and read() then refuses the whole file.
        if (!text.isString() && !text.isUndefined())
            return false;
        task.*field.text = text.toString();
    }
    if (task.inputFile.isEmpty())
        return false;
    task.media = mediaFrom(object.value(QStringLiteral("streams")));
    const TaskStatus status = StatusFromText(object.value(QStringLiteral("status")).toString());
    // What was being converted when the program ended was not converted.
    if (status == TaskStatus::Converting || status == TaskStatus::None) {
        task.status = TaskStatus::Ok;
        task.hint.clear();
    } else {
        task.status = status;
    }
    return true;
}

} // namespace

// Every change to the list, in rows or in task values, starts the gathering through changed().
TQueueKeeper::TQueueKeeper(TTaskList &tasks, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_folder(folder)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(GatherMs);
    connect(&m_gather, &QTimer::timeout, this, [this] { write(nullptr); });
    connect(&tasks, &TTaskList::rowsInserted, this, &TQueueKeeper::changed);
    connect(&tasks, &TTaskList::rowsRemoved, this, &TQueueKeeper::changed);
    connect(&tasks, &TTaskList::wasReset, this, &TQueueKeeper::changed);
    connect(&tasks, &TTaskList::tasksChanged, this, &TQueueKeeper::changed);
}

TQueueKeeper::~TQueueKeeper()
{
    // The list file stays on disk, so a program that ends without Close leaves its list for the
    // next start to claim.
    if (m_lock)
        m_lock->unlock();
}

QString TQueueKeeper::FilePath() const
{
    // Empty until Open has chosen a name.
    return m_name.isEmpty() ? QString() : QDir(m_folder).filePath(m_name + QueueSuffix);
}

bool TQueueKeeper::Open(QString *error)
{
    // A second Open keeps the name and file already chosen.
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    // Names look like "4120-0a3f9c21": the process id and eight random hex digits. A name is taken
    // only when its lock is got and no list of that name is left from an earlier run; up to ten
    // names are tried.
    for (int attempt = 0; attempt < 10 && !m_lock; ++attempt) {
        const QString name
                = QStringLiteral("%1-%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        auto lock = lockFor(m_folder, name);
        if (lock->tryLock(0) && !QFileInfo::exists(QDir(m_folder).filePath(name + QueueSuffix))) {
            m_lock = std::move(lock);
            m_name = name;
        } else if (lock->error() == QLockFile::PermissionError
                   || lock->error() == QLockFile::UnknownError) {
            // A permission or unknown error would stop any other name alike, so trying further is
            // pointless.
            break;
        }
    }
    if (!m_lock) {
        if (error)
            *error = QStringLiteral("Cannot write in the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    // The list is written at once; on failure the lock is dropped, so changed() then starts no
    // timer and nothing is written.
    if (!write(error)) {
        m_lock->unlock();
        m_lock.reset();
        return false;
    }
    return true;
}

// A change while the timer runs does not restart it, so steady changes cannot put the write off;
// the write reads the list as it stands when the timer fires.
void TQueueKeeper::changed()
{
    // Gathered, but never for longer than a second after the first change.
    if (m_lock && !m_gather.isActive())
        m_gather.start();
}

// Writes only when a change is waiting; otherwise the file is already current.
void TQueueKeeper::Flush()
{
    if (m_gather.isActive()) {
        m_gather.stop();
        write(nullptr);
    }
}

// Leaves the file on disk and frees its lock, so a later start's Claim can take the list back.
void TQueueKeeper::Keep()
{
    if (!m_lock)
        return;
    if (m_gather.isActive()) {
        m_gather.stop();
        write(nullptr);
    }
    m_lock->unlock();
    m_lock.reset();
}

// The timer stops first, since the file is about to be removed.
void TQueueKeeper::Close()
{
    m_gather.stop();
    if (!m_lock)
        return;
    QFile::remove(FilePath());
    m_lock->unlock();
    m_lock.reset();
}

bool TQueueKeeper::write(QString *error)
{
    if (!m_lock)
        return false;
    // Without a source of temporary outputs none are recorded.
    const QStringList temporaries = m_temporaries ? m_temporaries() : QStringList();
    // Each temporary output keeps the time it was first recorded, for as long as it is named.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QHash<QString, QDateTime> recordedAt;
    QDateTime earliest;
    for (const QString &temporary : temporaries) {
        // A name already recorded keeps its first time; a new one gets now. A name no longer given
        // is dropped, and if named again later it counts as new.
        const QDateTime at = m_recordedAt.value(temporary, now);
        recordedAt.insert(temporary, at);
        if (earliest.isNull() || at < earliest)
            earliest = at;
    }
    m_recordedAt = recordedAt;
    QString problem;
    // With no tasks to keep and no temporary outputs, the file would bring nothing back, so it is
    // removed rather than written.
    if ((m_tasks.IsEmpty() || !m_tasksKept) && temporaries.isEmpty()) {
        // Nothing to bring back.
        if (QFile::exists(FilePath()) && !QFile::remove(FilePath()))
            problem = QStringLiteral("Cannot remove \"%1\".")
                              .arg(QDir::toNativeSeparators(FilePath()));
    } else {
        QJsonArray tasks;
        // When m_tasksKept is false only the temporary outputs are written, under an empty task
        // array.
        for (int row = 0; m_tasksKept && row < m_tasks.Count(); ++row)
            tasks.append(taskObject(m_tasks.At(row)));
        QJsonObject queue;
        queue.insert(QStringLiteral("kind"), Kind);
        queue.insert(QStringLiteral("version"), Version);
        queue.insert(QStringLiteral("tasks"), tasks);
        queue.insert(QStringLiteral("temporaries"), QJsonArray::fromStringList(temporaries));
        // Written whole under another name and then renamed: a program killed while writing
        // leaves the last complete list.
        QSaveFile file(FilePath());
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(queue).toJson(QJsonDocument::Compact)) < 0
            || !file.commit()) {
            problem = QStringLiteral("Cannot write \"%1\". %2")
                              .arg(QDir::toNativeSeparators(FilePath()), file.errorString());
        } else if (!earliest.isNull()) {
            // The file's own time says from when its temporary outputs may date: the start after
            // a crash removes none older than the file. An edit by hand makes the file new, and so
            // protects every file of the user's it might name.
            QFile written(FilePath());
            // The time is set back by RecordLeadSec from the earliest record, so an output made
            // shortly before it was recorded is still no older than the file and Discard still
            // removes it.
            if (written.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
                written.setFileTime(earliest.addSecs(-RecordLeadSec),
                                    QFileDevice::FileModificationTime);
        }
    }
    if (problem.isEmpty()) {
        m_failing = false;
        return true;
    }
    if (error)
        *error = problem;
    // writeFailed comes once per run of failures; a successful write clears m_failing, so the next
    // failure is reported again.
    if (!m_failing) {
        m_failing = true;
        emit writeFailed(problem);
    }
    return false;
}

std::vector<std::unique_ptr<TLeftQueue>> TLeftQueue::Claim(const QString &folder)
{
    std::vector<std::unique_ptr<TLeftQueue>> left;
    const QFileInfoList files
            = QDir(folder).entryInfoList({QLatin1Char('*') + QueueSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        auto claim = lockFor(folder, file.completeBaseName());
        // Held by a program that is still running: its list is in use.
        if (!claim->tryLock(0))
            continue;
        std::unique_ptr<TLeftQueue> queue(new TLeftQueue);
        queue->m_path = file.absoluteFilePath();
        queue->m_claim = std::move(claim);
        // A list that cannot be read is still returned, marked damaged, so the caller can set it
        // aside.
        queue->read();
        left.push_back(std::move(queue));
    }
    return left;
}

TLeftQueue::~TLeftQueue()
{
    if (m_claim)
        m_claim->unlock();
}

void TLeftQueue::read()
{
    QFile file(m_path);
    // Marked damaged before reading, so every early return below leaves it damaged; the time is
    // read first, as Discard compares against it.
    m_damaged = true;
    m_written = QFileInfo(m_path).lastModified();
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Text that is no JSON object gives an empty object, which fails the kind test.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject queue = document.object();
    if (queue.value(QStringLiteral("kind")).toString() != Kind
        || queue.value(QStringLiteral("version")).toInt() != Version
        || !queue.value(QStringLiteral("tasks")).isArray())
        return;
    std::vector<TTask> tasks;
    for (const QJsonValue &value : queue.value(QStringLiteral("tasks")).toArray()) {
        TTask task;
        // One bad task refuses the whole file: nothing of a list is taken back in part.
        if (!readTask(value, task))
            return;
        tasks.push_back(task);
    }
    QStringList temporaries;
    // A list without "temporaries" reads as having none.
    for (const QJsonValue &value : queue.value(QStringLiteral("temporaries")).toArray()) {
        if (!value.isString())
            return;
        temporaries << value.toString();
    }
    m_tasks = std::move(tasks);
    m_temporaries = temporaries;
    m_damaged = false;
}

int TLeftQueue::RestoreInto(TTaskList &list) const
{
    // One file, one task: a file the list holds already (from another queue) stays once.
    QSet<QString> present;
    for (int row = 0; row < list.Count(); ++row)
        present.insert(FileIdentity(list.At(row).inputFile));
    std::vector<TTask> back;
    for (const TTask &task : m_tasks) {
        if (!present.contains(FileIdentity(task.inputFile))) {
            present.insert(FileIdentity(task.inputFile));
            back.push_back(task);
        }
    }
    const int count = int(back.size());
    // Restored tasks go after those already listed; the result counts only those added.
    list.Insert(list.Count(), std::move(back));
    return count;
}

void TLeftQueue::Discard()
{
    for (const QString &temporary : std::as_const(m_temporaries)) {
        // Only what the program names its temporary outputs, and only files made since the queue
        // was written as it stands: a name in an edited queue can never make it remove a file of
        // the user's.
        const QFileInfo info(temporary);
        if (IsTemporaryOutputName(info.fileName()) && info.isFile() && !info.isSymLink()
            && m_written.isValid() && info.lastModified() >= m_written)
            QFile::remove(temporary);
    }
    // The list is removed even when some of its temporary outputs were kept.
    QFile::remove(m_path);
}

QString TLeftQueue::SetAside()
{
    const QFileInfo info(m_path);
    // Tries "<name>.damaged-1" up to "<name>.damaged-999"; the new name lacks the list suffix, so
    // Claim no longer finds the file. Empty when the rename fails or every name is taken.
    for (int counter = 1; counter < 1000; ++counter) {
        const QString aside = info.dir().filePath(
                QStringLiteral("%1.damaged-%2").arg(info.completeBaseName()).arg(counter));
        if (QFileInfo::exists(aside))
            continue;
        return QFile::rename(m_path, aside) ? aside : QString();
    }
    return {};
}
