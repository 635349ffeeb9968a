#pragma once

#include <QtGlobal>

#include <functional>

// Holding a running encoder still and letting it go on where it stood, for a paused run. A held
// process keeps its memory and its open files but is given no processor time; so is every
// process it started, as each encoder runs in a process group of its own.

// How the run holds (`hold` true) or lets go (`hold` false) the process `processId` with its
// group; true when the system did so. The run takes one of these from its settings, so a test
// can watch what is held and when.
using ProcessHoldFunction = std::function<bool(qint64 processId, bool hold)>;

// Whether this system lets the program hold a process here. Where it does not, a run cannot
// be paused and the window offers no Pause.
bool ProcessHoldSupported();

// The system's way: on POSIX systems the group is sent SIGSTOP, or SIGCONT to let it go on.
bool HoldProcessGroup(qint64 processId, bool hold);
