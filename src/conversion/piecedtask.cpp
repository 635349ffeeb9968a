/*
 * Drives the encoder runs of one pieced task. The constructor marks each planned step Done when
 * its finished file already exists. StartNext launches the first Pending step as its own encoder
 * process, and readOutput turns that process's report into a position for the run. runEnded then
 * either renames the part to its done path or returns the step to Pending and emits failed.
 * m_states holds one state per plan step, in plan order, beside the live runs in m_runs; Position
 * sums both. Close ends the runs and releases the folder to the store, once only.
 */
#include "conversion/piecedtask.h"

#include "base/encoder.h"
#include "conversion/outputcheck.h"
#include "conversion/piecestore.h"
#include "conversion/progressreport.h"
#include "conversion/streamplan.h"
#include "tasks/mediainfo.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// How many of a failed piece's last report lines its task's hint holds, and how much of its
// report is kept for them.
constexpr int PieceHintLines = 10;
// A report grows until it passes 32 KiB (twice this), then is cut back to its last 16 KiB, so a
// failed run's hint can draw on at least the last 16 KiB of its report.
constexpr qsizetype PieceReportBytes = 16 * 1024;
// The first two pieces of a report are its heading, never a progress report.
constexpr int PieceHeadingChunks = 2;

} // namespace

TPiecedTask::TPiecedTask(TPieceStore &store, QString folder, TPiecePlan plan, QString encoderPath,
                         QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_folder(std::move(folder))
    , m_plan(std::move(plan))
    , m_encoderPath(std::move(encoderPath))
{
    // Only done steps with a positive length count as reused, the same test PieceCount uses.
    for (const TPieceStep &step : std::as_const(m_plan.steps)) {
        const bool done = QFile::exists(step.donePath);
        m_states.push_back(done ? StepState::Done : StepState::Pending);
        if (done && step.lengthSec > 0)
            ++m_reused;
    }
}

TPiecedTask::~TPiecedTask()
{
    // A task destroyed without Close keeps its pieces; after an earlier Close this does nothing.
    Close(true);
}

bool TPiecedTask::HasPending() const
{
    return std::find(m_states.begin(), m_states.end(), StepState::Pending) != m_states.end();
}

int TPiecedTask::Running() const
{
    return int(m_runs.size());
}

bool TPiecedTask::StartNext()
{
    const auto pending = std::find(m_states.begin(), m_states.end(), StepState::Pending);
    if (m_closed || pending == m_states.end())
        return false;
    // Steps start in plan order, always the first still pending.
    const int step = int(pending - m_states.begin());
    m_states[step] = StepState::Running;
    auto run = std::make_unique<Run>();
    run->step = step;
    run->encoder = new TEncoderProcess(this);
    // The Run lives on the heap, so this pointer stays valid while its unique_ptr moves about
    // within m_runs.
    Run *slot = run.get();
    TEncoderProcess *encoder = run->encoder;
    connect(encoder, &TEncoderProcess::outputReady, this, [this, slot] { readOutput(*slot); });
    // Captures the encoder, not the Run: runEnded looks the run up, so an end arriving after
    // Terminate has removed it is ignored.
    connect(encoder, &TEncoderProcess::ended, this, [this, encoder] { runEnded(encoder); });
    m_runs.push_back(std::move(run));
    // The run just pushed is the last one, so pop_back removes exactly it; the step goes back to
    // Pending so a later StartNext can try it again.
    if (!encoder->Start(m_encoderPath, m_plan.steps.at(step).arguments)) {
        const QString reason = EncoderStartFailureText(m_encoderPath, encoder->StartError());
        encoder->disconnect(this);
        m_runs.pop_back();
        encoder->deleteLater();
        m_states[step] = StepState::Pending;
        emit failed(reason);
        return false;
    }
    return true;
}

void TPiecedTask::readOutput(Run &run)
{
    QByteArray chunk;
    // Example: chunks 0 and 1 are the heading and only join the report; chunk 2 is the first read
    // as progress.
    while (run.encoder->TakeChunk(chunk)) {
        run.report += chunk;
        if (run.report.size() > 2 * PieceReportBytes)
            run.report.remove(0, run.report.size() - PieceReportBytes);
        if (run.chunks++ < PieceHeadingChunks)
            continue;
        double seconds = 0;
        const double length = m_plan.steps.at(run.step).lengthSec;
        // The position only rises and is capped at the step's length; a step whose length is not
        // positive never reports progress.
        if (length > 0 && ReadProgressTime(QString::fromLocal8Bit(chunk), seconds)
            && seconds > run.position) {
            run.position = std::min(seconds, length);
            emit progressed();
        }
    }
}

void TPiecedTask::runEnded(TEncoderProcess *encoder)
{
    const auto found = std::find_if(m_runs.begin(), m_runs.end(),
                                    [encoder](const auto &run) { return run->encoder == encoder; });
    if (found == m_runs.end())
        return;
    // Reads what output is left before the run goes, so the hint holds the report's last lines.
    readOutput(**found);
    // Taken out of the vector before the erase, so the Run outlives it for the rest of this
    // method.
    const std::unique_ptr<Run> run = std::move(*found);
    m_runs.erase(found);
    encoder->disconnect(this);
    encoder->deleteLater();
    const TPieceStep &step = m_plan.steps.at(run->step);
    // The encoder is still readable here: deleteLater frees it only once control returns to the
    // event loop.
    const QString end = EncoderEndText(encoder->Crashed(), encoder->ExitCode());
    if (!end.isEmpty()) {
        m_states[run->step] = StepState::Pending;
        QFile::remove(step.partPath);
        emit failed(FailedTaskHint(end, QString::fromLocal8Bit(run->report), PieceHintLines));
        return;
    }
    // The rename is what records the piece as finished: a run ended before it leaves only the
    // part, which is made again.
    QFile::remove(step.donePath);
    // QFile::rename does not overwrite an existing file, hence the removal just before it.
    if (!QFile::rename(step.partPath, step.donePath)) {
        m_states[run->step] = StepState::Pending;
        emit failed(QStringLiteral("A finished piece could not be kept in \"%1\".")
                            .arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    // Position now counts the step's whole length instead of the run's reported position.
    m_states[run->step] = StepState::Done;
    emit progressed();
    emit stepEnded();
}

void TPiecedTask::Terminate()
{
    // The swap empties m_runs first, so Position, Encoders and Writing see no runs; the Runs are
    // freed when this method returns.
    std::vector<std::unique_ptr<Run>> runs;
    runs.swap(m_runs);
    for (const auto &run : runs) {
        run->encoder->disconnect(this);
        run->encoder->Terminate();
        run->encoder->deleteLater();
        m_states[run->step] = StepState::Pending;
        QFile::remove(m_plan.steps.at(run->step).partPath);
    }
}

double TPiecedTask::Position() const
{
    double position = 0;
    // Example: two done pieces of 60 s plus one run at 12.5 s give 132.5.
    for (size_t step = 0; step < m_states.size(); ++step) {
        if (m_states[step] == StepState::Done)
            position += m_plan.steps.at(int(step)).lengthSec;
    }
    for (const auto &run : m_runs)
        position += run->position;
    return position;
}

QList<TEncoderProcess *> TPiecedTask::Encoders() const
{
    QList<TEncoderProcess *> encoders;
    for (const auto &run : m_runs)
        encoders << run->encoder;
    return encoders;
}

QStringList TPiecedTask::Writing() const
{
    QStringList files;
    for (const auto &run : m_runs)
        files << m_plan.steps.at(run->step).partPath;
    return files;
}

int TPiecedTask::PieceCount() const
{
    int count = 0;
    for (const TPieceStep &step : m_plan.steps)
        count += step.lengthSec > 0 ? 1 : 0;
    return count;
}

QString TPiecedTask::JoinArguments(QString &error)
{
    error.clear();
    // The list is written only now, when the join is about to run, from the done paths of steps
    // with a positive length.
    if (!WriteJoinList(m_plan)) {
        error = QStringLiteral("The list of pieces could not be written in \"%1\".")
                        .arg(QDir::toNativeSeparators(m_folder));
        return QString();
    }
    return m_plan.joinArguments;
}

void TPiecedTask::Close(bool keep)
{
    // Closing twice would release the folder twice.
    if (m_closed)
        return;
    Terminate();
    m_closed = true;
    m_store.Release(m_folder, keep);
}

std::unique_ptr<TPiecedTask>
PlanPiecedTask(TPieceStore &store, const TTask &task, const QString &profileArguments,
               const QString &streamArguments, const QString &profileExt, const TMediaInfo &media,
               const QString &outputPath, const QString &runToken, const QString &encoderPath)
{
    const TPieceSettings settings = TPieceSettings::FromEnvironment();
    // Any refusal reason, even one only explaining why, means the task converts whole.
    if (!TaskPieceRefusal(task, profileArguments, profileExt, media, settings).isEmpty())
        return nullptr;
    // The folder is claimed by the task's fingerprint, so a later run of the same task, profile
    // and settings finds the same pieces.
    const QString folder = store.Claim(
            TaskFingerprint(task, profileArguments, streamArguments, profileExt, settings));
    if (folder.isEmpty())
        return nullptr;
    return std::make_unique<TPiecedTask>(store, folder,
                                         PlanPieces(task, profileArguments, streamArguments,
                                                    profileExt, media, settings, folder, outputPath,
                                                    runToken),
                                         encoderPath);
}

void KeepPiecesOf(TPieceStore &store, const TTaskList &tasks, const QString &profileArguments,
                  const QString &profileExt)
{
    const TPieceSettings settings = TPieceSettings::FromEnvironment();
    QStringList fingerprints;
    for (int row = 0; row < tasks.Count(); ++row) {
        const TTask &task = tasks.At(row);
        const TMediaInfo &media = task.media;
        if (!TaskPieceRefusal(task, profileArguments, profileExt, media, settings).isEmpty())
            continue;
        // The stream arguments are worked out here with PlanStreams, since the fingerprint
        // includes them.
        const TStreamPlan plan = PlanStreams(media, profileArguments, profileExt);
        fingerprints << TaskFingerprint(task, profileArguments, plan.arguments, profileExt,
                                        settings);
    }
    store.RemoveOthers(fingerprints);
}
