#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QLockFile;

// Where the finished pieces of long conversions are kept between runs: one folder a task, named
// by its fingerprint (TaskFingerprint) and holding it, in the program's data folder beside the
// kept task list. A folder in use is locked, so that two programs never share one and neither
// removes the other's; a lock whose program has ended is taken over.
//
// A task that is finished (complete or failed) has its folder removed; a stopped one keeps it
// for the next run. What no task of a new run asks for is removed when that run starts.
class TPieceStore
{
public:
    explicit TPieceStore(const QString &folder);
    ~TPieceStore();
    TPieceStore(const TPieceStore &) = delete;
    TPieceStore &operator=(const TPieceStore &) = delete;

    // The folder for the fingerprint, made and locked; empty when it cannot be (another
    // program holds it, or the data folder cannot be written).
    QString Claim(const QString &fingerprint);
    // Unlocks a claimed folder; removes it with what it holds unless `keep`.
    void Release(const QString &folder, bool keep);
    // Removes every folder that no fingerprint of `kept` names and no program holds.
    void RemoveOthers(const QStringList &kept);

    static QString FolderName(const QString &fingerprint);

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<QLockFile>> m_locks;
};
