// The converter's answers to Ctrl+Z and to SIGUSR1 (see TCliJobSignals).
#include "cli/cliconverter.h"

#include "conversion/batch.h"

void TCliConverter::Suspend()
{
    if (!m_batch->Running() || !m_batch->Pause())
        return;
    m_tickerHold.Hold();
    m_pausedSince.start();
    // Said before the shell says "Stopped", on a line of its own.
    if (!m_options.quiet)
        line(QStringLiteral("Paused; fg or bg goes on."));
    m_out.flush();
}

void TCliConverter::Continue()
{
    if (!m_pausedSince.isValid())
        return;
    m_pausedMs += m_pausedSince.elapsed();
    m_pausedSince.invalidate();
    m_batch->Resume();
    m_tickerHold.Release();
    if (!m_options.quiet)
        line(QStringLiteral("Resumed."));
}

void TCliConverter::StopAfterRunning()
{
    if (!m_batch->Running() || m_batch->StoppingAfterRunning())
        return;
    m_stoppingAfterRunning = true;
    if (!m_options.quiet)
        line(QStringLiteral("Stopping after the files being converted."));
    // The run may end here, between two files.
    m_batch->StopAfterRunning();
}
