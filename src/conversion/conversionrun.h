#pragma once

#include "base/outputfiles.h"
#include "conversion/outputcheck.h"
#include "conversion/processhold.h"
#include "conversion/runend.h"
#include "conversion/runpause.h"
#include "settings/preferences.h"
#include "tasks/task.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>

class TEncoderProcess;
class TPieceStore;
class TTaskList;

// What a run works with, fixed when it starts.
struct RunSettings
{
    QString encoderPath;
    QString profileArguments; // from BuildProfileArguments, the same for every task
    QString outputFolder; // as the user typed it; a separator is added where missing
    OutputPlacement placement = OutputPlacement::OutputFolder; // see TaskOutputFolder()
    QString profileExt; // "." and the profile's type
    int simultaneous = 1; // encoders running at once; less than 1 counts as 1
    // Asked as each task picks and takes its output name: the settings dialog stays live during
    // a run.
    std::function<bool()> renameChosen;
    // A probe of an output still running after this long is ended; the check then fails.
    int probeTimeoutMs = 30000;
    // How a pause holds the encoders still: the system's way, unless a test watches.
    ProcessHoldFunction holdProcess = HoldProcessGroup;
    // Where long conversions keep their finished pieces between runs (TPieceStore); empty: every
    // task converts whole.
    QString piecesFolder;
};

// One conversion run: every task of the list converted by one run of the encoder each, started
// in list order with up to `simultaneous` encoders at once. Driven by the encoders' own signals,
// so the caller's event loop keeps turning; what happens is reported through the signals. A task
// whose encoder has ended gives its place to the next one while its output is checked.
//
// Each encoder writes into a temporary file beside its output; the file is probed once, and
// only an output that passes the check takes the output's name. No two tasks of a run get the
// same output, and no output lands on a task's input.
//
// The list is read, never written: each task's status goes out through taskStatusChanged, and
// the list must keep its rows while the run lasts.
//
// Typical use:
//     auto *run = new TConversionRun(list, settings, window);
//     connect(run, &TConversionRun::taskStatusChanged, ...);  // and the others
//     run->Start();  // returns at once; `ended` comes later, or from Stop
class TConversionRun : public QObject
{
    Q_OBJECT
public:
    // The bars and the "Converting" text change at most this often.
    static constexpr int DisplayIntervalMs = 100;
    // How many of a failed task's last report lines its hint holds.
    static constexpr int FailedTaskHintLines = 10;

    TConversionRun(const TTaskList &tasks, RunSettings settings, QObject *parent = nullptr);
    ~TConversionRun() override;

    // Takes the clip lengths for the total; the first tasks begin when the event loop next
    // turns, so a Stop already waiting is seen first. Call once.
    void Start();
    // Ends every running encoder at once and marks its task "Stop"; when no encoder runs (between
    // two tasks), the tasks that were about to begin are marked instead. An output whose encoder
    // has ended is still checked (its probe waited for) and its task marked by the result.
    // `ended` is emitted with `reason` before this returns. Does nothing unless the run is going.
    void Stop(RunEnd reason = RunEnd::Stopped);
    // True from Start until `ended`.
    bool Running() const { return m_state == State::Running; }
    // Holds every running encoder still and begins no task until Resume; an output whose
    // encoder had ended is still checked. Stop, a close and the run's end let the encoders go
    // on first, so none stays stopped. False when the run is not going, is paused already, or
    // the system would not hold its encoders.
    bool Pause();
    // The held encoders go on, and tasks begin again as places are free.
    void Resume();
    bool Paused() const { return m_pause.Holding(); }
    // The encoders running now finish and their outputs are checked, but no task begins; the
    // run then ends as a Stop between two tasks ends it. Stop still stops at once.
    void StopAfterRunning();
    bool StoppingAfterRunning() const { return m_stopAfterRunning; }
    // An open run also takes the rows appended to the list after it started (TakeAppended), and
    // when it has converted every row it waits for more instead of ending, until Close. Set
    // before Start.
    void SetOpen(bool open) { m_open = open; }
    // How many encoders run at once from now on (less than 1 counts as 1).
    void SetSimultaneous(int count) { m_settings.simultaneous = std::max(1, count); }
    // Takes the rows appended since Start or the last call into the run, after the rows it has.
    void TakeAppended();
    // No more rows will come: the run ends once those it has are done.
    void Close();
    // The temporary outputs the running encoders are writing (or whose check is going).
    QStringList TemporaryFiles() const;

signals:
    // Converting (with an empty hint) when a task's encoder is about to start; later Complete
    // (the hint says what the output could not keep of the input, if anything), Failed (the
    // hint says why) or Stopped. A task the profile cannot do with its input goes to Failed
    // without an encoder.
    void taskStatusChanged(int row, TaskStatus status, const QString &hint);
    // A task's checked output has taken its name, just before the task is marked "Complete".
    void outputWritten(int row, const QString &path);
    // The least advanced running task's bar and the whole run's, in percent.
    void progressChanged(int current, int total);
    // A running task's own bar in percent and the encoder's speed as a multiple of real time
    // (-1 while it has told none), each time either changes.
    void taskProgressChanged(int row, int percent, double speed);
    // The running tasks' file names: the first of them, and "+N more" for the others.
    void convertingChanged(const QString &text);
    // The run is over. `failed` counts the tasks marked "Failed", `count` all tasks.
    void ended(RunEnd how, int failed, int count);
    // Pause or Resume took effect (a run that ends paused says nothing: it is over).
    void pausedChanged(bool paused);

private:
    enum class State { Idle, Running, Ended };
    struct Task;

    void startTasks();
    bool startTask(int row);
    void takeOutput(Task &task);
    void evaluate(Task &task, const QByteArray &chunk);
    void encoderEnded(Task &task);
    // A task made in pieces (TPiecedTask): its encoders, then the join as its own encoder,
    // whose output is checked as any task's.
    bool startPieces(Task &task);
    void pieceEnded(Task &task);
    void resumePieces();
    void piecesProgressed(Task &task);
    void piecesFailed(Task &task, const QString &hint);
    void probeEnded(Task &task);
    void checkOutput(Task &task, const QString &probeReport);
    // Keeps an output found good (`problem` empty), or fails the task with the problem.
    void settleOutput(Task &task, QString problem);
    // Moves the checked output to its name; false, with `error` saying why, when it cannot.
    bool commitOutput(Task &task, QString &error);
    void queueStart();
    // How many tasks have an encoder running (tasks being checked have none).
    int encoding() const;
    // Those encoders.
    QList<TEncoderProcess *> encoders() const;
    // Finishes at once the checks of tasks whose encoder has ended.
    void settleChecks();
    // Takes the hint by value: it may be the task's own note, and the task goes here.
    void finishTask(Task &task, TaskStatus status, QString hint);
    void endRun(RunEnd how);
    void abandonRunning(TaskStatus status);
    TEncoderProcess *newProcess(Task &task);
    bool outputClaimed(const QString &path) const;

    void updateDisplay();
    void scheduleDisplay();
    void publishDisplay();

    const TTaskList &m_tasks;
    RunSettings m_settings;
    State m_state = State::Idle;
    int m_count = 0;
    int m_next = 0; // the next task to begin
    int m_failed = 0;
    bool m_startQueued = false;
    bool m_stopAfterRunning = false;
    bool m_open = false; // see SetOpen
    double m_total = 0; // clip seconds of the whole run
    double m_done = 0; // clip seconds of the tasks that ended
    std::unique_ptr<TPieceStore> m_pieceStore; // outlives the tasks, which hold its folders
    std::list<Task> m_running; // in list order
    TRunOutputNames m_runNames;
    QString m_runToken;
    TRunPause m_pause;

    // What the bars and the text should show, and what they were last told.
    int m_current = 0;
    int m_totalPercent = 0;
    QString m_converting;
    int m_shownCurrent = 0;
    int m_shownTotal = 0;
    QString m_shownConverting;
    QElapsedTimer m_lastShown;
    QTimer m_displayTimer;
};
