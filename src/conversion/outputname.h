#pragma once

#include "settings/preferences.h"

#include <QString>

#include <functional>

struct TTask;

// The folder a task's output goes to: `outputFolder` as typed, the folder of the task's input,
// or `outputFolder` with the subfolder the input lay in under the folder it was added with.
QString TaskOutputFolder(const QString &outputFolder, OutputPlacement placement, const TTask &task);

// Where the run writes the task at list position `index` (from 0): the folder (a separator is
// added unless it ends in one), newFileName and the profile's extension; or, when that file exists
// and the user chose not to overwrite, or when it is the input file itself, or when
// `takenByRun` says this run already uses it (see TRunOutputNames), the indexed name
// <folder><newFileName>_<index + 1><profileExt>. An indexed name that is still taken gets a
// further counter, "_3_2", "_3_3", ..., so no existing file is ever replaced against the user's
// choice, no input is overwritten and no two tasks of a run write the same file.
// The input is compared exactly, letter case counting. `exists` answers whether a file is there;
// when empty, the file system is asked.
QString OutputPathFor(const QString &folder, const TTask &task, const QString &profileExt,
                      int index, bool renameChosen,
                      const std::function<bool(const QString &)> &exists = {},
                      const std::function<bool(const QString &)> &takenByRun = {});
