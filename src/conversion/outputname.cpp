#include "conversion/outputname.h"

#include "base/filenames.h"
#include "tasks/task.h"

#include <QDir>
#include <QFileInfo>

QString TaskOutputFolder(const QString &outputFolder, OutputPlacement placement, const TTask &task)
{
    switch (placement) {
    case OutputPlacement::OutputFolder:
        break;
    case OutputPlacement::BesideInput:
        return QDir::toNativeSeparators(QFileInfo(task.inputFile).absolutePath());
    case OutputPlacement::OutputTree:
        if (!task.subfolder.isEmpty())
            return WithTrailingBackslash(outputFolder) + task.subfolder;
        break;
    }
    return outputFolder;
}

QString OutputPathFor(const QString &folder, const TTask &task, const QString &profileExt,
                      int index, bool renameChosen,
                      const std::function<bool(const QString &)> &exists,
                      const std::function<bool(const QString &)> &takenByRun)
{
    const auto taken
            = [&](const QString &path) { return exists ? exists(path) : QFileInfo::exists(path); };
    // The input spelled another way (a link, "..", another letter case on a case-insensitive
    // file system) is still the input: comparing the texts alone would let "-y" replace it.
    const QString input = QFileInfo(task.inputFile).canonicalFilePath();
    const auto isInput = [&](const QString &path) {
        return path == task.inputFile
                || (!input.isEmpty() && QFileInfo(path).canonicalFilePath() == input);
    };
    // A name the run must not write to: the input itself, a name this run already uses, or a
    // file kept by the user's choice.
    const auto forbidden = [&](const QString &path) {
        return isInput(path) || (takenByRun && takenByRun(path)) || (renameChosen && taken(path));
    };

    const QString stem = WithTrailingBackslash(folder) + task.newFileName;
    const QString path = stem + profileExt;
    if (!forbidden(path))
        return path;

    // The encoder picks the format from the extension, so the indexed name keeps the profile's.
    const QString indexed = stem + QLatin1Char('_') + QString::number(index + 1);
    QString candidate = indexed + profileExt;
    for (int counter = 2; forbidden(candidate); ++counter)
        candidate = indexed + QLatin1Char('_') + QString::number(counter) + profileExt;
    return candidate;
}
