#pragma once

#include "tasks/task.h"

#include <QString>

// A task as adding a file of `length` (a time code) leaves it: the whole file chosen, the
// output named after the input with `outputExt`, waiting ("OK").
TTask wholeFileTask(const QString &path, const QString &length, const QString &outputExt,
                    const QString &frameSize = QStringLiteral("160x120"));

// A time code standing for exactly `seconds`, its fraction to the last digit ("00:00:5.56"), so
// a task's seconds are the very numbers a test names; for a negative number an empty text, which
// is no time code (as a probe that found no length leaves it).
QString secondsCode(double seconds);

// A task on `path`, a file `fileLength` seconds long from 0, whose clip starts `clipStart`
// seconds in and lasts `clipLength`; its times written by secondsCode().
TTask clipTask(const QString &path, double fileLength, double clipStart, double clipLength);
