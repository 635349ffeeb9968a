// The output grid's commit: whatever is typed, the task keeps a clip the run can use, stored as
// texts that read back: a start at or after 0 and at least a tenth of a second before the end.
#include "fuzzinput.h"
#include "tasks/outputsettings.h"
#include "tasks/task.h"
#include "tasks/timecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // A probed file of up to a day, its clip the whole file.
    const double fileStart = std::fmod(std::fabs(input.number()), 3600.0);
    const double length = std::fmod(std::fabs(input.number()), 86400.0);
    TTask task;
    task.fileStartTime = SecondsToTimeCode(fileStart);
    task.fileEndTime = SecondsToTimeCode(fileStart + length);
    task.duration = SecondsToTimeCode(length);
    if (task.FileEndSec() - task.FileStartSec() < 0.1)
        return 0;
    task.clipStartTime = task.fileStartTime;
    task.clipEndTime = task.fileEndTime;
    task.clipDuration = SecondsToTimeCode(task.FileEndSec() - task.FileStartSec());

    const QString name = input.text();
    const QString startText = input.text();
    const QString endText = input.text();
    const QString profileExt = QStringLiteral(".mp4");
    const bool nameTyped = name != ShownFileName(task, profileExt);
    const OutputRefusals refused = ApplyOutputSettings(task, name, startText, endText, profileExt);

    const double start = TimeCodeToSeconds(task.clipStartTime);
    const double end = TimeCodeToSeconds(task.clipEndTime);
    const double clip = TimeCodeToSeconds(task.clipDuration);
    const QByteArray typed = printable(startText) + " to " + printable(endText);
    FUZZ_REQUIRE(start >= 0 && end >= 0 && clip >= 0,
                 "%s stored %s to %s (%s), which do not read back", typed.constData(),
                 printable(task.clipStartTime).constData(), printable(task.clipEndTime).constData(),
                 printable(task.clipDuration).constData());
    FUZZ_REQUIRE(
            end - start >= 0.1 - 1e-6 && clip >= 0.1 - 1e-6, "%s stored a clip of %s from %s to %s",
            typed.constData(), printable(task.clipDuration).constData(),
            printable(task.clipStartTime).constData(), printable(task.clipEndTime).constData());
    // A name taken gives its own extension; one refused or left as shown changes nothing.
    const bool taken = nameTyped && refused.fileName.isEmpty();
    FUZZ_REQUIRE(taken ? task.outputExt == OutputExtensionOf(name)
                                 && name.startsWith(task.newFileName)
                       : task.outputExt.isEmpty() && task.newFileName.isEmpty(),
                 "%s gave %s + %s", printable(name).constData(),
                 printable(task.newFileName).constData(), printable(task.outputExt).constData());
    return 0;
}
