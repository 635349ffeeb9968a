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

// The paths the command line names: the lines of a ".tmp" list file named first (in any letter
// case), or else the parameters themselves. False, with `error` set, when the list file cannot
// be read.
bool CommandLinePaths(const QStringList &parameters, QStringList &paths, QString &error);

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
    };

    explicit TTaskIntake(TTaskList &tasks, QObject *parent = nullptr);
    ~TTaskIntake() override;

    void SetSettings(const Settings &settings) { m_settings = settings; }
    const Settings &CurrentSettings() const { return m_settings; }

    // Each file as it is, whatever its type (the open-file dialog's choice). `outputExt` is the
    // extension the new tasks get.
    void AddFiles(const QStringList &paths, const QString &outputExt,
                  std::function<void()> done = {});
    // The accepted files lying directly in the folder.
    void AddFolder(const QString &folder, const QString &outputExt,
                   std::function<void()> done = {});
    // Dropped names: folders whole, files of an accepted type; the rest is skipped.
    void AddDropped(const QStringList &names, const QString &outputExt,
                    std::function<void()> done = {});
    // Paths as the command line gives them: existing files of an accepted type, existing
    // folders; the rest is skipped. Empty paths are skipped.
    void AddPaths(const QStringList &paths, const QString &outputExt,
                  std::function<void()> done = {});

    // Whether files are still coming in.
    bool Busy() const { return !m_queue.empty(); }
    // Ends every probe at once and forgets the files still to come; no process stays behind.
    // The requests' functions are not called.
    void Cancel();

signals:
    void busyChanged(bool busy);
    // A file is about to be added (before the duplicate test).
    void fileTaken(const QString &path);
    void taskAdded(int row);

private:
    struct Request;
    struct Item;

    void enqueue(const QStringList &paths, const QString &outputExt, std::function<void()> done);
    // Puts the probed files at the front into the list and starts the next probes.
    void pump();
    void startProbes();
    void commitReady();

    TTaskList &m_tasks;
    Settings m_settings;
    std::list<Item> m_queue; // in the order the tasks come into the list
    bool m_pumping = false;
    bool m_pumpAgain = false;
};
