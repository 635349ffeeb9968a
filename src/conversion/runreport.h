#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "settings/preferences.h"

// What a run leaves behind when a task failed: a small text file naming every task with its
// status and reason, and, when the program closed or powered off as the run's end step, a note
// in the preferences that the next start reads to tell the user.

struct RunReportTask
{
    QString input; // the task's input file
    QString status; // as the "Status" column shows it
    QString reason; // the task's hint; may be several lines
};

// Writes the report of a run that ended at `finished` into `folder` under the name
// "Conversion report <yyyy-MM-dd hh-mm-ss>.txt" (" (2)", " (3)", ... added when a file of that
// name is there: no file is replaced). Returns its path; empty, with `error` saying why, when it
// could not be written.
QString WriteRunReport(const QString &folder, const QList<RunReportTask> &tasks,
                       const QDateTime &finished, QString *error = nullptr);

// What the next start says, such as "2 of 3 tasks failed in the last conversion, which closed
// the program when it ended." followed by the question whether to open the report, or by the
// reason there is none.
QString UnreportedFailuresText(const UnreportedFailures &failures);
