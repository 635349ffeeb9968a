#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The signals by which a terminal or a script steers a running batch without ending it, turned
// into requests that reach the event loop through a pipe (never work done inside a handler):
//   SIGTSTP (Ctrl+Z)  suspendRequested: the receiver holds its encoders, then calls SuspendNow,
//                     which stops the converter as the signal would have and returns once it
//                     is continued (fg, bg, SIGCONT), so the receiver lets them go on again.
//   SIGUSR1           stopAfterRunningRequested: "stop after the files being converted".
// A signal the converter was started with ignored stays ignored. One instance at a time.
class TCliJobSignals : public QObject
{
    Q_OBJECT
public:
    explicit TCliJobSignals(QObject *parent = nullptr);
    ~TCliJobSignals() override;

    // Stops the process as Ctrl+Z does by default; returns when it is continued, at once where
    // the system will not stop it (a process group no shell is left to continue).
    static void SuspendNow();

signals:
    void suspendRequested();
    void stopAfterRunningRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
