#include "conversion/conversionrun.h"

#include "base/commandline.h"
#include "base/encoder.h"
#include "conversion/argumentbuilder.h"
#include "conversion/outputname.h"
#include "conversion/outputreadback.h"
#include "conversion/piecedtask.h"
#include "conversion/piecestore.h"
#include "conversion/progressreport.h"
#include "conversion/streamplan.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Enough of a task's report for its last lines; older output is dropped as it comes.
constexpr qsizetype ReportTailBytes = 16 * 1024;

// How long a subtitle shown at a clip's end may stay on past it.
constexpr double SubtitleOverrunSec = 10;

// The first two pieces of every task's report are its heading, never a progress report.
constexpr int HeadingChunks = 2;

// The probe of an output reads all of it: a large file is given the time its reading takes
// (20 MB a second, far below what a disk gives a file just written), on top of the probe's own.
int probeTimeoutMs(int base, qint64 outputSize)
{
    return int(std::min<qint64>(base + std::max<qint64>(0, outputSize) / 20000, 3600 * 1000));
}

// A length that could not be read (-1) is no length: counted as none.
double clipLength(const TTask &task)
{
    return std::max(0.0, task.ClipDurationSec());
}

} // namespace

struct TConversionRun::Task
{
    int row = 0;
    QString fileName;
    QString outputPath;
    QString folder; // where the output goes, and the task as it was read: a name taken meanwhile
    TTask data; // is replaced by the next one the rules give
    double clip = 0;
    double position = 0; // the highest progress time read
    int percent = 0; // the task's own bar
    double speed = -1; // the encoder's, as it last told it
    int shownPercent = -1; // the bar and speed last published
    double shownSpeed = -1;
    int chunks = 0;
    QString temporaryPath; // what the encoder writes; renamed to outputPath once checked
    OutputExpectation expected;
    QString note; // what the output leaves out of the input, for the tooltip of a good one
    QByteArray report;
    TEncoderProcess *encoder = nullptr; // the conversion, and then the probe of its output
    // The encoder has ended and its output is being probed; the task holds no place among the
    // encoders any more.
    bool checking = false;
    qint64 outputSize = -1;
    double provenSec = -1; // how far the output's own structure showed its data to reach
    bool clearFrameDuration = false; // see TStreamPlan
    QByteArray probeReport;
    std::unique_ptr<TPiecedTask> pieces; // a long task made in pieces; null for one run
};

TConversionRun::TConversionRun(const TTaskList &tasks, RunSettings settings, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_settings(std::move(settings))
    , m_runNames(QStringList())
    , m_pause(m_settings.holdProcess)
{
    m_settings.simultaneous = std::max(1, m_settings.simultaneous);
    m_displayTimer.setSingleShot(true);
    // Never early: the interval is the most the display may change, not a rough pace.
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_displayTimer, &QTimer::timeout, this, &TConversionRun::publishDisplay);
}

TConversionRun::~TConversionRun()
{
    // An encoder must not outlive the run that reads it, nor a half file the run.
    m_pause.Release();
    for (Task &task : m_running) {
        delete task.encoder;
        DiscardOutput(task.temporaryPath);
    }
}

void TConversionRun::Start()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    m_count = m_tasks.Count();
    QStringList inputs;
    for (int row = 0; row < m_count; ++row) {
        m_total += clipLength(m_tasks.At(row));
        inputs << m_tasks.At(row).inputFile;
    }
    // No output of this run lands on another's or on an input still to be converted.
    m_runNames = TRunOutputNames(inputs);
    m_runToken = NewRunToken();
    if (!m_settings.piecesFolder.isEmpty()) {
        m_pieceStore = std::make_unique<TPieceStore>(m_settings.piecesFolder);
        // An open run learns its last rows at Close: the pieces of files still coming stay.
        if (!m_open)
            KeepPiecesOf(*m_pieceStore, m_tasks, m_settings.profileArguments,
                         m_settings.profileExt);
    }
    m_startQueued = true;
    QMetaObject::invokeMethod(this, &TConversionRun::startTasks, Qt::QueuedConnection);
}

void TConversionRun::Stop(RunEnd reason)
{
    if (m_state != State::Running)
        return;
    // From here on the run takes no more steps, whatever the listeners do meanwhile.
    m_state = State::Ended;
    m_displayTimer.stop();
    // Ended from running: a stopped encoder would wait for its end signal for ever.
    m_pause.Release();
    const bool betweenTasks = encoding() == 0;
    settleChecks();
    if (betweenTasks) {
        // Between two tasks: the ones about to begin are the ones stopped.
        const int about = std::min(m_settings.simultaneous, m_count - m_next);
        for (int row = m_next; row < m_next + about; ++row)
            emit taskStatusChanged(row, TaskStatus::Stopped, QString());
    }
    abandonRunning(TaskStatus::Stopped);
    emit ended(reason, m_failed, m_count);
}

QList<TEncoderProcess *> TConversionRun::encoders() const
{
    // A task whose output is being checked holds its probe, not an encoder: the check ends.
    QList<TEncoderProcess *> running;
    for (const Task &task : m_running) {
        if (task.checking)
            continue;
        if (task.encoder)
            running << task.encoder;
        if (task.pieces)
            running << task.pieces->Encoders();
    }
    return running;
}

void TConversionRun::TakeAppended()
{
    if (m_state != State::Running)
        return;
    for (int row = m_count; row < m_tasks.Count(); ++row) {
        m_total += clipLength(m_tasks.At(row));
        m_runNames.Add(m_tasks.At(row).inputFile);
    }
    m_count = m_tasks.Count();
    queueStart();
}

void TConversionRun::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_state == State::Running && m_pieceStore)
        KeepPiecesOf(*m_pieceStore, m_tasks, m_settings.profileArguments, m_settings.profileExt);
    if (m_state == State::Running && m_running.empty() && m_next >= m_count && !m_startQueued)
        endRun(RunEnd::Completed);
}

QStringList TConversionRun::TemporaryFiles() const
{
    QStringList files;
    for (const Task &task : m_running) {
        if (task.pieces)
            files << task.pieces->Writing();
        // A pieced task writes its output only when its pieces are joined.
        if (!task.temporaryPath.isEmpty() && (!task.pieces || task.encoder))
            files << task.temporaryPath;
    }
    return files;
}

void TConversionRun::startTasks()
{
    m_startQueued = false;
    if (m_state != State::Running)
        return;
    // A Pause or a Stop after the running files may come from a listener of a task just begun.
    while (!Paused() && !m_stopAfterRunning && encoding() < m_settings.simultaneous
           && m_next < m_count) {
        if (!startTask(m_next++))
            return;
    }
    // Places no task takes go to the pieces of long files, the first file's first.
    for (Task &task : m_running) {
        while (!Paused() && task.pieces && !task.encoder && encoding() < m_settings.simultaneous
               && task.pieces->StartNext()) { }
    }
    if (m_running.empty() && m_next >= m_count && !m_open)
        endRun(RunEnd::Completed); // no tasks at all
    else
        updateDisplay();
}

bool TConversionRun::startTask(int row)
{
    const TTask data = m_tasks.At(row);
    Task &task = m_running.emplace_back();
    task.row = row;
    task.fileName = QFileInfo(data.inputFile).fileName();
    task.clip = clipLength(data);
    const TMediaInfo media = m_tasks.At(row).media;
    const TStreamPlan plan = PlanStreams(media, m_settings.profileArguments, m_settings.profileExt);
    const QString refusal = plan.refusal.isEmpty()
            ? ClipRefusal(plan, data.ClipStartSec() != data.FileStartSec())
            : plan.refusal;
    if (!refusal.isEmpty()) {
        // Known to fail before it starts: said at once, and the run goes on with the others.
        m_done += task.clip;
        ++m_failed;
        finishTask(task, TaskStatus::Failed, refusal);
        return m_state == State::Running;
    }
    task.note = plan.note;
    task.clearFrameDuration = plan.clearFrameDuration;

    const TTask &entry = m_tasks.At(row);
    const QString folder = TaskOutputFolder(m_settings.outputFolder, m_settings.placement, entry);
    // The subfolders kept under the output folder come into being as their first output does.
    if (m_settings.placement == OutputPlacement::OutputTree && !entry.subfolder.isEmpty()
        && !QDir().mkpath(folder)) {
        m_done += task.clip;
        ++m_failed;
        finishTask(task, TaskStatus::Failed,
                   QStringLiteral("The folder \"%1\" could not be created.")
                           .arg(QDir::toNativeSeparators(folder)));
        return m_state == State::Running;
    }
    const bool rename = m_settings.renameChosen && m_settings.renameChosen();
    // A name this run has written, or that another task of it is writing, is taken in either
    // mode, as is every task's input.
    task.folder = folder;
    task.data = data;
    task.outputPath = OutputPathFor(
            folder, data, m_settings.profileExt, row, rename, {},
            [this](const QString &path) { return m_runNames.Taken(path) || outputClaimed(path); });
    task.temporaryPath = TemporaryOutputPath(task.outputPath, m_runToken);
    task.expected = ExpectedOutput(data, m_settings.profileArguments, m_settings.profileExt, media);
    // Subtitles carry their own end times. Where nothing cuts the file they end where the
    // input's do; a clip's end must end them too, and a subtitle the encoder lets run on past it
    // makes a longer file than asked for.
    if (plan.subtitles > 0) {
        if (data.ClipDurationSec() != data.DurationSec())
            task.expected.subtitlesCut = true;
        else
            task.expected.overrunSec = SubtitleOverrunSec;
    }

    if (m_pieceStore)
        task.pieces = PlanPiecedTask(*m_pieceStore, data, m_settings.profileArguments,
                                     plan.arguments, m_settings.profileExt, media,
                                     task.temporaryPath, m_runToken, m_settings.encoderPath);
    if (task.pieces && task.pieces->HasPending())
        return startPieces(task);

    Task *slot = &task;
    TEncoderProcess *encoder = newProcess(task);
    connect(encoder, &TEncoderProcess::ended, this, [this, slot] { encoderEnded(*slot); });
    QString commandLine = BuildTaskCommandLine(data, m_settings.profileArguments + plan.arguments,
                                               task.temporaryPath);
    if (task.pieces) {
        // Every piece was made by an earlier run: only the join is left.
        QString error;
        const QString join = task.pieces->JoinArguments(error);
        if (join.isEmpty())
            task.pieces.reset();
        else
            commandLine = join;
    }
    if (!encoder->Start(m_settings.encoderPath, commandLine)) {
        const QString systemReason = encoder->StartError();
        delete task.encoder;
        task.encoder = nullptr;
        const QString tooLong = CommandLineTooLong(SplitCommandLine(commandLine));
        if (!tooLong.isEmpty()) {
            // This task's own command line, not the encoder: the others can still be converted.
            m_done += task.clip;
            ++m_failed;
            finishTask(task, TaskStatus::Failed, tooLong);
            return m_state == State::Running;
        }
        m_running.pop_back();
        m_state = State::Ended;
        m_displayTimer.stop();
        emit taskStatusChanged(row, TaskStatus::Failed,
                               EncoderStartFailureText(m_settings.encoderPath, systemReason));
        // The batch cannot go on without its encoder; the others stop with it, but an output
        // already encoded is still judged.
        settleChecks();
        abandonRunning(TaskStatus::Stopped);
        emit ended(RunEnd::StartFailed, m_failed, m_count);
        return false;
    }
    emit taskStatusChanged(row, TaskStatus::Converting, QString());
    // A listener may have stopped the run, and the task with it.
    return m_state == State::Running;
}

TEncoderProcess *TConversionRun::newProcess(Task &task)
{
    task.encoder = new TEncoderProcess(this);
    Task *slot = &task;
    connect(task.encoder, &TEncoderProcess::outputReady, this, [this, slot] { takeOutput(*slot); });
    return task.encoder;
}

void TConversionRun::takeOutput(Task &task)
{
    QByteArray chunk;
    while (m_state == State::Running && task.encoder->TakeChunk(chunk)) {
        if (task.checking)
            task.probeReport += chunk;
        else
            evaluate(task, chunk);
    }
}

void TConversionRun::evaluate(Task &task, const QByteArray &chunk)
{
    task.report += chunk;
    if (task.report.size() > 2 * ReportTailBytes)
        task.report.remove(0, task.report.size() - ReportTailBytes);
    if (task.chunks++ < HeadingChunks)
        return;
    // The total counts the clip seconds done over every task, those still running included.
    double done = m_done;
    for (const Task &other : m_running) {
        if (&other != &task)
            done += other.position;
    }
    TaskProgress progress;
    progress.position = task.position;
    progress.current = task.percent;
    progress.total = m_totalPercent;
    const QString text = QString::fromLocal8Bit(chunk);
    // The join's report tells times already counted by the pieces.
    if (!task.pieces)
        EvaluateChunk(text, task.clip, done, m_total, progress);
    task.position = progress.position;
    task.percent = progress.current;
    ReadProgressSpeed(text, task.speed);
    m_totalPercent = progress.total;
    updateDisplay();
}

void TConversionRun::encoderEnded(Task &task)
{
    takeOutput(task);
    if (m_state != State::Running)
        return;
    m_done += task.clip;
    task.position = 0;
    task.checking = true;
    // The next task need not wait for this one's check: its place is free.
    queueStart();
    const QString encoderEnd = EncoderEndText(task.encoder->Crashed(), task.encoder->ExitCode());
    task.encoder->disconnect(this);
    task.encoder->deleteLater();
    task.encoder = nullptr;
    if (!encoderEnd.isEmpty()) {
        DiscardOutput(task.temporaryPath);
        ++m_failed;
        // The encoder's words for an empty or vanished input ("Invalid data found") do not say
        // what the user can see for himself.
        const QString inputProblem = InputProblem(task.data.inputFile);
        finishTask(task, TaskStatus::Failed,
                   FailedTaskHint(inputProblem.isEmpty() ? encoderEnd : inputProblem,
                                  QString::fromLocal8Bit(task.report), FailedTaskHintLines));
        return;
    }
    if (task.clearFrameDuration)
        ClearVideoFrameDuration(task.temporaryPath);
    const QFileInfo written(task.temporaryPath);
    task.outputSize = written.exists() ? written.size() : -1;
    // One probe per task, and none for a file that is plainly no output.
    if (task.outputSize <= 0) {
        checkOutput(task, QString());
        return;
    }
    // Most outputs say plainly in their own headers what they hold, which costs far less than
    // starting the encoder again. Those headers can only accept an output; anything they leave in
    // doubt or find wrong goes to the probe, whose report decides and words the failure.
    const OutputReadback readBack = ReadBackOutput(task.temporaryPath);
    if (readBack.read)
        task.provenSec = readBack.lengthSec;
    if (readBack.read
        && OutputProblem(task.outputSize, readBack.lengthSec, readBack.video, task.expected)
                   .isEmpty()) {
        settleOutput(task, QString());
        return;
    }
    Task *slot = &task;
    TEncoderProcess *probe = newProcess(task);
    connect(probe, &TEncoderProcess::ended, this, [this, slot] { probeEnded(*slot); });
    if (!probe->Start(m_settings.encoderPath, OutputProbeArguments(task.temporaryPath))) {
        checkOutput(task, QString());
        return;
    }
    // A probe that hangs must not hold the run up for ever.
    QTimer::singleShot(probeTimeoutMs(m_settings.probeTimeoutMs, task.outputSize), probe,
                       [probe] { probe->Terminate(); });
}

bool TConversionRun::startPieces(Task &task)
{
    TPiecedTask *pieces = task.pieces.get();
    Task *slot = &task;
    // Queued, and received by the pieces themselves: a task they end is gone before its pieces
    // hear of it again.
    connect(
            pieces, &TPiecedTask::progressed, pieces, [this, slot] { piecesProgressed(*slot); },
            Qt::QueuedConnection);
    connect(
            pieces, &TPiecedTask::stepEnded, pieces, [this, slot] { pieceEnded(*slot); },
            Qt::QueuedConnection);
    connect(
            pieces, &TPiecedTask::failed, pieces,
            [this, slot](const QString &hint) { piecesFailed(*slot, hint); }, Qt::QueuedConnection);
    task.position = pieces->Position();
    pieces->StartNext();
    emit taskStatusChanged(task.row, TaskStatus::Converting, QString());
    if (m_state != State::Running)
        return false;
    queueStart(); // spare places take more of its pieces
    return true;
}

void TConversionRun::pieceEnded(Task &task)
{
    // A piece that ended as the run paused: the next, or the join, begins on Resume.
    if (m_state != State::Running || task.encoder || Paused())
        return;
    if (task.pieces->Running() == 0 && !task.pieces->HasPending()) {
        QString error;
        const QString join = task.pieces->JoinArguments(error);
        if (join.isEmpty()) {
            piecesFailed(task, error);
            return;
        }
        Task *slot = &task;
        TEncoderProcess *encoder = newProcess(task);
        connect(encoder, &TEncoderProcess::ended, this, [this, slot] { encoderEnded(*slot); });
        if (!encoder->Start(m_settings.encoderPath, join))
            piecesFailed(task,
                         EncoderStartFailureText(m_settings.encoderPath, encoder->StartError()));
        return;
    }
    // The task keeps its own place; places it took besides go back to the tasks waiting.
    if (task.pieces->Running() == 0)
        task.pieces->StartNext();
    queueStart();
}

void TConversionRun::resumePieces()
{
    // A task whose last piece ended as the run paused goes on to its next piece or the join.
    for (Task &task : m_running) {
        if (task.pieces && !task.encoder && task.pieces->Running() == 0) {
            Task *slot = &task;
            QMetaObject::invokeMethod(
                    task.pieces.get(), [this, slot] { pieceEnded(*slot); }, Qt::QueuedConnection);
        }
    }
}

void TConversionRun::piecesProgressed(Task &task)
{
    if (m_state != State::Running)
        return;
    task.position = std::min(task.clip, task.pieces->Position());
    task.percent = PercentOf(task.position, task.clip);
    double done = m_done;
    for (const Task &other : m_running)
        done += other.position;
    if (m_total != 0)
        m_totalPercent = std::max(m_totalPercent, PercentOf(done, m_total));
    updateDisplay();
}

void TConversionRun::piecesFailed(Task &task, const QString &hint)
{
    if (m_state != State::Running)
        return;
    task.pieces->Terminate();
    m_done += task.clip;
    ++m_failed;
    const QString inputProblem = InputProblem(task.data.inputFile);
    finishTask(task, TaskStatus::Failed, inputProblem.isEmpty() ? hint : inputProblem);
}

void TConversionRun::probeEnded(Task &task)
{
    takeOutput(task);
    if (m_state == State::Running)
        checkOutput(task, QString::fromLocal8Bit(task.probeReport));
}

void TConversionRun::checkOutput(Task &task, const QString &probeReport)
{
    settleOutput(task,
                 OutputProblem(task.outputSize, probeReport, task.temporaryPath, task.expected,
                               task.provenSec));
}

void TConversionRun::settleOutput(Task &task, QString problem)
{
    if (problem.isEmpty() && commitOutput(task, problem)) {
        m_runNames.Add(task.outputPath);
        emit outputWritten(task.row, task.outputPath);
        finishTask(task, TaskStatus::Complete, task.note);
        return;
    }
    DiscardOutput(task.temporaryPath);
    ++m_failed;
    finishTask(task, TaskStatus::Failed, problem);
}

bool TConversionRun::commitOutput(Task &task, QString &error)
{
    // Each round finds the name taken by a file that appeared since the last: bounded all the
    // same, as something may be creating files as fast as names are chosen.
    for (int round = 0; round < 100; ++round) {
        const bool rename = m_settings.renameChosen && m_settings.renameChosen();
        if (CommitOutput(task.temporaryPath, task.outputPath, !rename, error))
            return true;
        const QFileInfo target(task.outputPath);
        if (!rename || !(target.exists() || target.isSymLink()))
            return false;
        // A file took the output's name while the encoder ran. It is kept, as the user chose,
        // and the output takes the next indexed name, as it would had the file been there at
        // the start.
        const QString next = OutputPathFor(task.folder, task.data, m_settings.profileExt, task.row,
                                           true, {}, [this](const QString &path) {
                                               return m_runNames.Taken(path) || outputClaimed(path);
                                           });
        if (next == task.outputPath)
            return false;
        task.outputPath = next;
    }
    return false;
}

void TConversionRun::finishTask(Task &task, TaskStatus status, QString hint)
{
    const int row = task.row;
    if (task.pieces)
        task.pieces->Close(false); // finished either way: nothing of it is to be resumed
    if (task.encoder) {
        task.encoder->disconnect(this);
        // Deleted later: its own signal is what brought the run here.
        task.encoder->deleteLater();
    }
    m_running.remove_if([&task](const Task &running) { return &running == &task; });

    emit taskStatusChanged(row, status, hint);
    if (m_state != State::Running)
        return;
    if (m_running.empty() && m_stopAfterRunning) {
        Stop();
        return;
    }
    if (m_running.empty() && m_next >= m_count && !m_open) {
        endRun(RunEnd::Completed);
        return;
    }
    updateDisplay();
    queueStart();
}

void TConversionRun::queueStart()
{
    // The next task begins once the event loop has turned, so a Stop given now stops it.
    const bool piecesWaiting
            = std::any_of(m_running.begin(), m_running.end(), [](const Task &task) {
                  return task.pieces && !task.encoder && task.pieces->HasPending();
              });
    if ((m_next < m_count || piecesWaiting) && !m_startQueued) {
        m_startQueued = true;
        QMetaObject::invokeMethod(this, &TConversionRun::startTasks, Qt::QueuedConnection);
    }
}

int TConversionRun::encoding() const
{
    int count = 0;
    for (const Task &task : m_running) {
        // A task making pieces holds as many places as it runs encoders, and at least its own.
        if (!task.checking)
            count += task.pieces && !task.encoder ? std::max(1, task.pieces->Running()) : 1;
    }
    return count;
}

void TConversionRun::settleChecks()
{
    // An output whose encoder has ended is done work: it is judged, not stopped. Its probe is
    // waited for here, as the run ends now.
    std::vector<Task *> checking;
    for (Task &task : m_running) {
        if (task.checking && task.encoder)
            checking.push_back(&task);
    }
    for (Task *task : checking) {
        TEncoderProcess *probe = task->encoder;
        probe->disconnect(this);
        QElapsedTimer waited;
        waited.start();
        QByteArray chunk;
        while (probe->Read(chunk, [&] {
            if (waited.elapsed() >= probeTimeoutMs(m_settings.probeTimeoutMs, task->outputSize))
                probe->Terminate();
        }))
            task->probeReport += chunk;
        checkOutput(*task, QString::fromLocal8Bit(task->probeReport));
    }
}

void TConversionRun::endRun(RunEnd how)
{
    m_state = State::Ended;
    m_pause.Release();
    // The end shows the final values, whatever the display's pace.
    publishDisplay();
    emit ended(how, m_failed, m_count);
}

void TConversionRun::abandonRunning(TaskStatus status)
{
    std::list<Task> running;
    running.swap(m_running);
    for (Task &task : running) {
        if (task.encoder) {
            task.encoder->disconnect(this);
            task.encoder->Terminate();
            task.encoder->deleteLater();
        }
        if (task.pieces)
            task.pieces->Terminate(); // the finished pieces stay for the next run
        // No half file is left behind, and an existing output keeps its contents.
        DiscardOutput(task.temporaryPath);
    }
    for (const Task &task : running)
        emit taskStatusChanged(task.row, status, QString());
}

bool TConversionRun::outputClaimed(const QString &path) const
{
    return std::any_of(m_running.begin(), m_running.end(), [&path](const Task &task) {
        return !task.outputPath.isEmpty() && task.outputPath == path;
    });
}

void TConversionRun::updateDisplay()
{
    if (!m_running.empty()) {
        // The encoders running are what the display is about; a task whose output is being
        // checked shows only while no encoder runs (after the last one).
        const bool anyEncoding = encoding() > 0;
        int least = 100;
        QStringList names;
        for (const Task &task : m_running) {
            if (anyEncoding && task.checking)
                continue;
            least = std::min(least, task.percent);
            names << task.fileName;
        }
        m_current = least;
        m_converting = names.constFirst();
        if (names.size() > 1)
            m_converting += QStringLiteral(" +%1 more").arg(names.size() - 1);
    } else if (m_next < m_count) {
        // Between two tasks the task's bar starts again; after the last it keeps its value.
        m_current = 0;
    }
    scheduleDisplay();
}

void TConversionRun::scheduleDisplay()
{
    // Shown from the event loop, never from inside a step of the run.
    if (m_displayTimer.isActive())
        return;
    const qint64 since = m_lastShown.isValid() ? m_lastShown.elapsed() : DisplayIntervalMs;
    m_displayTimer.start(int(std::max<qint64>(0, DisplayIntervalMs - since)));
}

void TConversionRun::publishDisplay()
{
    m_displayTimer.stop();
    bool shown = false;
    if (m_current != m_shownCurrent || m_totalPercent != m_shownTotal) {
        m_shownCurrent = m_current;
        m_shownTotal = m_totalPercent;
        emit progressChanged(m_current, m_totalPercent);
        shown = true;
    }
    if (m_converting != m_shownConverting) {
        m_shownConverting = m_converting;
        emit convertingChanged(m_converting);
        shown = true;
    }
    // Collected first: a receiver may stop the run, which empties the list of running tasks.
    struct Progress
    {
        int row;
        int percent;
        double speed;
    };
    QList<Progress> changed;
    for (Task &task : m_running) {
        if (task.checking || (task.percent == task.shownPercent && task.speed == task.shownSpeed))
            continue;
        task.shownPercent = task.percent;
        task.shownSpeed = task.speed;
        changed.append({task.row, task.percent, task.speed});
    }
    for (const Progress &progress : std::as_const(changed))
        emit taskProgressChanged(progress.row, progress.percent, progress.speed);
    shown = shown || !changed.isEmpty();
    if (shown)
        m_lastShown.start();
}
