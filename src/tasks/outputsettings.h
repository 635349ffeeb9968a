#pragma once

#include <QString>

struct TTask;

// The extension of a typed output name, from its last "." to the end, dot included; empty when
// the name has no "." or when a folder separator or a drive colon follows that dot (the dot then
// belongs to a folder name, not to the file's extension).
QString OutputExtensionOf(const QString &fileName);

// What the output grid shows as a task's "New Filename": its output name with the extension of
// the profile in force.
QString ShownFileName(const TTask &task, const QString &profileExt);

// Why a typed value was not taken, one text per cell of the output grid; empty for a value that
// was taken or left as it was.
struct OutputRefusals
{
    QString fileName;
    QString startTime;
    QString endTime;

    bool Any() const { return !fileName.isEmpty() || !startTime.isEmpty() || !endTime.isEmpty(); }
};

// Takes the output name and clip typed for a task into the task.
//
// A cell that still holds what the grid shows for the task (ShownFileName, the stored start and
// end, or another spelling of the same time) was not touched and changes nothing: committing one
// cell changes that cell's fields only, and the clip length, which follows from the start and
// the end.
//
// A typed value that is refused leaves the task's value as it was, and the result says why: a
// start or end that is no time code or lies outside what the tests allow (so does one whose
// stored text would not read back to it, and one that would leave a clip shorter than a tenth of
// a second; values are judged as stored, to the tenth), and a name that is empty or names a
// folder. The start is judged first, against the end as typed; the end then against the start as
// settled. Changes newFileName, outputExt, clipDuration, clipStartTime and clipEndTime only.
OutputRefusals ApplyOutputSettings(TTask &task, const QString &fileName, const QString &startText,
                                   const QString &endText, const QString &profileExt);
