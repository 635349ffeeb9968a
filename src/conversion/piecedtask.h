#pragma once

#include "conversion/pieceplan.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TEncoderProcess;
class TPieceStore;
class TTaskList;
struct TMediaInfo;
struct TTask;

// The encoder runs of one task made in pieces: each missing piece of video and the sound, as
// many at once as the run gives it places, then the join into the task's temporary output,
// which the run starts as the task's own encoder (JoinArguments). Pieces finished by an earlier
// run of the same task are not made again.
class TPiecedTask : public QObject
{
    Q_OBJECT
public:
    TPiecedTask(TPieceStore &store, QString folder, TPiecePlan plan, QString encoderPath,
                QObject *parent = nullptr);
    ~TPiecedTask() override;

    // Starts the next step not yet begun; false when none is left, or when it cannot be
    // started, which fails the task (`failed`).
    bool StartNext();
    bool HasPending() const;
    int Running() const;
    // Ends the running encoders at once; their parts are not kept.
    void Terminate();

    // The clip seconds done: the pieces finished, and those running as far as they came.
    double Position() const;
    // The encoders running now, which a pause holds.
    QList<TEncoderProcess *> Encoders() const;
    // The files the running encoders write.
    QStringList Writing() const;
    // How many pieces of video the task has, and how many an earlier run made.
    int PieceCount() const;
    int Reused() const { return m_reused; }

    // The join's arguments once every step is done; empty, with `error` saying why, when its
    // list cannot be written.
    QString JoinArguments(QString &error);

    // The task is over: its running encoders end, and its pieces go, unless `keep` (a stop),
    // when they stay for the next run.
    void Close(bool keep);

signals:
    // A step ended well and its piece is kept; or one failed, with the task's hint.
    void stepEnded();
    void failed(const QString &hint);
    // Position() moved.
    void progressed();

private:
    enum class StepState { Pending, Running, Done };
    struct Run
    {
        int step = 0;
        TEncoderProcess *encoder = nullptr;
        double position = 0;
        int chunks = 0;
        QByteArray report;
    };

    void readOutput(Run &run);
    void runEnded(TEncoderProcess *encoder);

    TPieceStore &m_store;
    QString m_folder;
    TPiecePlan m_plan;
    QString m_encoderPath;
    std::vector<StepState> m_states;
    std::vector<std::unique_ptr<Run>> m_runs;
    int m_reused = 0;
    bool m_closed = false;
};

// The pieced runs of the task, or nullptr when it converts whole (the profile or the input do
// not join exactly, the clip is short, or its folder of pieces cannot be had).
std::unique_ptr<TPiecedTask>
PlanPiecedTask(TPieceStore &store, const TTask &task, const QString &profileArguments,
               const QString &streamArguments, const QString &profileExt, const TMediaInfo &media,
               const QString &outputPath, const QString &runToken, const QString &encoderPath);

// Removes the kept pieces of every task but those of `tasks` that a run with these arguments
// would make in pieces.
void KeepPiecesOf(TPieceStore &store, const TTaskList &tasks, const QString &profileArguments,
                  const QString &profileExt);
