/*
 * Pairs each task status with its Status column text in one table and searches it both ways, and
 * turns each of a task's time texts into seconds through TimeCodeToSeconds.
 */
#include "tasks/task.h"

#include "tasks/timecode.h"

namespace {

struct StatusName
{
    TaskStatus status;
    const char *text;
};

// The only pairing of statuses and texts: None has no entry, so StatusText(None) gives an empty
// QString, and Stopped is written and read as "Stop".
constexpr StatusName StatusNames[] = {
        {TaskStatus::Ok, "OK"},
        {TaskStatus::Converting, "Converting"},
        {TaskStatus::Complete, "Complete"},
        {TaskStatus::Failed, "Failed"},
        {TaskStatus::Stopped, "Stop"},
};

} // namespace

QString StatusText(TaskStatus status)
{
    for (const StatusName &name : StatusNames) {
        if (name.status == status)
            return QString::fromLatin1(name.text);
    }
    return {};
}

TaskStatus StatusFromText(const QString &text)
{
    for (const StatusName &name : StatusNames) {
        if (text == QLatin1String(name.text))
            return name.status;
    }
    return TaskStatus::None;
}

double TTask::DurationSec() const
{
    return TimeCodeToSeconds(duration);
}

double TTask::FileStartSec() const
{
    return TimeCodeToSeconds(fileStartTime);
}

double TTask::FileEndSec() const
{
    return TimeCodeToSeconds(fileEndTime);
}

double TTask::ClipDurationSec() const
{
    return TimeCodeToSeconds(clipDuration);
}

double TTask::ClipStartSec() const
{
    return TimeCodeToSeconds(clipStartTime);
}

double TTask::ClipEndSec() const
{
    return TimeCodeToSeconds(clipEndTime);
}
