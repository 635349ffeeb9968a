#pragma once

#include <QList>
#include <QString>

struct TMediaInfo;
struct TTask;

// A long conversion made in pieces of video, each one encoder run over its own range of the
// input, joined afterwards by a stream copy; the sound and the other streams are converted once,
// whole. Finished pieces survive a stop or a crash, so the next run of the same task only makes
// those still missing.

// From how long a clip on it is made in pieces, and how long a piece is. Read from the
// environment (VANTREL_PIECES_FROM_SEC, VANTREL_PIECE_SEC) where set, so tests can use a short
// input; a piece length of 0 or less turns pieces off.
struct TPieceSettings
{
    static constexpr double DefaultFromSec = 120;
    static constexpr double DefaultPieceSec = 30;

    double fromSec = DefaultFromSec;
    double pieceSec = DefaultPieceSec;

    static TPieceSettings FromEnvironment();
};

// Why a profile converts whole, in the user's words ("the picture is copied as it is"); empty
// for a profile whose output joins from pieces exactly.
QString ProfilePieceRefusal(const QString &profileArguments, const QString &profileExt);

// Why this task converts whole; empty when it is made in pieces.
QString TaskPieceRefusal(const TTask &task, const QString &profileArguments,
                         const QString &profileExt, const TMediaInfo &media,
                         const TPieceSettings &settings);

// What a dry run tells of the task: "in 5 pieces of 30 s, joined by a copy", or for a long
// clip that converts whole why it does; empty for a clip too short for pieces.
QString PieceNote(const TTask &task, const QString &profileArguments, const QString &profileExt,
                  const TMediaInfo &media, const TPieceSettings &settings);

// One encoder run of a pieced task: it writes `partPath`, renamed to `donePath` once it ended
// well. The sound run has a length of 0: it does not move the task's bar.
struct TPieceStep
{
    QString arguments;
    QString partPath;
    QString donePath;
    double offsetSec = 0; // where in the clip it begins
    double lengthSec = 0;
};

struct TPiecePlan
{
    QList<TPieceStep> steps; // every piece of video, then the sound (when the output has any)
    // Joins the finished steps into `outputPath`; its list of pieces is written first
    // (WriteJoinList).
    QString joinArguments;
    QString listPath;
};

// The steps of the task in `folder`, named after the profile's type; `streamArguments` are the
// stream choices of the task's plan, which the sound run keeps. A part being written has a
// temporary output's name with `runToken` (TemporaryOutputPath): an encoder of an earlier run
// that is still ending never shares a file with this run's.
TPiecePlan PlanPieces(const TTask &task, const QString &profileArguments,
                      const QString &streamArguments, const QString &profileExt,
                      const TMediaInfo &media, const TPieceSettings &settings,
                      const QString &folder, const QString &outputPath, const QString &runToken);

// Writes the join's list of the plan's pieces of video; false when it cannot be written.
bool WriteJoinList(const TPiecePlan &plan);

// What makes two runs of a task the same: the input as it is on disk (path, size, modification
// time), the profile's arguments and type, the clip and the piece length. Finished pieces are
// reused only under the same fingerprint.
QString TaskFingerprint(const TTask &task, const QString &profileArguments,
                        const QString &streamArguments, const QString &profileExt,
                        const TPieceSettings &settings);
