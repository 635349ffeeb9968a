#pragma once

#include "conversion/pieceplan.h"

#include <QString>
#include <QStringList>

#include <memory>

class TPieceStore;
class TTaskList;
struct TMediaInfo;
struct ltvItemData;

// The encoder runs of one task made in pieces, one after another: each missing piece of video,
// the sound, then the join into the task's temporary output. Pieces finished by an earlier run
// of the same task are skipped.
class TPiecedTask
{
public:
    TPiecedTask(TPieceStore &store, QString folder, TPiecePlan plan);
    ~TPiecedTask();
    TPiecedTask(const TPiecedTask &) = delete;
    TPiecedTask &operator=(const TPiecedTask &) = delete;

    // The arguments of the next encoder run; empty once the join has been handed out, or when
    // the join's list cannot be written (`error` then says why).
    QString NextArguments(QString &error);
    // The run last handed out ended well: its piece is kept for later runs.
    bool StepDone();
    // What the run last handed out writes: a piece's part, or for the join `outputPath`.
    QString Writing(const QString &outputPath) const;
    // Whether the run last handed out is the join.
    bool Joining() const { return m_joining; }
    // Where in the clip the running piece begins and how long it is (0 for the sound and the
    // join, which do not move the task's bar).
    double StepOffset() const;
    double StepLength() const;
    // How many pieces of video the task has, and how many of them an earlier run made.
    int PieceCount() const;
    int Reused() const { return m_reused; }
    // The task is over: its pieces go, unless `keep` (a stop), when they stay for the next run.
    void Close(bool keep);

private:
    TPieceStore &m_store;
    QString m_folder;
    TPiecePlan m_plan;
    int m_step = -1; // the step handed out last
    int m_reused = 0;
    bool m_joining = false;
    bool m_closed = false;
};

// The pieced runs of the task, or nullptr when it converts whole (the profile or the input do
// not join exactly, the clip is short, or its folder of pieces cannot be had).
std::unique_ptr<TPiecedTask> PlanPiecedTask(TPieceStore &store, const ltvItemData &task,
                                            const QString &profileArguments,
                                            const QString &streamArguments,
                                            const QString &profileExt, const TMediaInfo &media,
                                            const QString &outputPath, const QString &runToken);

// Removes the kept pieces of every task but those of `tasks` that a run with these arguments
// would make in pieces.
void KeepPiecesOf(TPieceStore &store, const TTaskList &tasks, const QString &profileArguments,
                  const QString &profileExt);
