// What every benchmark shares: one line per figure and round for bench/run.sh to gather, the
// number of rounds, and a watch on the event loop's stalls.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace Bench {

// One measured value of one round, as a tab-separated line that bench/run.sh gathers into its
// table: "FIGURE", id, goal ("<= 1.02", "< 100", or "-" for none), unit, value, description.
// The id orders the table and groups the rounds; the description is what the table shows.
inline void figure(const char *id, const char *goal, const char *unit, double value,
                   const QString &description)
{
    std::printf("FIGURE\t%s\t%s\t%s\t%.6g\t%s\n", id, goal, unit, value, qPrintable(description));
    std::fflush(stdout);
}

// Rounds from a command-line argument, made even so each side goes first equally often.
inline int evenRounds(int argc, char *argv[], int index, int fallback)
{
    int rounds = argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
    if (rounds < 2)
        rounds = 2;
    return rounds + rounds % 2;
}

// Measures how long the thread's event loop goes without turning, whoever turns it (a nested
// loop inside a handler, or the application's own): a precise timer notes how late each of its
// timeouts comes. It knows nothing of what is being measured.
class StallWatch
{
public:
    static constexpr int IntervalMs = 5;

    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(IntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longestMs = 0;
        m_ticks = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    // The longest lateness seen since start(), in milliseconds, counting the wait since the last
    // timeout as well.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longestMs;
    }

    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double late = double(now - m_last) / 1e6 - IntervalMs;
        if (late > m_longestMs)
            m_longestMs = late;
        m_last = now;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longestMs = 0;
    int m_ticks = 0;
};

// Serves the event loop until `done` holds, sleeping between events. (A loop of processEvents()
// would spin: it returns at once when nothing is pending, and the spinning thread takes a core
// from the encoders being measured.)
inline void waitUntil(const std::function<bool()> &done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

} // namespace Bench
