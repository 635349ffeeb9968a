/*
 * Turns SIGTSTP and SIGUSR1 into one byte each on a non-blocking pipe, written by a handler that
 * does nothing else; a QSocketNotifier on the read end wakes the event loop, whose slot reads one
 * byte per activation and emits the matching request. The constructor opens the pipe and connects
 * the notifier before installing the handlers, so no byte arrives with nobody to read it. The
 * destructor restores the default action only where this handler is still installed, then closes
 * the pipe.
 */
#include "cli/clijobsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Global because a signal handler can reach no object; -1 on both ends means no pipe is open.
int jobPipe[2] = {-1, -1};

void onJobSignal(int number)
{
    // The signal number itself is the byte, so the slot tells the two signals apart by comparing
    // it with SIGTSTP and SIGUSR1.
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(jobPipe[1], &byte, 1);
}

// Caught unless the converter was started with the signal ignored (by whoever started it).
void catchSignal(int number)
{
    struct sigaction old = {};
    if (::sigaction(number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = onJobSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets a system call the signal interrupts go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace
#endif

TCliJobSignals::TCliJobSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::pipe(jobPipe) != 0)
        return;
    ::fcntl(jobPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(jobPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(jobPipe[0], &byte, 1) != 1)
            return;
        if (byte == SIGTSTP)
            emit suspendRequested();
        else if (byte == SIGUSR1)
            emit stopAfterRunningRequested();
    });
    catchSignal(SIGTSTP);
    catchSignal(SIGUSR1);
#endif
}

TCliJobSignals::~TCliJobSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int number : {SIGTSTP, SIGUSR1}) {
        struct sigaction old = {};
        if (::sigaction(number, nullptr, &old) == 0 && old.sa_handler == onJobSignal)
            ::sigaction(number, &standard, nullptr);
    }
    m_notifier.reset();
    ::close(jobPipe[0]);
    ::close(jobPipe[1]);
    jobPipe[0] = jobPipe[1] = -1;
#endif
}

void TCliJobSignals::SuspendNow()
{
#ifdef Q_OS_UNIX
    // The signal's own default: the shell sees a job stopped by Ctrl+Z, and the system discards
    // it where no shell could continue the job.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours = {};
    ::sigaction(SIGTSTP, &standard, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
#endif
}
