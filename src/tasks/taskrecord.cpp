/*
 * Converts between a task and its row record. Three switch helpers map a sub-item selector 0..9 to
 * the record's text field, the task's text field and the record's seconds field; readSubItem and
 * writeSubItem move one sub-item through them. The list functions apply these to one row, and the
 * record overloads of the output rules round-trip through a temporary task.
 */
#include "tasks/taskrecord.h"

#include "tasks/tasklist.h"
#include "tasks/timecode.h"

namespace {

// For const and non-const records alike.
template<typename Record>
auto &textField(Record &record, int subItem)
{
    // Unlisted selectors, tfClipEndTime and out-of-range values alike, land on ClipEndTime; every
    // caller here passes only 0..9.
    switch (subItem) {
    case tfDuration:
        return record.Duration;
    case tfFrameSize:
        return record.FrameSize;
    case tfStatus:
        return record.Status;
    case tfNewFileName:
        return record.NewFileName;
    case tfOutputExt:
        return record.OutputExt;
    case tfFileStartTime:
        return record.FileStartTime;
    case tfFileEndTime:
        return record.FileEndTime;
    case tfClipDuration:
        return record.ClipDuration;
    case tfClipStartTime:
        return record.ClipStartTime;
    default:
        return record.ClipEndTime;
    }
}

// The task's own text field of a sub-item; the status, which the task keeps as a value, has
// none (nullptr).
template<typename Task>
auto taskField(Task &task, int subItem) -> decltype(&task.duration)
{
    // tfStatus and selectors outside 0..9 give nullptr, which TaskText turns into an empty text
    // and writeSubItem into a status parse.
    switch (subItem) {
    case tfDuration:
        return &task.duration;
    case tfFrameSize:
        return &task.frameSize;
    case tfNewFileName:
        return &task.newFileName;
    case tfOutputExt:
        return &task.outputExt;
    case tfFileStartTime:
        return &task.fileStartTime;
    case tfFileEndTime:
        return &task.fileEndTime;
    case tfClipDuration:
        return &task.clipDuration;
    case tfClipStartTime:
        return &task.clipStartTime;
    case tfClipEndTime:
        return &task.clipEndTime;
    default:
        return nullptr;
    }
}

// The seconds field that belongs to a sub-item, or nullptr when it has none.
double *secondsField(ltvItemData &record, int subItem)
{
    // Only the six time-code fields have seconds.
    switch (subItem) {
    case tfDuration:
        return &record.DurationSec;
    case tfFileStartTime:
        return &record.FileStartSec;
    case tfFileEndTime:
        return &record.FileEndSec;
    case tfClipDuration:
        return &record.ClipDurationSec;
    case tfClipStartTime:
        return &record.ClipStartSec;
    case tfClipEndTime:
        return &record.ClipEndSec;
    default:
        return nullptr;
    }
}

void readSubItem(const TTask &task, int subItem, ltvItemData &record)
{
    QString &text = textField(record, subItem);
    // The seconds come from the text just read, so both describe the same value.
    text = TaskText(task, subItem);
    if (double *seconds = secondsField(record, subItem))
        *seconds = TimeCodeToSeconds(text);
}

void writeSubItem(TTask &task, int subItem, const ltvItemData &record)
{
    const QString &text = textField(record, subItem);
    // Only the status lacks a text field, so its text is parsed into the task's value.
    if (QString *field = taskField(task, subItem))
        *field = text;
    else
        task.status = StatusFromText(text);
}

} // namespace

QString TaskText(const TTask &task, int selector)
{
    // Input and status come first because taskField has no entry for them; tfAll and unknown
    // selectors end empty.
    if (selector == tfInputFile)
        return task.inputFile;
    if (selector == tfStatus)
        return StatusText(task.status);
    if (const QString *field = taskField(task, selector))
        return *field;
    return {};
}

ltvItemData TaskRecord(const TTask &task)
{
    ltvItemData record;
    // InputFile is no sub-item; the loop fills the ten texts and six seconds.
    record.InputFile = task.inputFile;
    for (int subItem = 0; subItem < TaskSubItemCount; ++subItem)
        readSubItem(task, subItem, record);
    return record;
}

TTask TaskFromRecord(const ltvItemData &record)
{
    TTask task;
    task.inputFile = record.InputFile;
    for (int subItem = 0; subItem < TaskSubItemCount; ++subItem)
        writeSubItem(task, subItem, record);
    return task;
}

void ReadTask(const TTaskList &list, int row, int selector, ltvItemData &record)
{
    // An out-of-range row leaves the record untouched; tfAll replaces it whole, seconds included;
    // selectors outside -2..9 change nothing.
    if (row < 0 || row >= list.Count())
        return;
    const TTask &task = list.At(row);
    if (selector == tfAll)
        record = TaskRecord(task);
    else if (selector == tfInputFile)
        record.InputFile = task.inputFile;
    else if (selector >= 0 && selector < TaskSubItemCount)
        readSubItem(task, selector, record);
}

void WriteTask(TTaskList &list, int row, int selector, const ltvItemData &record)
{
    // Checked before Change, so a selector such as 10 or -3 makes no call on the list.
    if (selector != tfAll && (selector < tfInputFile || selector >= TaskSubItemCount))
        return;
    list.Change(row, [&](TTask &task) {
        if (selector == tfAll || selector == tfInputFile)
            task.inputFile = record.InputFile;
        if (selector == tfAll) {
            for (int subItem = 0; subItem < TaskSubItemCount; ++subItem)
                writeSubItem(task, subItem, record);
        } else if (selector >= 0) {
            // Only 0..9 reach here; tfInputFile was handled above.
            writeSubItem(task, selector, record);
        }
    });
}

void WriteTaskFields(TTaskList &list, int row, std::initializer_list<int> subItems,
                     const ltvItemData &record)
{
    list.Change(row, [&](TTask &task) {
        for (const int subItem : subItems) {
            // Selectors outside 0..9 are skipped without ending the change.
            if (subItem >= 0 && subItem < TaskSubItemCount)
                writeSubItem(task, subItem, record);
        }
    });
}

QString ShownFileName(const ltvItemData &record, const QString &profileExt)
{
    return ShownFileName(TaskFromRecord(record), profileExt);
}

OutputRefusals ApplyOutputSettings(ltvItemData &record, const QString &fileName,
                                   const QString &startText, const QString &endText,
                                   const QString &profileExt)
{
    // Only the five output texts are copied back; Status, Duration and the record's seconds keep
    // their earlier values.
    TTask task = TaskFromRecord(record);
    const OutputRefusals refused
            = ApplyOutputSettings(task, fileName, startText, endText, profileExt);
    record.NewFileName = task.newFileName;
    record.OutputExt = task.outputExt;
    record.ClipDuration = task.clipDuration;
    record.ClipStartTime = task.clipStartTime;
    record.ClipEndTime = task.clipEndTime;
    return refused;
}
