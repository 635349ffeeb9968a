#pragma once

#include "tasks/mediainfo.h"

#include <QString>

struct TTask;

// Deciding whether a finished task's output is what was asked for, and saying why a task failed.

// What the output must be, taken from the task and the profile before the encoder starts.
struct OutputExpectation
{
    double lengthSec = -1; // the clip's length as the output should have it; < 0 when unknown
    bool video = false; // the output must hold a video stream
    // How much longer than the clip the output may be: a subtitle shown at a clip's end keeps its
    // own end, so an output keeping subtitles can run on by that much.
    double overrunSec = 0;
    // The clip's end cuts kept subtitles: an output too long is most likely one whose subtitle
    // shown at the end kept its own end, which the failure says.
    bool subtitlesCut = false;
};

// The task's clip, cut to the input's probed end (an end typed past it cannot be produced), and
// whether a video stream must come out: when the input has moving pictures and the profile
// neither disables video (-vn) nor writes an audio-only type. The input's streams tell whether
// it has pictures (a cover is none); without them, its probed size being a frame size does.
OutputExpectation ExpectedOutput(const TTask &task, const QString &profileArguments,
                                 const QString &profileExt, const TMediaInfo &info = TMediaInfo());

// Whether the encoder's report on a file lists a video stream.
bool ReportHasVideo(const QString &report);

// The encoder's arguments for the probe of an output: it reads every packet to the end of the
// file, so that its report tells how far the data reaches and not only what the header states.
QString OutputProbeArguments(const QString &path);

// The length the report of that probe proves: the stated length where the packets reach it
// (within what the last frame's own duration may account for), otherwise as far as the packets
// reach; -1 when the report gives no length. The reader's time is where the last packet starts,
// so a long last packet (a subtitle) is not in it: `provenSec`, how far the output's own
// structure showed its data to reach (< 0 when unknown), counts as reached too. `damaged` tells
// whether the reader found the data cut short or broken.
double ProbedOutputLength(const QString &report, const QString &path, bool *damaged = nullptr,
                          double provenSec = -1);

// Whether the report of the probe of the output at `path` (made only when the file exists and is
// not empty; `fileSize` is its size, -1 when it does not exist) shows the expected output. Empty
// when it does; otherwise the sentence for the task's tooltip, such as "The output is 3.0 s
// long; 10.0 s were expected.". The length must be within 0.5 s of the expected one, or 2 % of
// it for clips longer than 25 s (and may run on by the expectation's overrun).
QString OutputProblem(qint64 fileSize, const QString &report, const QString &path,
                      const OutputExpectation &expected, double provenSec = -1);

// The same judgement from what is known of the output however it was learnt: its length in
// seconds (< 0 or NaN when none could be read) and whether it holds a video stream.
QString OutputProblem(qint64 fileSize, double lengthSec, bool hasVideo,
                      const OutputExpectation &expected);

// The last `count` lines of the encoder's output that say something about this conversion:
// its version banner, build and configuration lines and library versions are left out, so an
// error such as "... Invalid argument" is what shows.
QString EncoderMessageLines(const QString &output, int count);

// The last `count` lines in which the encoder's output says what went wrong ("... No space left
// on device", "Conversion failed!"), a line said again at once counted once; the statistics an
// encoder prints as it ends would otherwise push them out. Without such lines, the last lines
// that matter (EncoderMessageLines).
QString EncoderErrorLines(const QString &output, int count);

// How the encoder ended, for a task that failed: "The encoder ended abnormally (signal 6)." for a
// crash (`crashed`, `code` being the signal), "The encoder ended with exit code 1." otherwise;
// empty for an exit code of 0.
QString EncoderEndText(bool crashed, int code);

// The tooltip of a failed task: the reason (`reason`, may be empty) followed by the encoder's
// lines that tell why (EncoderErrorLines).
QString FailedTaskHint(const QString &reason, const QString &output, int lines);

// The tooltip of the task whose encoder could not be started: names the file, and on a line of
// its own the system's reason when one is given.
QString EncoderStartFailureText(const QString &encoderPath, const QString &reason = QString());
