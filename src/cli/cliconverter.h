#pragma once

#include "cli/clioptions.h"
#include "conversion/timerhold.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

class TBatch;
class TCliTemporaries;
struct TTask;

// The command-line converter: the window's batch, driven from a terminal or a script. It reads
// the preferences and the profiles beside the program (never writing either), takes the paths in
// as the window's command line does, and converts, printing a line per file as it starts and
// ends and, on a terminal, a progress bar.
class TCliConverter : public QObject
{
    Q_OBJECT
public:
    enum ExitCode { AllComplete = 0, SomeFailed = 1, UsageError = 2 };

    // `programFolder` ends in a separator; `terminal` says whether `out` is one. What went wrong
    // with a file, and what its output leaves out, is said on its line in `out` and once more in
    // `err`, where a script looks for it; `sameTerminal` (both are the one terminal) says it
    // once.
    TCliConverter(const QString &programFolder, QTextStream &out, QTextStream &err, bool terminal,
                  bool sameTerminal = false, QObject *parent = nullptr);
    ~TCliConverter() override;

    // Sets everything up and starts; the end comes as `finished`, unless the result is
    // immediate (help, a usage error, a dry run...), when it is returned and `finished` never
    // comes. Returns -1 while converting.
    int Start(const QStringList &arguments);
    // How wide the terminal is, so that the progress line never wraps.
    void SetTerminalColumns(int columns) { m_columns = std::max(columns, 20); }
    // Ctrl+C: the run stops as the window's Stop does; the program then ends with SomeFailed.
    void Interrupt();
    // Ctrl+Z: the run's encoders held and its clock stopped, before the converter stops; and
    // Continue once it has been continued (fg, bg). The time between is not counted as running.
    void Suspend();
    void Continue();
    // SIGUSR1: the files being converted finish, no other begins, and the run ends as a stop;
    // Ctrl+C still stops at once.
    void StopAfterRunning();

signals:
    void finished(int exitCode);

private:
    int prepare();
    int listProfiles();
    bool chooseProfile();
    bool readyOutputFolder();
    bool applySettings();
    // Gives a new task the clip of --start and --end; false, the file named as failed with
    // the reason, when the clip does not fit it.
    bool fitClip(TTask &task);
    // A file's task is in the list: its line of a dry run, or its place among the lines.
    void taskAdded(int row);
    // Every path given is a task or was named: a dry run ends, as does one with nothing to do.
    void intakeDone();
    // Starts converting while the files are still being probed; false when it cannot start.
    bool startRun();
    // Files given so far: those in the list and those still being probed.
    int fileCount() const;
    // A path or task that is not converted, and why: a line, and a failure of the batch.
    void notConverted(const QString &name, const QString &reason);
    // A problem or note about one file, for standard error.
    void tellError(const QString &name, const QString &text);
    // The encoder command line of a task, or false (said on standard error) when the run would
    // not convert it.
    bool dryRunLine(int row);
    void taskChanged(int row);
    void taskProgress(int row, int percent, double speed);
    void json(QJsonObject object);
    void runEnded();
    void line(const QString &text);
    void drawBar();
    QString taskName(int row) const;
    QString currentFiles() const;

    QString m_programFolder;
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_terminal;
    bool m_sameTerminal;
    CliOptions m_options;
    std::unique_ptr<TBatch> m_batch;
    std::unique_ptr<TCliTemporaries> m_temporaries; // while the run lasts
    QList<int> m_shownStatus; // per task, the status last printed
    QStringList m_outputs; // per task, the output written
    struct FileProgress
    {
        int percent = 0;
        double speed = -1; // -1 while the encoder has told none
    };
    QHash<int, FileProgress> m_converting; // the tasks being converted, by row
    int m_total = 0;
    int m_notConverted = 0; // paths refused and tasks taken out before the run
    int m_clipRefused = 0; // files whose clip did not fit
    int m_unprobed = 0; // files still to be probed when the run was stopped
    QString m_dryArguments; // the profile's, for a dry run
    QStringList m_planned; // the outputs a dry run has named so far
    bool m_dryRefused = false; // a dry run showed a file the run would fail
    bool m_interrupted = false;
    bool m_stoppingAfterRunning = false;
    bool m_ended = false;
    bool m_barShown = false;
    int m_columns = 80;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    TTimerHold m_tickerHold {m_ticker};
    QElapsedTimer m_pausedSince; // valid while the run is paused
    qint64 m_pausedMs = 0;
};
