// vantrel-cli: the batch converter without a window.
#include "cli/cliconverter.h"
#include "cli/clijobsignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Ctrl+C, a kill and a terminal that closes (SIGINT, SIGTERM, SIGHUP) are turned into a byte on
// a pipe that the event loop watches, so the run is stopped there, as the window's Stop would,
// and never from inside the signal handler.
int interruptPipe[2] = {-1, -1};

void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
}

} // namespace
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_UNIX
    const bool terminal = ::isatty(STDOUT_FILENO);
    const bool sameTerminal = terminal && ::isatty(STDERR_FILENO);
#else
    const bool terminal = false;
    const bool sameTerminal = false;
#endif
    const QString folder
            = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    TCliConverter converter(folder, out, err, terminal, sameTerminal);
#ifdef Q_OS_UNIX
    winsize size = {};
    if (terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        converter.SetTerminalColumns(size.ws_col);
#endif
    // Queued: the end may come before the event loop has begun (nothing to convert).
    QObject::connect(
            &converter, &TCliConverter::finished, &app,
            [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);

#ifdef Q_OS_UNIX
    std::unique_ptr<QSocketNotifier> interrupts;
    if (::pipe(interruptPipe) == 0) {
        ::fcntl(interruptPipe[1], F_SETFL, O_NONBLOCK);
        interrupts = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        QObject::connect(interrupts.get(), &QSocketNotifier::activated, &converter, [&] {
            char byte;
            [[maybe_unused]] const auto read = ::read(interruptPipe[0], &byte, 1);
            converter.Interrupt();
        });
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }
#endif

    // Ctrl+Z holds the encoders with the converter, fg lets them go on; SIGUSR1 asks for a
    // stop after the files being converted.
    TCliJobSignals jobSignals;
    QObject::connect(&jobSignals, &TCliJobSignals::suspendRequested, &converter, [&converter] {
        converter.Suspend();
        TCliJobSignals::SuspendNow();
        converter.Continue();
    });
    QObject::connect(&jobSignals, &TCliJobSignals::stopAfterRunningRequested, &converter,
                     &TCliConverter::StopAfterRunning);

    const int immediate = converter.Start(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    if (immediate >= 0)
        return immediate;
    const int code = QCoreApplication::exec();
    out.flush();
    err.flush();
    return code;
}
