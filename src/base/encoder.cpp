#include "base/encoder.h"

#include "base/commandline.h"

#include <QProcess>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

QString CommandLineTooLong(const QStringList &arguments)
{
#ifdef Q_OS_LINUX
    // Linux passes at most 32 pages in one argument, and the whole command line and the
    // environment within the argument space.
    const qsizetype mostInOne = 32 * qsizetype(::sysconf(_SC_PAGESIZE)) - 1;
    qsizetype longest = 0;
    qsizetype total = 0;
    for (const QString &argument : arguments) {
        const qsizetype size = argument.toLocal8Bit().size();
        longest = std::max(longest, size);
        total += size + 1 + qsizetype(sizeof(char *));
    }
    if (mostInOne > 0 && longest > mostInOne)
        return QStringLiteral("An argument of the encoder's command line is too long: it holds "
                              "%1 bytes, and the system passes at most %2 in one argument.")
                .arg(longest)
                .arg(mostInOne);
    const long space = ::sysconf(_SC_ARG_MAX);
    if (space > 0 && total >= space)
        return QStringLiteral("The encoder's command line is too long: %1 bytes, and the system "
                              "passes at most %2 to a program.")
                .arg(total)
                .arg(space);
#else
    Q_UNUSED(arguments);
#endif
    return QString();
}

TEncoderProcess::TEncoderProcess(QObject *parent)
    : QObject(parent)
{ }

TEncoderProcess::~TEncoderProcess()
{
    // Whoever listens may be going away with this object: no more signals.
    if (m_process)
        m_process->disconnect(this);
    Terminate();
}

bool TEncoderProcess::Start(const QString &encoderPath, const QString &arguments)
{
    Terminate();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // An encoder that asks a question must see end of input, not wait for an answer.
    m_process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    m_process->setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
#endif
#ifdef Q_OS_UNIX
    const pid_t program = ::getpid();
    m_process->setChildProcessModifier([program] {
        // A process group of its own: whatever the encoder starts in turn (a probe that hangs on
        // a helper, say) is ended with it, and a Ctrl+C in the terminal reaches only the program,
        // which stops its encoders itself.
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        // An encoder ignores the pipe that breaks when the program dies (a kill, a crash) and
        // would go on encoding for minutes: the kernel ends it with the program instead. It does
        // so when the thread that started it ends; every encoder is started on the program's
        // main thread.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have gone before the line above took effect.
        if (::getppid() != program)
            ::_exit(127);
#else
        Q_UNUSED(program)
#endif
    });
#endif
    connect(m_process.get(), &QProcess::readyRead, this, &TEncoderProcess::outputReady);
    connect(m_process.get(), &QProcess::finished, this, &TEncoderProcess::ended);
    m_startError.clear();
    m_process->start(encoderPath, SplitCommandLine(arguments), QIODevice::ReadOnly);
    if (m_process->waitForStarted())
        return true;
    m_startError = m_process->errorString();
    m_process.reset();
    return false;
}

bool TEncoderProcess::Read(QByteArray &chunk, const std::function<void()> &idle)
{
    chunk.clear();
    if (!m_process)
        return false;
    for (;;) {
        if (TakeChunk(chunk))
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        // Returns as soon as output arrives or the process ends, so no time is lost waiting.
        if (!m_process->waitForReadyRead(WaitSliceMs) && idle
            && m_process->state() != QProcess::NotRunning)
            idle();
    }
}

bool TEncoderProcess::TakeChunk(QByteArray &chunk)
{
    chunk.clear();
    if (!m_process || m_process->bytesAvailable() <= 0)
        return false;
    chunk = m_process->read(MaxChunk);
    const qsizetype zero = chunk.indexOf('\0');
    if (zero >= 0)
        chunk.truncate(zero);
    return true;
}

void TEncoderProcess::Terminate()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
#ifdef Q_OS_UNIX
    // The whole group: the encoder has not been waited for yet, so its id still names it.
    if (const auto pid = pid_t(m_process->processId()); pid > 0)
        ::kill(-pid, SIGKILL);
#endif
    m_process->kill();
    m_process->waitForFinished(-1);
}

bool TEncoderProcess::Finished() const
{
    return m_process && m_process->state() == QProcess::NotRunning;
}

qint64 TEncoderProcess::ProcessId() const
{
    return m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
}

int TEncoderProcess::ExitCode() const
{
    return m_process ? m_process->exitCode() : 0;
}

bool TEncoderProcess::Crashed() const
{
    return Finished() && m_process->exitStatus() == QProcess::CrashExit;
}
