#pragma once

#include <QList>
#include <QString>

// Reading the encoder's conversion report: how far the current task has come, and what the two
// progress bars and their labels show.

// The progress time in a piece of the report: after the piece's first "time" and the one
// character following it (the "=" of "time=00:01:23.45 "), the text up to the next blank, read
// as a time code ("00:01:23.45") or as a decimal number of seconds ("83.45"). The encoder writes
// "." whatever the user's locale, so "." always reads; the locale's own separator does too.
// False when the piece has no "time", no blank after it, or no readable or no finite number.
bool ReadProgressTime(const QString &chunk, double &seconds);

// The encoder's speed in a piece of the report, as a multiple of real time: the last "speed="
// of the piece, blanks after it skipped, a decimal number with a point followed by "x"
// ("speed=1.52x", "speed= 250x"). False when the piece has none or says "N/A".
bool ReadProgressSpeed(const QString &chunk, double &speed);

// `part` of `whole` in percent, rounded to the nearest whole number with a half going to the
// even neighbour, and held within 0..100 as the progress bars hold it.
int PercentOf(double part, double whole);

// "<percent>%", the text of a bar's label.
QString PercentText(int percent);

// Where the run stands within the current task and on the two bars.
struct TaskProgress
{
    double position = 0; // the highest progress time read for the task, 0 at its start
    int current = 0; // the task's bar
    int total = 0; // the whole run's bar
};

// Takes one piece of the report into `progress`: a readable time larger than the position
// becomes the position (so it never goes back); then the task's bar becomes position of
// `clipLength` unless the clip length is 0, and the total bar (`done` + position) of `total`
// unless the total is 0. A bar that is not set keeps its value.
void EvaluateChunk(const QString &chunk, double clipLength, double done, double total,
                   TaskProgress &progress);

// The last `count` non-empty lines of an encoder's output, joined by line feeds. The encoder
// ends its progress lines with a carriage return alone, so that ends a line too.
QString LastLines(const QString &output, int count);

// The progress panel's "File 3 of 12": the places (counted from 1) of the tasks being converted
// among `count` tasks; "Files 3–4 of 12" for a run of neighbours, "Files 3, 5 of 12" otherwise.
// `runningRows` are the rows counted from 0, in any order. Empty when none runs.
QString FileCountText(QList<int> runningRows, int count);
