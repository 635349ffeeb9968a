#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProcess;

// Why the system cannot pass these arguments to a program it starts (one of them, or all of them
// together, too long), in the user's words; empty when they are within its limits or the system
// sets none known here.
QString CommandLineTooLong(const QStringList &arguments);

// One run of the external encoder: started hidden with an argument string, its standard output
// and standard error read as one stream in chunks, ended on request. Starting again ends the
// previous process first, so one instance runs at most one encoder. The probe waits for it in
// place (Read); the conversion run is driven by its signals (outputReady, ended, TakeChunk).
//
// Typical use by waiting:
//     if (!encoder.Start(path, QStringLiteral(" -i ") + QuoteArgument(input)))
//         ...; // not started: nothing to read
//     QByteArray chunk;
//     while (encoder.Read(chunk, [] { Platform::ProcessMessages(); }))
//         ...; // one chunk of the report
//     encoder.Terminate();
class TEncoderProcess : public QObject
{
    Q_OBJECT
public:
    // The most a chunk holds, as the encoder's pipe was read.
    static constexpr int MaxChunk = 4095;
    // How long Read waits for output before it calls its idle function.
    static constexpr int WaitSliceMs = 50;

    explicit TEncoderProcess(QObject *parent = nullptr);
    ~TEncoderProcess() override;

    // Starts `encoderPath` with `arguments`, a command-line string whose items each begin with
    // a blank (` -i "/v/a b.avi"`), split into arguments by SplitCommandLine. Standard output and
    // standard error are merged, standard input is the null device, no window is shown. A
    // process still running from an earlier Start is ended first. Returns false when the
    // process could not be started; Read then returns false at once.
    bool Start(const QString &encoderPath, const QString &arguments);
    // The system's reason the last Start failed; empty after a start that succeeded.
    QString StartError() const { return m_startError; }

    // The next piece of output, at most MaxChunk bytes, cut before its first zero byte (so it
    // may come back empty). Waits while the process runs and has printed nothing new, calling
    // `idle` between waits of WaitSliceMs when one is given; `idle` may call Terminate. Returns
    // false, with `chunk` empty, once the process has ended and all its output was read.
    bool Read(QByteArray &chunk, const std::function<void()> &idle = {});

    // The next piece of output already received, cut as Read cuts it; false when none is
    // waiting. Never waits.
    bool TakeChunk(QByteArray &chunk);

    // Ends the process if it still runs, with every process it started (its process group),
    // and waits until it has.
    void Terminate();

    // True once the process started last has ended; false while it runs and before a start.
    bool Finished() const;
    // The system's id of the process while it runs (it leads its process group); 0 before a
    // start and once it has ended and been waited for.
    qint64 ProcessId() const;
    // The exit code of the ended process (meaningless when it crashed or was terminated).
    int ExitCode() const;
    // True when the ended process crashed or was terminated rather than exiting by itself.
    bool Crashed() const;

signals:
    // Output has arrived; take it with TakeChunk.
    void outputReady();
    // The process has ended, by itself or by Terminate; output may still be waiting. Emitted
    // before Terminate returns.
    void ended();

private:
    std::unique_ptr<QProcess> m_process; // the process started last; none after a failed start
    QString m_startError;
};
