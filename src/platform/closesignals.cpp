/*
 * On Unix, SIGTERM, SIGINT and SIGHUP get a handler that writes one byte into a pipe. A
 * QSocketNotifier on the pipe's read end turns that byte into closeRequested inside the event
 * loop. The pipe and the flag live at file scope, where the handler can reach them. The destructor
 * restores default handling and closes the pipe; elsewhere the class does nothing.
 */
#include "platform/closesignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};

int requestPipe[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

void onCloseSignal(int number)
{
    if (requested) {
        // The close asked for before has not ended the program: end it as the signal would.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    requested = 1;
    const char byte = 1;
    // write may be called from a signal handler, and the non-blocking write end keeps it from ever
    // waiting.
    [[maybe_unused]] const auto written = ::write(requestPipe[1], &byte, 1);
}

} // namespace

TCloseSignals::TCloseSignals(QObject *parent)
    : QObject(parent)
{
    // An open pipe means another instance holds the signals. In that case, or if pipe fails,
    // m_notifier stays null and Active reports false.
    if (requestPipe[0] >= 0 || ::pipe(requestPipe) != 0)
        return;
    for (const int end : requestPipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC); // encoders started later need none of them
    ::fcntl(requestPipe[1], F_SETFL, O_NONBLOCK);
    requested = 0;
    m_notifier = std::make_unique<QSocketNotifier>(requestPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const auto read = ::read(requestPipe[0], &byte, 1);
        emit closeRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by one of these signals are restarted instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : CaughtSignals)
        ::sigaction(number, &action, nullptr);
}

TCloseSignals::~TCloseSignals()
{
    if (!m_notifier)
        return;
    for (const int number : CaughtSignals)
        ::signal(number, SIG_DFL);
    m_notifier.reset();
    for (int &end : requestPipe) {
        ::close(end);
        end = -1;
    }
}

#else

TCloseSignals::TCloseSignals(QObject *parent)
    : QObject(parent)
{ }

TCloseSignals::~TCloseSignals() = default;

#endif
