#pragma once

#include <QMetaObject>
#include <QObject>

class QTimer;

// Holds a repeating timer (a run's clock) still while the run is paused, and lets it go on
// where it stood: the part of an interval that had passed before the hold still counts, so the
// time held is never counted and no time run is lost, however often the run pauses.
//
// Typical use:
//     TTimerHold hold(clockTimer);
//     hold.Hold();      // paused: no tick
//     hold.Release();   // the next tick comes when what was left of its interval has passed
class TTimerHold : public QObject
{
    Q_OBJECT
public:
    explicit TTimerHold(QTimer &timer, QObject *parent = nullptr);

    // Stops the timer, keeping what is left of its interval. Nothing unless it is running.
    void Hold();
    // Starts it again: the first tick after what was left, then its whole interval again.
    void Release();
    bool Holding() const { return m_holding; }
    // Forgets a hold, as when the run the timer belongs to is over; the timer is left as it is.
    void Forget();

private:
    QTimer &m_timer;
    int m_interval = 0; // the timer's own interval, while a shortened one is in force
    int m_left = 0;
    bool m_holding = false;
    QMetaObject::Connection m_restore;
};
