/*
 * Keeps the finished pieces of each task in a folder under `m_folder`, named by a short hash of
 * the task's fingerprint, which holds the full fingerprint text in one file and a lock file beside
 * it. Claim makes and locks a folder, emptying it when the stored fingerprint differs. Release
 * unlocks a claimed folder and, unless kept, empties and removes it. RemoveOthers clears every
 * unlocked folder that no kept fingerprint names. `m_locks` holds each claimed path's lock, so
 * this object never claims a path twice and never clears a folder it holds itself.
 */
#include "conversion/piecestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace {

const char *const FingerprintFile = "fingerprint.txt";
const char *const LockFile = "lock";

QByteArray readFingerprint(const QDir &dir)
{
    QFile file(dir.filePath(QLatin1String(FingerprintFile)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TPieceStore::TPieceStore(const QString &folder)
    : m_folder(folder)
{ }

TPieceStore::~TPieceStore() = default;

QString TPieceStore::FolderName(const QString &fingerprint)
{
    // SHA-1 of the UTF-8 fingerprint as 40 hex digits, cut to the first 20; two fingerprints may
    // share a name, which is why Claim compares the stored text.
    return QString::fromLatin1(
            QCryptographicHash::hash(fingerprint.toUtf8(), QCryptographicHash::Sha1)
                    .toHex()
                    .left(20));
}

QString TPieceStore::Claim(const QString &fingerprint)
{
    const QString path = QDir(m_folder).filePath(FolderName(fingerprint));
    // A path already in `m_locks` gives an empty result rather than a second claim; mkpath also
    // succeeds when the folder is already there.
    if (m_locks.count(path) || !QDir().mkpath(path))
        return QString();
    QDir dir(path);
    auto lock = std::make_unique<QLockFile>(dir.filePath(QLatin1String(LockFile)));
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: a folder held elsewhere gives an empty result at once, and the
    // local lock is dropped on return.
    if (!lock->tryLock(0))
        return QString();
    const QByteArray text = fingerprint.toUtf8();
    if (readFingerprint(dir) != text) {
        // Another task's pieces under the same short name, or a folder left half made: what it
        // holds belongs to nothing this task can use.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name != QLatin1String(LockFile))
                dir.remove(name);
        }
        // QSaveFile writes the fingerprint whole or not at all, so a failed write leaves a folder
        // with no fingerprint, never a partial one.
        QSaveFile file(dir.filePath(QLatin1String(FingerprintFile)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return QString();
    }
    // Kept in the map, the lock stays held until Release.
    m_locks[path] = std::move(lock);
    return path;
}

void TPieceStore::Release(const QString &folder, bool keep)
{
    const auto found = m_locks.find(folder);
    if (found == m_locks.end())
        return;
    if (!keep) {
        // The fingerprint goes first: a folder without one is never taken for finished pieces.
        QDir dir(folder);
        dir.remove(QLatin1String(FingerprintFile));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name != QLatin1String(LockFile))
                dir.remove(name);
        }
    }
    // Unlocking removes the lock file, so the rmdir after it finds the folder empty; rmdir removes
    // only an empty folder.
    found->second->unlock();
    m_locks.erase(found);
    if (!keep)
        QDir().rmdir(folder);
}

void TPieceStore::RemoveOthers(const QStringList &kept)
{
    QStringList keptNames;
    for (const QString &fingerprint : kept)
        keptNames << FolderName(fingerprint);
    const QDir root(m_folder);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = root.filePath(name);
        // Folders this object holds are skipped as well, even when `kept` does not name them.
        if (keptNames.contains(name) || m_locks.count(path))
            continue;
        QLockFile lock(QDir(path).filePath(QLatin1String(LockFile)));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // another program's run is using it
        QDir dir(path);
        dir.remove(QLatin1String(FingerprintFile));
        for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (file != QLatin1String(LockFile))
                dir.remove(file);
        }
        // The fingerprint goes first here too, and the lock last, so the folder is empty for
        // rmdir.
        lock.unlock();
        root.rmdir(name);
    }
}
