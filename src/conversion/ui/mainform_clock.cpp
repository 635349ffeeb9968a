// The run's clock: elapsed and remaining time, once a second.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "tasks/timecode.h"

#include <QLabel>
#include <QProgressBar>

void TMainForm::timerTimeTimer()
{
    TRunClock &clock = Batch().Clock();
    clock.Tick(pgbTotal->value());
    labElapsed->setText(SecondsToTimeCode(clock.elapsed));
    labRemaining->setText(SecondsToTimeCode(clock.remaining));
}
