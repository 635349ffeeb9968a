#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The signals by which the system or a terminal asks the program to end (SIGTERM, SIGINT,
// SIGHUP), turned into a request to close the program: a run in progress stops without a
// question and leaves no temporary file, the preferences are saved, and the task list stays for
// the next start to offer back. The request reaches the event
// loop through a pipe, never code run inside the signal handler. A second signal while the
// first is being served ends the program at once, as the signal would by default (its encoders
// go with it). One instance at a time; the default handling returns when it goes.
class TCloseSignals : public QObject
{
    Q_OBJECT
public:
    explicit TCloseSignals(QObject *parent = nullptr);
    ~TCloseSignals() override;

    // Whether the signals are caught (false where the platform has none of them).
    bool Active() const { return m_notifier != nullptr; }

signals:
    void closeRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
