#pragma once

// The run's clock estimates the time left from the time spent so far and the total bar,
// assuming the rest of the run goes at the average pace up to now.

// Seconds remaining after `elapsed` seconds at `totalPercent` (0..100) of the whole run:
// elapsed / (percent / 100) - elapsed, rounded to the nearest whole number with a half going to
// the even neighbour. At 0 % nothing can be estimated and `previous` stands.
int EstimateRemainingSeconds(int elapsed, int totalPercent, int previous);

// The run's elapsed and remaining seconds, as the progress panel shows them.
struct TRunClock
{
    int elapsed = 0;
    int remaining = 0;

    // One second more: the elapsed seconds count ticks, not a reading of the clock, and the
    // estimate follows the total progress (0..100).
    void Tick(int totalPercent)
    {
        ++elapsed;
        remaining = EstimateRemainingSeconds(elapsed, totalPercent, remaining);
    }
};
