#include "tasks/outputsettings.h"

#include "base/filenames.h"
#include "tasks/task.h"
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

// The seconds of a typed time as they would be stored, or why they cannot be.
double TypedSeconds(const QString &text, QString &refusal)
{
    const double seconds = TimeCodeToSeconds(text);
    if (seconds == -1) {
        refusal = QStringLiteral("Type a time such as 00:01:05.5.");
        return seconds;
    }
    const double stored = StoredSeconds(seconds);
    if (std::isnan(stored))
        refusal = QStringLiteral("That time is too large.");
    return stored;
}

QString CodeOf(double seconds)
{
    return seconds >= 0 ? SecondsToTimeCode(seconds) : QStringLiteral("unknown");
}

QString StartRefusal(double start, double end, const TTask &task)
{
    if (!(start >= 0))
        return QStringLiteral("The start cannot lie before 00:00:00.");
    const double fileEnd = task.FileEndSec();
    if (start >= fileEnd) {
        return fileEnd < 0 ? QStringLiteral("The length of the file is unknown.")
                           : QStringLiteral("The start must come before the end of the file, %1.")
                                     .arg(task.fileEndTime);
    }
    if (!IsClipLength(end - start)) {
        return end > start
                ? QStringLiteral("The clip must last a tenth of a second at least.")
                : QStringLiteral("The start must come before the end, %1.").arg(CodeOf(end));
    }
    return {};
}

QString EndRefusal(double start, double end, const TTask &task)
{
    if (!(end > 0) || !IsClipLength(end - start)) {
        return end > start && start >= 0
                ? QStringLiteral("The clip must last a tenth of a second at least.")
                : QStringLiteral("The end must come after the start, %1.").arg(CodeOf(start));
    }
    if (end <= task.FileStartSec()) {
        return QStringLiteral("The end must come after the start of the file, %1.")
                .arg(task.fileStartTime);
    }
    return {};
}

// Whether a time cell still holds the task's time: its very text, or another spelling of it.
bool Untouched(const QString &text, const QString &stored, double storedSeconds)
{
    return text == stored || (storedSeconds != -1 && TimeCodeToSeconds(text) == storedSeconds);
}

QString FileNameRefusal(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QDir::separator()))
        return QStringLiteral("The name cannot hold a folder.");
    if (RemoveFileExt(fileName).isEmpty())
        return QStringLiteral("The output needs a name.");
    return {};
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

QString ShownFileName(const TTask &task, const QString &profileExt)
{
    return task.newFileName + profileExt;
}

OutputRefusals ApplyOutputSettings(TTask &task, const QString &fileName, const QString &startText,
                                   const QString &endText, const QString &profileExt)
{
    OutputRefusals refused;
    if (fileName != ShownFileName(task, profileExt)) {
        refused.fileName = FileNameRefusal(fileName);
        if (refused.fileName.isEmpty()) {
            task.newFileName = RemoveFileExt(fileName);
            task.outputExt = OutputExtensionOf(fileName);
        }
    }

    // The stored clip, read before any of it changes.
    const double storedStart = task.ClipStartSec();
    const double storedEnd = task.ClipEndSec();
    const bool startTyped = !Untouched(startText, task.clipStartTime, storedStart);
    const bool endTyped = !Untouched(endText, task.clipEndTime, storedEnd);
    double start = storedStart;
    double end = storedEnd;
    // What is no time code (or would not read back) counts as nothing typed.
    if (startTyped) {
        start = TypedSeconds(startText, refused.startTime);
        if (!refused.startTime.isEmpty())
            start = storedStart;
    }
    if (endTyped) {
        end = TypedSeconds(endText, refused.endTime);
        if (!refused.endTime.isEmpty())
            end = storedEnd;
    }
    // The start is tested first, against the end as typed; the end then against the start as
    // settled, so a start that fell back can still refuse an end before it. Either way the clip
    // must last a tenth at least.
    if (startTyped && refused.startTime.isEmpty()) {
        refused.startTime = StartRefusal(start, end, task);
        if (!refused.startTime.isEmpty())
            start = storedStart;
    }
    if (endTyped && refused.endTime.isEmpty()) {
        refused.endTime = EndRefusal(start, end, task);
        if (!refused.endTime.isEmpty())
            end = storedEnd;
    }

    const bool startTaken = startTyped && refused.startTime.isEmpty();
    const bool endTaken = endTyped && refused.endTime.isEmpty();
    if (startTaken)
        task.clipStartTime = SecondsToTimeCode(start);
    if (endTaken)
        task.clipEndTime = SecondsToTimeCode(end);
    // A task whose probe found no length has no stored end (-1): a code for a negative length
    // would read back as a real, positive time, so the length then keeps its stored text.
    if ((startTaken || endTaken) && start >= 0 && end >= start)
        task.clipDuration = SecondsToTimeCode(end - start);
    return refused;
}
