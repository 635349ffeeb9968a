#pragma once

#include "tasks/probereport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TEncoderProcess;

// The report of one encoder run over several inputs (` -i "a" -i "b" ...`), cut into the reports
// a run over each input alone gives. The encoder opens its inputs in turn and describes each once
// it is open ("Input #<n>, ..." and the lines indented under it), so input n's report is the
// banner, what was said while it was being opened, and its description numbered as input 0.
struct ProbeSplit
{
    QByteArray banner;
    // Each input whose description is complete, in order: what was said before it and the
    // description itself, numbered as input 0. A description is complete once a line follows it
    // or, for a run that ended, at the end.
    QList<QByteArray> inputs;
    // What follows the last complete description: the next input's words so far, or once every
    // input is described, what the encoder says at its end.
    QByteArray rest;
};

// `text` is cut at its last line end unless `ended` (the run is over, nothing more comes).
ProbeSplit SplitProbeReport(const QByteArray &text, bool ended);

// The probe of several files in one encoder process: one start-up in place of one per file. It
// reports each file (`probed`) with exactly the values a probe of that file alone gives:
// a file's values are reported only when they cannot depend on what the encoder says after its
// inputs, or once that is known. A file that cannot be opened ends the run; `ended` then tells
// the caller to probe it, and any file whose values stay unsure, alone, and to probe the files
// after it again. A file whose opening takes longer than the timeout is ended as a probe alone
// would be, with what its report gave so far.
class TMultiProbe : public QObject
{
    Q_OBJECT
public:
    explicit TMultiProbe(QObject *parent = nullptr);
    ~TMultiProbe() override;

    // `finished` or `ended` may come before this returns, when the encoder cannot start.
    void ProbeMedia(const QString &encoderPath, const QStringList &paths, int timeoutMs);
    // Ends the encoder at once, without reporting; the object can then be deleted.
    void Cancel();
    // Whether file `index` was reported.
    bool Reported(int index) const { return m_reported.value(index); }

signals:
    void probed(int index, const ProbeValues &values);
    // The run is over. The unreported files before `next` (the file that could not be opened,
    // any whose values stay unsure) must be probed alone; those from `next` on may go into
    // another run. All unreported files must be probed alone when `started` is false.
    void ended(int next, bool started);

private:
    void read(bool ended);
    void encoderEnded();

    TEncoderProcess *m_encoder = nullptr;
    QTimer m_timeout;
    QStringList m_paths;
    QList<bool> m_reported;
    QByteArray m_report;
    int m_described = 0;
    int m_timeoutMs = 0;
    bool m_running = false;
    bool m_timedOut = false;
};
