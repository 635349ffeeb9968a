#include "tasks/intake.h"

#include "conversion/outputfiles.h"
#include "profiles/profilecatalogue.h"
#include "settings/appglobals.h"
#include "tasks/mediaprobe.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

// The name after the folder part. A colon marks a drive only on Windows; elsewhere it may be
// part of a name, as in "Episode 1: Pilot.avi".
QString fileNamePart(const QString &path)
{
#ifdef Q_OS_WIN
    return ExtractFileName(path);
#else
    return path.mid(path.lastIndexOf(QDir::separator()) + 1);
#endif
}

} // namespace

bool HasInputExtension(const QString &path, const QStringList &extensions)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    return extensions.contains(extension);
}

QStringList FolderInputs(const QString &folder, const QStringList &extensions)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QLatin1Char('*') + extension;
    // Without QDir::Hidden and QDir::System, hidden files and special files stay out; name
    // filters match without regard to case unless told otherwise.
    QStringList names = dir.entryList(patterns, QDir::Files, QDir::Unsorted);
    // A conversion that a crash left unfinished keeps its output's extension, but it is a
    // broken file: queueing it would only convert garbage.
    names.removeIf([](const QString &name) { return IsTemporaryOutputName(name); });
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    const QString prefix = WithTrailingBackslash(QDir::toNativeSeparators(dir.absolutePath()));
    for (QString &name : names)
        name.prepend(prefix);
    return names;
}

bool CommandLinePaths(const QStringList &parameters, QStringList &paths, QString &error)
{
    paths.clear();
    if (parameters.isEmpty())
        return true;
    const QString first = parameters.constFirst();
    if (!HasInputExtension(first, {QStringLiteral(".tmp")})) {
        paths = parameters;
        return true;
    }
    QFile list(first);
    if (!list.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file \"%1\". %2").arg(first, list.errorString());
        return false;
    }
    const QString text = QString::fromLocal8Bit(list.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        paths << line;
    }
    return true;
}

TTask NewTask(const QString &path, const ProbeValues &probe, const QString &outputExt)
{
    const QString start = QStringLiteral("00:00:00.0");
    TTask task;
    task.inputFile = path;
    task.duration = probe.length;
    task.frameSize = probe.frameSize;
    task.status = TaskStatus::Ok;
    task.newFileName = RemoveFileExt(fileNamePart(path));
    task.outputExt = outputExt;
    task.fileStartTime = start;
    task.fileEndTime = probe.length;
    task.clipDuration = probe.length;
    task.clipStartTime = start;
    task.clipEndTime = probe.length;
    return task;
}

// One request's files still to come, and what to do when the last is in.
struct TTaskIntake::Request
{
    int remaining = 0;
    std::function<void()> done;
};

struct TTaskIntake::Item
{
    QString path;
    QString outputExt;
    std::shared_ptr<Request> request;
    // Deleted later: it may be in the middle of reporting when its task goes in.
    TMediaProbe *probe = nullptr;
    bool started = false;
    bool probed = false;
    ProbeValues values;

    Item() = default;
    Item(const Item &) = delete;
    Item &operator=(const Item &) = delete;
    ~Item()
    {
        if (probe) {
            probe->Cancel();
            probe->deleteLater();
        }
    }
};

TTaskIntake::TTaskIntake(TTaskList &tasks, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
{ }

TTaskIntake::~TTaskIntake()
{
    // No signal may reach a listener that is going away with this object.
    blockSignals(true);
    Cancel();
}

void TTaskIntake::AddFiles(const QStringList &paths, const QString &outputExt,
                           std::function<void()> done)
{
    enqueue(paths, outputExt, std::move(done));
}

void TTaskIntake::AddFolder(const QString &folder, const QString &outputExt,
                            std::function<void()> done)
{
    enqueue(FolderInputs(folder, m_settings.extensions), outputExt, std::move(done));
}

void TTaskIntake::AddDropped(const QStringList &names, const QString &outputExt,
                             std::function<void()> done)
{
    QStringList paths;
    for (const QString &name : names) {
        if (QFileInfo(name).isDir())
            paths << FolderInputs(name, m_settings.extensions);
        else if (HasInputExtension(name, m_settings.extensions))
            paths << name;
    }
    enqueue(paths, outputExt, std::move(done));
}

void TTaskIntake::AddPaths(const QStringList &paths, const QString &outputExt,
                           std::function<void()> done)
{
    QStringList files;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.isFile()) {
            if (HasInputExtension(path, m_settings.extensions))
                files << path;
        } else if (info.isDir()) {
            files << FolderInputs(path, m_settings.extensions);
        }
    }
    enqueue(files, outputExt, std::move(done));
}

void TTaskIntake::Cancel()
{
    const bool wasBusy = Busy();
    // Each item ends its probe's process before it goes.
    m_queue.clear();
    if (wasBusy)
        emit busyChanged(false);
}

void TTaskIntake::enqueue(const QStringList &paths, const QString &outputExt,
                          std::function<void()> done)
{
    const bool wasBusy = Busy();
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    // Ahead of the files that have not begun probing.
    const auto place = std::find_if(m_queue.begin(), m_queue.end(),
                                    [](const Item &item) { return !item.started; });
    // One file, one task, however its path is spelled.
    QSet<QString> known;
    for (int row = 0; row < m_tasks.Count(); ++row)
        known.insert(FileIdentity(m_tasks.At(row).inputFile));
    for (const Item &item : m_queue)
        known.insert(FileIdentity(item.path));
    for (const QString &path : paths) {
        emit fileTaken(path);
        const QString identity = FileIdentity(path);
        if (known.contains(identity))
            continue;
        known.insert(identity);
        Item &item = *m_queue.emplace(place);
        item.path = path;
        item.outputExt = outputExt;
        item.request = request;
        ++request->remaining;
    }
    if (request->remaining == 0) {
        if (request->done)
            request->done();
        return;
    }
    if (!wasBusy)
        emit busyChanged(true);
    pump();
}

void TTaskIntake::pump()
{
    // Probes that cannot start report at once, from inside the loop below; they only ask for
    // another round, so a long list with a missing encoder costs no depth of calls.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    do {
        m_pumpAgain = false;
        commitReady();
        startProbes();
    } while (m_pumpAgain);
    m_pumping = false;
}

void TTaskIntake::startProbes()
{
    const int most = m_settings.parallel > 0 ? m_settings.parallel
                                             : std::max(1, QThread::idealThreadCount());
    int running = 0;
    for (Item &item : m_queue) {
        if (item.started && !item.probed)
            ++running;
    }
    for (Item &item : m_queue) {
        if (running >= most)
            break;
        if (item.started)
            continue;
        item.started = true;
        ++running;
        item.probe = new TMediaProbe(this);
        Item *slot = &item;
        connect(item.probe, &TMediaProbe::finished, this, [this, slot](const ProbeValues &values) {
            slot->probed = true;
            slot->values = values;
            pump();
        });
        item.probe->ProbeMedia(m_settings.encoderPath, item.path, m_settings.probeTimeoutMs);
    }
}

void TTaskIntake::commitReady()
{
    while (!m_queue.empty() && m_queue.front().probed) {
        // Out of the queue before anyone hears of it: a listener may add or cancel meanwhile.
        std::list<Item> front;
        front.splice(front.begin(), m_queue, m_queue.begin());
        Item &item = front.front();
        const int row = m_tasks.Append(NewTask(item.path, item.values, item.outputExt));
        const std::shared_ptr<Request> request = item.request;
        emit taskAdded(row);
        if (m_queue.empty())
            emit busyChanged(false);
        if (--request->remaining == 0 && request->done)
            request->done();
    }
}
