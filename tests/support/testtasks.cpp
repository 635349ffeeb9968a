#include "testtasks.h"

#include <QFileInfo>

TTask wholeFileTask(const QString &path, const QString &length, const QString &outputExt,
                    const QString &frameSize)
{
    TTask task;
    task.inputFile = path;
    task.duration = task.fileEndTime = task.clipDuration = task.clipEndTime = length;
    task.fileStartTime = task.clipStartTime = QStringLiteral("00:00:00.0");
    task.frameSize = frameSize;
    task.newFileName = QFileInfo(path).completeBaseName();
    task.outputExt = outputExt;
    return task;
}
