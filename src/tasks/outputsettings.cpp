#include "tasks/outputsettings.h"

#include "profiles/profilecatalogue.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace {

// The shortest clip worth converting: the tenth of a second that time codes resolve. A shorter
// one gives the encoder a length of nothing and an empty output file.
constexpr double ShortestClip = 0.1;

// What a number of seconds becomes once written as a time code and read back: within half a
// tenth of the number itself, or NaN when the code would not read back to it (more hours than a
// time code holds). Negative numbers pass unchanged; the tests below refuse them anyway.
double StoredSeconds(double seconds)
{
    if (!(seconds >= 0))
        return seconds;
    const double back = TimeCodeToSeconds(SecondsToTimeCode(seconds));
    // The text keeps tenths, rounded to nearest; a little slack absorbs the binary fractions.
    if (back < 0 || std::abs(back - seconds) > 0.05 + 1e-9 * std::max(1.0, seconds))
        return std::numeric_limits<double>::quiet_NaN();
    return back;
}

// Lengths are differences of tenths (or of a probed end in hundredths), so half a hundredth of
// slack keeps a true tenth from failing on its rounding.
bool IsClipLength(double seconds)
{
    return seconds >= ShortestClip - 0.005;
}

} // namespace

QString OutputExtensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString extension = fileName.mid(dot);
    if (extension.contains(QDir::separator()) || extension.contains(QLatin1Char('/'))
        || extension.contains(QLatin1Char(':'))) {
        return {};
    }
    return extension;
}

void ApplyOutputSettings(ltvItemData &task, const QString &fileName, const QString &startText,
                         const QString &endText)
{
    task.NewFileName = RemoveFileExt(fileName);
    task.OutputExt = OutputExtensionOf(fileName);

    // Judged as they will be stored. Text that is no time code (-1) and a value whose code
    // would not read back (NaN) both count as nothing typed.
    double start = StoredSeconds(TimeCodeToSeconds(startText));
    double end = StoredSeconds(TimeCodeToSeconds(endText));
    if (start == -1 || std::isnan(start))
        start = task.ClipStartSec;
    if (end == -1 || std::isnan(end))
        end = task.ClipEndSec;
    // The start is tested first, against the end as typed; the end then against the start as
    // settled, so a start that fell back can still reject an end before it. Either way the clip
    // must last a tenth at least.
    if (!(start >= 0) || !IsClipLength(end - start) || start >= task.FileEndSec)
        start = task.ClipStartSec;
    if (!(end > 0) || !IsClipLength(end - start) || end <= task.FileStartSec)
        end = task.ClipEndSec;

    // A task whose probe found no length has no stored end (-1). Writing a code for a negative
    // number would store text that reads back as a real, positive time, so a missing value keeps
    // its stored text, and so does the clip length that depends on it.
    if (start >= 0)
        task.ClipStartTime = SecondsToTimeCode(start);
    if (end >= 0)
        task.ClipEndTime = SecondsToTimeCode(end);
    if (start >= 0 && end >= start)
        task.ClipDuration = SecondsToTimeCode(end - start);
}
