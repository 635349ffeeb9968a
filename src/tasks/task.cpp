#include "tasks/task.h"

namespace {

struct StatusName
{
    TaskStatus status;
    const char *text;
};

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
