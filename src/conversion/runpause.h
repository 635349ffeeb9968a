#pragma once

#include "conversion/processhold.h"

#include <QList>
#include <QPointer>

class TEncoderProcess;

// What a paused run holds still: the encoders that were running when it paused. They are let
// go together on Release, which the run also does before it ends or stops any of them, so that
// no encoder is ever left stopped behind a run that has gone.
class TRunPause
{
public:
    explicit TRunPause(ProcessHoldFunction hold);
    ~TRunPause();
    TRunPause(const TRunPause &) = delete;
    TRunPause &operator=(const TRunPause &) = delete;

    // Holds those of `encoders` that still run. False, with none held, when the system would
    // not hold one of them: a run that says it is paused must be.
    bool Hold(const QList<TEncoderProcess *> &encoders);
    // Lets every encoder held go on; nothing when none is.
    void Release();
    // From a Hold that succeeded until Release.
    bool Holding() const { return m_holding; }

private:
    ProcessHoldFunction m_hold;
    bool m_holding = false;
    // An encoder deleted meanwhile has ended with its process: nothing of it to let go.
    QList<QPointer<TEncoderProcess>> m_held;
};
