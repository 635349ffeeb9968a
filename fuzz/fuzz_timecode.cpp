// Time codes: any text reads without harm, and a time code the program writes reads back within
// half a tenth of a second, the precision it writes.
#include "fuzzinput.h"
#include "tasks/timecode.h"

#include <climits>

namespace {

// Hours are read as 32-bit whole numbers, so longer times cannot be written readably.
constexpr double LongestWritable = double(INT_MAX) * 3600.0;

void checkRoundTrip(double seconds)
{
    if (!(seconds >= 0 && seconds < LongestWritable))
        return;
    const QString written = SecondsToTimeCode(seconds);
    const double back = TimeCodeToSeconds(written);
    // Far out, a double holds fewer tenths than the code writes.
    const double slack = 0.05 + seconds * 1e-12;
    FUZZ_REQUIRE(std::fabs(back - seconds) <= slack, "%.17g written as %s reads back as %.17g",
                 seconds, printable(written).constData(), back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const double seconds = TimeCodeToSeconds(text);
    FUZZ_REQUIRE(std::isfinite(seconds), "%s reads as %.17g", printable(text).constData(), seconds);
    checkRoundTrip(seconds);
    checkRoundTrip(input.number(-1));
    return 0;
}
