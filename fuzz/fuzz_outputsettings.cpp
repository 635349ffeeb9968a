// The output grid's commit: whatever is typed, the task keeps a clip the run can use, stored as
// texts that read back: a start at or after 0 and at least a tenth of a second before the end.
#include "fuzzinput.h"
#include "tasks/outputsettings.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"

namespace {

// A stored time as ReadTask would give it.
void store(QString &text, double &seconds, double value)
{
    text = SecondsToTimeCode(value);
    seconds = TimeCodeToSeconds(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // A probed file of up to a day, its clip the whole file.
    const double fileStart = std::fmod(std::fabs(input.number()), 3600.0);
    const double length = std::fmod(std::fabs(input.number()), 86400.0);
    ltvItemData task;
    store(task.FileStartTime, task.FileStartSec, fileStart);
    store(task.FileEndTime, task.FileEndSec, fileStart + length);
    store(task.Duration, task.DurationSec, length);
    if (task.FileEndSec - task.FileStartSec < 0.1)
        return 0;
    task.ClipStartTime = task.FileStartTime;
    task.ClipStartSec = task.FileStartSec;
    task.ClipEndTime = task.FileEndTime;
    task.ClipEndSec = task.FileEndSec;
    store(task.ClipDuration, task.ClipDurationSec, task.FileEndSec - task.FileStartSec);

    const QString name = input.text();
    const QString startText = input.text();
    const QString endText = input.text();
    const QString profileExt = QStringLiteral(".mp4");
    const bool nameTyped = name != ShownFileName(task, profileExt);
    const OutputRefusals refused = ApplyOutputSettings(task, name, startText, endText, profileExt);

    const double start = TimeCodeToSeconds(task.ClipStartTime);
    const double end = TimeCodeToSeconds(task.ClipEndTime);
    const double clip = TimeCodeToSeconds(task.ClipDuration);
    const QByteArray typed = printable(startText) + " to " + printable(endText);
    FUZZ_REQUIRE(start >= 0 && end >= 0 && clip >= 0,
                 "%s stored %s to %s (%s), which do not read back", typed.constData(),
                 printable(task.ClipStartTime).constData(), printable(task.ClipEndTime).constData(),
                 printable(task.ClipDuration).constData());
    FUZZ_REQUIRE(
            end - start >= 0.1 - 1e-6 && clip >= 0.1 - 1e-6, "%s stored a clip of %s from %s to %s",
            typed.constData(), printable(task.ClipDuration).constData(),
            printable(task.ClipStartTime).constData(), printable(task.ClipEndTime).constData());
    // A name taken gives its own extension; one refused or left as shown changes nothing.
    const bool taken = nameTyped && refused.fileName.isEmpty();
    FUZZ_REQUIRE(taken ? task.OutputExt == OutputExtensionOf(name)
                                 && name.startsWith(task.NewFileName)
                       : task.OutputExt.isEmpty() && task.NewFileName.isEmpty(),
                 "%s gave %s + %s", printable(name).constData(),
                 printable(task.NewFileName).constData(), printable(task.OutputExt).constData());
    return 0;
}
