#include "tasks/intake.h"

#include "base/filenames.h"
#include "base/outputfiles.h"
#include "tasks/mediaprobe.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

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

QList<TFolderInput> FolderTreeInputs(const QString &folder, const QStringList &extensions,
                                     bool subfolders)
{
    QList<TFolderInput> inputs;
    QSet<QString> entered;
    // Depth first with a list of its own: a deep tree costs no depth of calls.
    QList<TFolderInput> folders {{folder, QString()}};
    while (!folders.isEmpty()) {
        const TFolderInput current = folders.takeFirst();
        const QDir dir(current.path);
        if (current.path.isEmpty() || !dir.exists())
            continue;
        // A link back up the tree would lead round for ever.
        const QString canonical = dir.canonicalPath();
        if (entered.contains(canonical))
            continue;
        entered.insert(canonical);
        for (const QString &path : FolderInputs(current.path, extensions))
            inputs.append({path, current.subfolder});
        if (!subfolders)
            break;
        QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            const int order = a.compare(b, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a < b;
        });
        QList<TFolderInput> below;
        for (const QString &name : names) {
            below.append({dir.filePath(name),
                          current.subfolder.isEmpty()
                                  ? name
                                  : current.subfolder + QDir::separator() + name});
        }
        folders = below + folders;
    }
    return inputs;
}

QStringList UnreadableFolderNames(const QString &folder, const QStringList &extensions,
                                  bool subfolders)
{
    QStringList names;
#ifdef Q_OS_UNIX
    // Depth first, in the order the listing goes, down only through the folders it enters.
    QList<QByteArray> folders {QFile::encodeName(folder)};
    QSet<QString> entered;
    while (!folders.isEmpty()) {
        const QByteArray current = folders.takeFirst();
        const QString canonical = QDir(QFile::decodeName(current)).canonicalPath();
        if (folder.isEmpty() || canonical.isEmpty() || entered.contains(canonical))
            continue;
        entered.insert(canonical);
        DIR *dir = ::opendir(current.constData());
        if (!dir)
            continue;
        QList<QByteArray> below;
        QStringList here;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith('.'))
                continue;
            const QByteArray path = current + '/' + name;
            struct stat info;
            if (::stat(path.constData(), &info) != 0)
                continue;
            const bool isFolder = S_ISDIR(info.st_mode);
            if (isFolder && subfolders && QFile::encodeName(QFile::decodeName(name)) == name)
                below << path;
            if (QFile::encodeName(QFile::decodeName(name)) == name)
                continue;
            if ((isFolder && subfolders)
                || (S_ISREG(info.st_mode)
                    && HasInputExtension(QFile::decodeName(name), extensions)))
                here << QDir::toNativeSeparators(QFile::decodeName(path));
        }
        ::closedir(dir);
        here.sort(Qt::CaseInsensitive);
        names << here;
        std::sort(below.begin(), below.end());
        folders = below + folders;
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(extensions);
    Q_UNUSED(subfolders);
#endif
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

QString MissingInputReason(const QString &path)
{
    // Names are decoded as UTF-8; bytes that are none come back as U+FFFD, and the name then no
    // longer leads to the file. A name that truly holds U+FFFD exists and never comes here.
    if (path.contains(QChar::ReplacementCharacter))
        return QStringLiteral("Its name is not valid UTF-8 text, so it cannot be opened; rename "
                              "it to convert it.");
    return QStringLiteral("The file does not exist.");
}

QString InputProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return MissingInputReason(path);
    if (info.isDir())
        return QStringLiteral("It is a folder, not a file.");
    if (info.size() == 0)
        return QStringLiteral("The file is empty.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
    return QString();
}

TTask NewTask(const QString &path, const ProbeValues &probe, const QString &outputExt)
{
    const QString start = QStringLiteral("00:00:00.0");
    TTask task;
    task.inputFile = path;
    task.duration = probe.length;
    task.frameSize = probe.frameSize;
    task.media = probe.media;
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
    QString subfolder;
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

namespace {

QList<TFolderInput> single(const QString &path)
{
    return {{path, QString()}};
}

} // namespace

void TTaskIntake::AddFiles(const QStringList &paths, const QString &outputExt,
                           std::function<void()> done)
{
    QList<TFolderInput> inputs;
    for (const QString &path : paths)
        inputs << single(path);
    enqueue(inputs, outputExt, std::move(done));
}

void TTaskIntake::AddFolder(const QString &folder, const QString &outputExt,
                            std::function<void()> done)
{
    enqueue(folderInputs(folder), outputExt, std::move(done));
}

QList<TFolderInput> TTaskIntake::folderInputs(const QString &folder)
{
    const QList<TFolderInput> inputs
            = FolderTreeInputs(folder, m_settings.extensions, m_settings.includeSubfolders);
    // The listing passes over what it cannot name; the user would never learn of those files.
    for (const QString &path :
         UnreadableFolderNames(folder, m_settings.extensions, m_settings.includeSubfolders))
        emit inputRefused(path, MissingInputReason(path));
    return inputs;
}

void TTaskIntake::AddDropped(const QStringList &names, const QString &outputExt,
                             std::function<void()> done)
{
    QList<TFolderInput> inputs;
    for (const QString &name : names) {
        if (QFileInfo(name).isDir())
            inputs << folderInputs(name);
        else if (HasInputExtension(name, m_settings.extensions))
            inputs << single(name);
    }
    enqueue(inputs, outputExt, std::move(done));
}

void TTaskIntake::AddPaths(const QStringList &paths, const QString &outputExt,
                           std::function<void()> done)
{
    QList<TFolderInput> inputs;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.isFile()) {
            if (HasInputExtension(path, m_settings.extensions))
                inputs << single(path);
            else
                emit inputRefused(path,
                                  QStringLiteral("It is not of a type the program converts."));
        } else if (info.isDir()) {
            inputs << folderInputs(path);
        } else {
            emit inputRefused(path, MissingInputReason(path));
        }
    }
    enqueue(inputs, outputExt, std::move(done));
}

void TTaskIntake::Cancel()
{
    const bool wasBusy = Busy();
    // Each item ends its probe's process before it goes.
    m_queue.clear();
    if (wasBusy)
        emit busyChanged(false);
}

void TTaskIntake::enqueue(const QList<TFolderInput> &inputs, const QString &outputExt,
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
    for (const TFolderInput &input : inputs) {
        const QString &path = input.path;
        emit fileTaken(path);
        const QString identity = FileIdentity(path);
        if (known.contains(identity))
            continue;
        known.insert(identity);
        Item &item = *m_queue.emplace(place);
        item.path = path;
        item.subfolder = input.subfolder;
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
        TTask task = NewTask(item.path, item.values, item.outputExt);
        task.subfolder = item.subfolder;
        const std::shared_ptr<Request> request = item.request;
        if (!m_filter || m_filter(task))
            emit taskAdded(m_tasks.Append(std::move(task)));
        if (m_queue.empty())
            emit busyChanged(false);
        if (--request->remaining == 0 && request->done)
            request->done();
    }
}
