#pragma once

#include "tasks/mediainfo.h"

#include <QString>

// Where a task stands. A probed task is Ok until a run reaches it.
enum class TaskStatus { None, Ok, Converting, Complete, Failed, Stopped };

// The text the "Status" column shows, and back; a text that is no status reads as None.
QString StatusText(TaskStatus status);
TaskStatus StatusFromText(const QString &text);

// One input file to convert, with what the probe found and what the user chose for it. The
// times are kept as the texts the program stores and shows (time codes, or whatever the probe
// cut from the encoder's report); their seconds are computed where they are needed.
struct TTask
{
    quint64 id = 0; // given by the task list, unique for the list's life
    QString inputFile; // the path as it was added
    QString duration; // the probed length, shown as "Length"; never changed after the probe
    QString frameSize; // the probe's frame summary, shown as "Size"
    TaskStatus status = TaskStatus::Ok;
    QString newFileName; // output base name, without extension
    QString outputExt; // output extension with its dot
    QString fileStartTime; // the file's own range as probed
    QString fileEndTime;
    QString clipDuration; // the range chosen for converting
    QString clipStartTime;
    QString clipEndTime;
    // The subfolder of an added folder the input lies in, with the platform's separators ("a/b");
    // empty for a file added by itself or lying in the folder itself. Outputs may be placed
    // under it.
    QString subfolder;
    QString hint; // shown when the pointer rests on the row: why a task failed, say
    // What the probe found in the input: its streams, for the run's choice of them, and the
    // picture's shown size for the "Size" column (frameSize keeps the probe's cut text).
    TMediaInfo media;

    // The seconds of the time texts (TimeCodeToSeconds()): -1 for a text that is no time code,
    // such as a probe that found no length.
    double DurationSec() const;
    double FileStartSec() const;
    double FileEndSec() const;
    double ClipDurationSec() const;
    double ClipStartSec() const;
    double ClipEndSec() const;
};
