#pragma once

#include "tasks/task.h"

#include <QString>

// A task as adding a file of `length` (a time code) leaves it: the whole file chosen, the
// output named after the input with `outputExt`, waiting ("OK").
TTask wholeFileTask(const QString &path, const QString &length, const QString &outputExt,
                    const QString &frameSize = QStringLiteral("160x120"));
