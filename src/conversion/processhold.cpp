#include "conversion/processhold.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

bool ProcessHoldSupported()
{
#ifdef Q_OS_UNIX
    return true;
#else
    // Windows has no signal for it: the encoder would be put in a job object when it starts and
    // its threads suspended and resumed (NtSuspendProcess/NtResumeProcess on the job's
    // processes). Until that is written, a run there cannot be paused.
    return false;
#endif
}

bool HoldProcessGroup(qint64 processId, bool hold)
{
    if (processId <= 0)
        return false;
#ifdef Q_OS_UNIX
    // The encoder leads its own process group (see TEncoderProcess::Start): the group's id is
    // the encoder's, and whatever it started is held with it.
    return ::kill(-pid_t(processId), hold ? SIGSTOP : SIGCONT) == 0;
#else
    Q_UNUSED(hold)
    return false;
#endif
}
