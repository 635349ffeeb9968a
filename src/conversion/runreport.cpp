/*
 * Builds a plain-text report of a run's tasks and writes it as a new UTF-8 file in the given
 * folder, named by the time the run finished; it also words the notice for failures of a run that
 * ended by closing the program.
 */
#include "conversion/runreport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

QString reportText(const QList<RunReportTask> &tasks, const QDateTime &finished)
{
    int failed = 0;
    // Only a status of exactly "Failed" counts.
    for (const RunReportTask &task : tasks)
        failed += task.status == QLatin1String("Failed") ? 1 : 0;
    QStringList lines;
    lines << QStringLiteral("Conversion report of %1")
                     .arg(finished.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    lines << QStringLiteral("%1 of %2 %3 failed.")
                     .arg(failed)
                     .arg(tasks.size())
                     .arg(tasks.size() == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
    for (const RunReportTask &task : tasks) {
        lines << QString() << QDir::toNativeSeparators(task.input);
        // The reason's first line joins the status line and the rest are indented further:
        // "Failed" with "Exit 1\nNo output" gives "    Failed: Exit 1" then "        No output".
        QStringList reason = task.reason.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines << QStringLiteral("    %1%2")
                         .arg(task.status,
                              reason.isEmpty() ? QString()
                                               : QStringLiteral(": ") + reason.takeFirst());
        for (const QString &line : std::as_const(reason))
            lines << QStringLiteral("        ") + line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

QString WriteRunReport(const QString &folder, const QList<RunReportTask> &tasks,
                       const QDateTime &finished, QString *error)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("Conversion report ")
            + finished.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    const QByteArray text = reportText(tasks, finished).toUtf8();
    QString problem = QStringLiteral("The folder does not exist.");
    // Up to 100 names: the stem, then "(2)" up to "(100)" after it; a missing folder skips the
    // loop and keeps the first message.
    for (int counter = 1; counter <= 100 && dir.exists(); ++counter) {
        const QString name = counter == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(counter);
        QFile file(dir.filePath(name + QStringLiteral(".txt")));
        // Never over a file that is there, whoever wrote it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            problem = file.errorString();
            if (file.exists())
                continue;
            break;
        }
        // A short write, a failed flush or an error on close removes the file, so no partial
        // report is left.
        if (file.write(text) == text.size() && file.flush()) {
            file.close();
            if (file.error() == QFileDevice::NoError)
                return file.fileName();
        }
        problem = file.errorString();
        file.close();
        file.remove();
        break;
    }
    if (error)
        *error = QStringLiteral("The run report could not be written into \"%1\". %2")
                         .arg(QDir::toNativeSeparators(folder), problem);
    return QString();
}

QString UnreportedFailuresText(const UnreportedFailures &failures)
{
    const QString what
            = QStringLiteral("%1 of %2 %3 failed in the last conversion, which "
                             "closed the program when it ended.")
                      .arg(failures.failed)
                      .arg(failures.count)
                      .arg(failures.count == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
    // An empty report path means no report was written; otherwise the text names it and asks
    // whether to open it.
    if (failures.report.isEmpty())
        return what + QStringLiteral("\nNo report of it could be written.");
    return what
            + QStringLiteral("\nThe report is \"%1\".\n\nOpen the report?")
                      .arg(QDir::toNativeSeparators(failures.report));
}
