// The run's progress and clock: any report pieces keep both bars within 0..100 and the task's
// position from going back, and the time left is the time spent scaled by the part still to do.
#include "conversion/progressreport.h"
#include "conversion/runclock.h"
#include "fuzzinput.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const double clipLength = std::fabs(input.number());
    const double done = std::fabs(input.number());
    const double total = std::fabs(input.number());
    // Up to 248 days of run: beyond, 99 times the time spent no longer fits the clock's int.
    const int elapsed = int(std::fmod(std::fabs(input.number()), double(INT_MAX / 100)));

    TaskProgress progress;
    while (!input.atEnd()) {
        const QString chunk = input.text();
        double seconds = 0;
        if (ReadProgressTime(chunk, seconds))
            FUZZ_REQUIRE(std::isfinite(seconds), "%s gives %g", printable(chunk).constData(),
                         seconds);
        const double before = progress.position;
        EvaluateChunk(chunk, clipLength, done, total, progress);
        FUZZ_REQUIRE(progress.position >= before, "position went back from %g to %g", before,
                     progress.position);
        FUZZ_REQUIRE(progress.current >= 0 && progress.current <= 100, "task bar at %d",
                     progress.current);
        FUZZ_REQUIRE(progress.total >= 0 && progress.total <= 100, "total bar at %d",
                     progress.total);

        const int remaining = EstimateRemainingSeconds(elapsed, progress.total, -7);
        if (progress.total == 0) {
            FUZZ_REQUIRE(remaining == -7, "an estimate at 0 %%: %d", remaining);
        } else {
            // elapsed * (100 - p) / p, within half a second.
            const double exact = double(elapsed) * (100 - progress.total) / progress.total;
            FUZZ_REQUIRE(remaining >= 0 && std::fabs(remaining - exact) <= 0.5 + 1e-9,
                         "%d s at %d %%: %d left", elapsed, progress.total, remaining);
        }
    }
    return 0;
}
