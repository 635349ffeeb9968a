#pragma once

#include "tasks/outputsettings.h"

#include <QString>

#include <initializer_list>

struct TTask;
class TTaskList;

// A copy of one task list row: the row is the store, code works on this copy and writes back
// the fields it changed.
struct ltvItemData
{
    QString InputFile; // caption
    QString Duration; // sub-item 0, "Length"
    QString FrameSize; // sub-item 1, "Size"
    QString Status; // sub-item 2, "Status"
    QString NewFileName; // sub-item 3
    QString OutputExt; // sub-item 4
    QString FileStartTime; // sub-item 5
    QString FileEndTime; // sub-item 6
    QString ClipDuration; // sub-item 7
    QString ClipStartTime; // sub-item 8
    QString ClipEndTime; // sub-item 9
    // Computed by ReadTask from the texts; -1 when the text is no time code.
    double DurationSec = 0;
    double FileStartSec = 0;
    double FileEndSec = 0;
    double ClipDurationSec = 0;
    double ClipStartSec = 0;
    double ClipEndSec = 0;
};

// A task row's sub-items: the record's fields after the input, in their order.
constexpr int TaskSubItemCount = 10;

// Selectors: -2 every field, -1 the caption, 0..9 one sub-item (with its seconds, if any).
enum TaskField {
    tfAll = -2,
    tfInputFile = -1,
    tfDuration = 0,
    tfFrameSize,
    tfStatus,
    tfNewFileName,
    tfOutputExt,
    tfFileStartTime,
    tfFileEndTime,
    tfClipDuration,
    tfClipStartTime,
    tfClipEndTime
};

// Copies fields of the task at `row` into the record (with their seconds, where they have any);
// fields the selector does not name keep their values.
void ReadTask(const TTaskList &list, int row, int selector, ltvItemData &record);
// Copies texts of the record into the task at `row`; nothing for a selector that names no field.
void WriteTask(TTaskList &list, int row, int selector, const ltvItemData &record);
// Copies the named sub-items (0..9) of the record into the task at `row`, as one change: the
// other fields, which a run may be changing meanwhile, keep the task's values.
void WriteTaskFields(TTaskList &list, int row, std::initializer_list<int> subItems,
                     const ltvItemData &record);

// The text of one field of a task as the record holds it: the input for -1, a sub-item for
// 0..9 (the status as its text); empty for any other selector.
QString TaskText(const TTask &task, int selector);
// The whole record of a task, seconds included.
ltvItemData TaskRecord(const TTask &task);
// A task holding the record's texts (its status read from the status text); no id yet.
TTask TaskFromRecord(const ltvItemData &record);

// The output grid's rules (tasks/outputsettings.h) for a record the window took from its list:
// they judge the record's texts, whatever its seconds say, and change the texts of the output
// name and the clip only.
QString ShownFileName(const ltvItemData &record, const QString &profileExt);
OutputRefusals ApplyOutputSettings(ltvItemData &record, const QString &fileName,
                                   const QString &startText, const QString &endText,
                                   const QString &profileExt);
