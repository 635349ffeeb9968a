#include "conversion/runfeed.h"

#include "conversion/conversionrun.h"
#include "tasks/intake.h"

TRunFeed::TRunFeed(TTaskIntake &intake, TConversionRun &run)
    : QObject(&run)
{
    if (!intake.Busy())
        return;
    run.SetOpen(true);
    connect(&intake, &TTaskIntake::taskAdded, &run, [&run] { run.TakeAppended(); });
    // The intake is idle once its last file is in the list (or the add was cancelled); files
    // added after that wait for the next run, as the user chose them after pressing Start.
    connect(&intake, &TTaskIntake::busyChanged, this, [this, &intake, &run](bool busy) {
        if (busy)
            return;
        disconnect(&intake, nullptr, &run, nullptr);
        disconnect(&intake, nullptr, this, nullptr);
        run.Close();
    });
}
