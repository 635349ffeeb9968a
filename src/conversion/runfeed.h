#pragma once

#include <QObject>

class TConversionRun;
class TTaskIntake;

// Lets a run begin while files are still being probed. Each task joins the run the moment the
// intake puts it into the list, so the first file converts as soon as its own probe is read,
// later files are probed while earlier ones convert, and no file waits for the probe of one
// after it. The intake keeps the rows in the order given, and the run takes them in that order.
// The run ends once the intake has brought its last file and every task is done.
//
// Made before the run starts; it belongs to the run and goes with it.
class TRunFeed : public QObject
{
    Q_OBJECT
public:
    TRunFeed(TTaskIntake &intake, TConversionRun &run);
};
