#include "conversion/piecedtask.h"

#include "conversion/piecestore.h"
#include "conversion/streamplan.h"
#include "tasks/mediainfo.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

#include <QFile>

TPiecedTask::TPiecedTask(TPieceStore &store, QString folder, TPiecePlan plan)
    : m_store(store)
    , m_folder(std::move(folder))
    , m_plan(std::move(plan))
{ }

TPiecedTask::~TPiecedTask()
{
    Close(true);
}

QString TPiecedTask::NextArguments(QString &error)
{
    error.clear();
    if (m_joining)
        return QString();
    while (++m_step < m_plan.steps.size()) {
        const TPieceStep &step = m_plan.steps.at(m_step);
        if (!QFile::exists(step.donePath))
            return step.arguments;
        if (step.lengthSec > 0)
            ++m_reused;
    }
    m_joining = true;
    if (!WriteJoinList(m_plan)) {
        error = QStringLiteral("The list of pieces could not be written.");
        return QString();
    }
    return m_plan.joinArguments;
}

bool TPiecedTask::StepDone()
{
    if (m_joining || m_step < 0 || m_step >= m_plan.steps.size())
        return true;
    const TPieceStep &step = m_plan.steps.at(m_step);
    // The rename is what records the piece as finished: a run ended before it leaves only the
    // part, which is made again.
    QFile::remove(step.donePath);
    return QFile::rename(step.partPath, step.donePath);
}

QString TPiecedTask::Writing(const QString &outputPath) const
{
    if (m_joining)
        return outputPath;
    return m_step >= 0 && m_step < m_plan.steps.size() ? m_plan.steps.at(m_step).partPath
                                                       : QString();
}

double TPiecedTask::StepOffset() const
{
    return !m_joining && m_step >= 0 && m_step < m_plan.steps.size()
            ? m_plan.steps.at(m_step).offsetSec
            : 0;
}

double TPiecedTask::StepLength() const
{
    return !m_joining && m_step >= 0 && m_step < m_plan.steps.size()
            ? m_plan.steps.at(m_step).lengthSec
            : 0;
}

int TPiecedTask::PieceCount() const
{
    int count = 0;
    for (const TPieceStep &step : m_plan.steps)
        count += step.lengthSec > 0 ? 1 : 0;
    return count;
}

void TPiecedTask::Close(bool keep)
{
    if (m_closed)
        return;
    m_closed = true;
    // A part is a piece its encoder did not finish: never kept.
    for (const TPieceStep &step : std::as_const(m_plan.steps))
        QFile::remove(step.partPath);
    m_store.Release(m_folder, keep);
}

std::unique_ptr<TPiecedTask> PlanPiecedTask(TPieceStore &store, const ltvItemData &task,
                                            const QString &profileArguments,
                                            const QString &streamArguments,
                                            const QString &profileExt, const TMediaInfo &media,
                                            const QString &outputPath, const QString &runToken)
{
    const TPieceSettings settings = TPieceSettings::FromEnvironment();
    if (!TaskPieceRefusal(task, profileArguments, profileExt, media, settings).isEmpty())
        return nullptr;
    const QString folder = store.Claim(
            TaskFingerprint(task, profileArguments, streamArguments, profileExt, settings));
    if (folder.isEmpty())
        return nullptr;
    return std::make_unique<TPiecedTask>(store, folder,
                                         PlanPieces(task, profileArguments, streamArguments,
                                                    profileExt, media, settings, folder, outputPath,
                                                    runToken));
}

void KeepPiecesOf(TPieceStore &store, const TTaskList &tasks, const QString &profileArguments,
                  const QString &profileExt)
{
    const TPieceSettings settings = TPieceSettings::FromEnvironment();
    QStringList fingerprints;
    for (int row = 0; row < tasks.Count(); ++row) {
        ltvItemData task;
        ReadTask(tasks, row, tfAll, task);
        const TMediaInfo &media = tasks.At(row).media;
        if (!TaskPieceRefusal(task, profileArguments, profileExt, media, settings).isEmpty())
            continue;
        const TStreamPlan plan = PlanStreams(media, profileArguments, profileExt);
        fingerprints << TaskFingerprint(task, profileArguments, plan.arguments, profileExt,
                                        settings);
    }
    store.RemoveOthers(fingerprints);
}
