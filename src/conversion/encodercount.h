#pragma once

#include <QString>

// What the machine offers a run when it starts: its processor cores, and how busy they are
// already.
struct MachineLoad
{
    int cores = 1;
    double load = -1; // the system's load average over the last minute; < 0 when unknown
};

// This machine now: QThread's count of cores and the system's one-minute load average.
MachineLoad CurrentMachineLoad();

// How many encoders "Auto" keeps going at once for a profile (its encoder arguments and output
// type) and the largest picture among the inputs (`framePixels` width times height, 0 when
// unknown or none).
//
// A machine already busy beyond its cores gets one: a second encoder would only take time from
// the first and from the other programs, and a batch must never take longer than one at a time.
// Otherwise, encoders that keep one core busy (sound, and the older video encoders) get one per
// core; a stream copy, which waits on the disk, two; the threaded video encoders one per as many
// cores as one of them keeps busy at that picture size, but at least two, because one alone
// leaves cores idle while it starts, reads and writes (two at once took 0.85 of the time of one at
// a time on two cores, even at 1080p).
int AutoEncoderCount(const MachineLoad &machine, const QString &profileArguments,
                     const QString &profileExt, qint64 framePixels);
