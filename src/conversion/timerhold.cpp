#include "conversion/timerhold.h"

#include <QTimer>

#include <algorithm>

TTimerHold::TTimerHold(QTimer &timer, QObject *parent)
    : QObject(parent)
    , m_timer(timer)
{ }

void TTimerHold::Hold()
{
    if (m_holding || !m_timer.isActive())
        return;
    m_holding = true;
    // A coarse timer may be due a little after its interval; the rest of a tick is never more.
    m_left = std::clamp(m_timer.remainingTime(), 0, m_timer.interval());
    m_timer.stop();
}

void TTimerHold::Release()
{
    if (!m_holding)
        return;
    m_holding = false;
    // A hold during a shortened interval keeps the timer's own one to come back to.
    if (!m_restore)
        m_interval = m_timer.interval();
    m_timer.start(m_left);
    if (m_restore)
        return;
    // After the shortened tick (its receivers were connected first and have had it), the whole
    // interval again, counted from that tick.
    m_restore = connect(&m_timer, &QTimer::timeout, this, [this] {
        disconnect(m_restore);
        m_restore = {};
        m_timer.setInterval(m_interval);
    });
}

void TTimerHold::Forget()
{
    m_holding = false;
    if (m_restore) {
        disconnect(m_restore);
        m_restore = {};
        m_timer.setInterval(m_interval);
    }
}
