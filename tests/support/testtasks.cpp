/*
 * Builds TTask values for tests, either covering a whole file as adding it does or cut to a clip,
 * with times written as exact second codes.
 */
#include "testtasks.h"

#include <QFileInfo>
#include <QLocale>

TTask wholeFileTask(const QString &path, const QString &length, const QString &outputExt,
                    const QString &frameSize)
{
    TTask task;
    task.inputFile = path;
    // The clip is the whole file, so one length fills all four fields.
    task.duration = task.fileEndTime = task.clipDuration = task.clipEndTime = length;
    task.fileStartTime = task.clipStartTime = QStringLiteral("00:00:00.0");
    task.frameSize = frameSize;
    task.newFileName = QFileInfo(path).completeBaseName();
    task.outputExt = outputExt;
    return task;
}

QString secondsCode(double seconds)
{
    if (seconds < 0)
        return QString();
    // Seconds are not carried into minutes: 75 gives "00:00:75".
    return QStringLiteral("00:00:") + QString::number(seconds, 'f', QLocale::FloatingPointShortest);
}

TTask clipTask(const QString &path, double fileLength, double clipStart, double clipLength)
{
    TTask task;
    task.inputFile = path;
    task.duration = task.fileEndTime = secondsCode(fileLength);
    task.fileStartTime = secondsCode(0);
    task.clipStartTime = secondsCode(clipStart);
    task.clipDuration = secondsCode(clipLength);
    // A start of 1.5 plus a length of 2 ends at "00:00:3.5".
    task.clipEndTime = secondsCode(clipStart + clipLength);
    return task;
}
