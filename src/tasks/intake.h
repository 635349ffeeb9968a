#pragma once

#include "tasks/probereport.h"
#include "tasks/task.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>

class TMediaProbe;
class TTaskList;

// Whether the extension of the path's file name (from its last "." on, lower-cased) is one of
// `extensions`; a name without "." has none.
bool HasInputExtension(const QString &path, const QStringList &extensions);

// The accepted files lying directly in `folder`, as full paths: names matching one of
// `extensions` in any letter case, hidden and special files left out, sorted by name without
// regard to letter case. Unfinished outputs of a conversion are no inputs and are left out.
QStringList FolderInputs(const QString &folder, const QStringList &extensions);

// A file found in a folder, and the subfolder of that folder it lies in ("" for the folder
// itself, "a/b" with the platform's separators for one two levels down).
struct TFolderInput
{
    QString path;
    QString subfolder;
};

// The accepted files in `folder` as FolderInputs() finds them, and with `subfolders` those of
// every subfolder after them, each folder's files before its subfolders', the subfolders sorted
// by name without regard to letter case. Hidden folders are left out, and a folder reached a
// second time through a link is not entered again.
QList<TFolderInput> FolderTreeInputs(const QString &folder, const QStringList &extensions,
                                     bool subfolders);

// The names in `folder` that the listings above pass over because they are no text in the file
// system's encoding (bytes that are no UTF-8), as full paths with replacement characters where
// those bytes stand: files of an accepted type, and with `subfolders` the folders. Hidden ones
// are left out, as the listings leave them out. Empty where the system has no such names.
QStringList UnreadableFolderNames(const QString &folder, const QStringList &extensions,
                                  bool subfolders);

// The paths the command line names: the lines of a ".tmp" list file named first (in any letter
// case), or else the parameters themselves. False, with `error` set, when the list file cannot
// be read.
bool CommandLinePaths(const QStringList &parameters, QStringList &paths, QString &error);

// Why a path given to be converted cannot be: "The file does not exist.", or for a name that
// the file system holds in bytes that are no UTF-8 text (read back with replacement characters,
// so that no file of that name can be opened), that its name must be changed first.
QString MissingInputReason(const QString &path);

// What is wrong with an input that the encoder could not read, in the user's words: missing,
// empty, or not to be read (the system's reason); empty when nothing is seen wrong with it.
QString InputProblem(const QString &path);

// A new task for a probed file: its length and frame size, status "OK", the whole file as its
// clip, the file name without extension as output name and `outputExt` as output extension.
TTask NewTask(const QString &path, const ProbeValues &probe, const QString &outputExt);

// Takes files into the task list: one by one as files, whole folders, dropped names, the
// command line. Every file is probed before it becomes a task; the probes run beside the
// caller, several at once (one per processor core), while the tasks still come into the list
// in exactly the order the files were given. A file that a task already has, or that is already
// waiting to come in, is not taken again, whatever the spelling of its path (FileIdentity).
//
// Requests made while an earlier one is still coming in go ahead of that one's files that have
// not begun probing, as a command served between two files of a folder would. Each request may
// name a function called once its last file is in the list (at once when it brings none).
class TTaskIntake : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString encoderPath;
        QStringList extensions; // the accepted input types, as ".avi"
        int probeTimeoutMs = 30000;
        int parallel = 0; // probes at once; 0 for one per processor core
        bool includeSubfolders = false; // folders bring the files of their subfolders too
    };

    explicit TTaskIntake(TTaskList &tasks, QObject *parent = nullptr);
    ~TTaskIntake() override;

    void SetSettings(const Settings &settings) { m_settings = settings; }
    const Settings &CurrentSettings() const { return m_settings; }

    // Each file as it is, whatever its type (the open-file dialog's choice). `outputExt` is the
    // extension the new tasks get.
    void AddFiles(const QStringList &paths, const QString &outputExt,
                  std::function<void()> done = {});
    // The accepted files lying in the folder (and in its subfolders, when so set); each task
    // keeps the subfolder its file lies in.
    void AddFolder(const QString &folder, const QString &outputExt,
                   std::function<void()> done = {});
    // Dropped names: folders whole, files of an accepted type; the rest is skipped.
    void AddDropped(const QStringList &names, const QString &outputExt,
                    std::function<void()> done = {});
    // Paths as the command line gives them: existing files of an accepted type, existing
    // folders. Every other path is refused (inputRefused); empty ones (the blank lines of a
    // list) are skipped.
    void AddPaths(const QStringList &paths, const QString &outputExt,
                  std::function<void()> done = {});

    // Whether files are still coming in, and how many.
    bool Busy() const { return !m_queue.empty(); }
    int Pending() const { return int(m_queue.size()); }
    // Asked of each probed file's new task before it goes into the list: may change it, or
    // return false to leave the file out (the filter tells why itself). None by default.
    void SetTaskFilter(std::function<bool(TTask &)> filter) { m_filter = std::move(filter); }
    // Ends every probe at once and forgets the files still to come; no process stays behind.
    // The requests' functions are not called.
    void Cancel();

signals:
    void busyChanged(bool busy);
    // A file is about to be added (before the duplicate test).
    void fileTaken(const QString &path);
    void taskAdded(int row);
    // A path that was given, or that a folder holds, and does not become a task; `reason` is a
    // sentence such as "The file does not exist.". Emitted before the request goes on.
    void inputRefused(const QString &path, const QString &reason);

private:
    struct Request;
    struct Item;

    void enqueue(const QList<TFolderInput> &inputs, const QString &outputExt,
                 std::function<void()> done);
    // The folder's files; those whose names cannot be read are refused.
    QList<TFolderInput> folderInputs(const QString &folder);
    // Puts the probed files at the front into the list and starts the next probes.
    void pump();
    void startProbes();
    void commitReady();

    TTaskList &m_tasks;
    Settings m_settings;
    std::function<bool(TTask &)> m_filter;
    std::list<Item> m_queue; // in the order the tasks come into the list
    bool m_pumping = false;
    bool m_pumpAgain = false;
};
