#include "conversion/runpause.h"

#include "base/encoder.h"
#include "conversion/conversionrun.h"

#include <utility>

TRunPause::TRunPause(ProcessHoldFunction hold)
    : m_hold(hold ? std::move(hold) : ProcessHoldFunction(HoldProcessGroup))
{ }

TRunPause::~TRunPause()
{
    Release();
}

bool TRunPause::Hold(const QList<TEncoderProcess *> &encoders)
{
    if (m_holding)
        return true;
    for (TEncoderProcess *encoder : encoders) {
        // Asked only of a process not yet waited for, so its id still names it.
        const qint64 id = encoder ? encoder->ProcessId() : 0;
        if (id <= 0)
            continue;
        m_held << encoder;
        if (!m_hold(id, true)) {
            // Half a pause would leave some files converting while the window says "Paused".
            m_holding = true;
            Release();
            return false;
        }
    }
    m_holding = true;
    return true;
}

void TRunPause::Release()
{
    if (!m_holding)
        return;
    m_holding = false;
    const QList<QPointer<TEncoderProcess>> held = std::exchange(m_held, {});
    for (const QPointer<TEncoderProcess> &encoder : held) {
        if (encoder && encoder->ProcessId() > 0)
            m_hold(encoder->ProcessId(), false);
    }
}

// The run's own Pause, Resume and Stop after the running files.

bool TConversionRun::Pause()
{
    if (m_state != State::Running || Paused())
        return false;
    if (!m_pause.Hold(encoders()))
        return false;
    emit pausedChanged(true);
    return true;
}

void TConversionRun::Resume()
{
    if (!Paused())
        return;
    m_pause.Release();
    emit pausedChanged(false);
    if (m_state != State::Running)
        return;
    // Places that came free while the run was paused are taken now.
    resumePieces();
    queueStart();
}

void TConversionRun::StopAfterRunning()
{
    if (m_state != State::Running || m_stopAfterRunning)
        return;
    m_stopAfterRunning = true;
    // Between two tasks there is nothing to wait for.
    if (m_running.empty())
        Stop();
}
