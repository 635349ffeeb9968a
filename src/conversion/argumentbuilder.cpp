#include "conversion/argumentbuilder.h"

#include "conversion/commandline.h"
#include "profiles/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "tasks/taskrecord.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

namespace {

// What the encoder gets for a list parameter showing `shown`: the value at the position of the
// first caption equal to it in any letter case, or the shown text itself when no caption is (a
// custom frame size). A caption without a value of its own, which a sound profile never has,
// gets nothing rather than the value of a neighbour.
QString ListValue(const QString &shown, const QString &captions, const QString &values)
{
    const QStringList captionItems = SplitList(captions);
    for (int k = 0; k < captionItems.size(); ++k) {
        if (captionItems.at(k).compare(shown, Qt::CaseInsensitive) == 0)
            return SplitList(values).value(k);
    }
    return shown;
}

} // namespace

void BuildProfileArguments(const QString &profilePath, const TProfile &shown, QString &arguments)
{
    if (!QFileInfo(profilePath).isFile())
        return;

    auto ini = std::make_unique<TNewInifile>(profilePath);
    int grid = 0;
    for (const QString &name : ParameterNames(*ini)) {
        // The grid the reader put the parameter in, so the value is read where it is shown.
        grid = ParameterGrid(ini->ReadInteger(name, QStringLiteral("Sort"), -1), grid);
        const bool readOnly = ini->ReadBool(name, QStringLiteral("ReadOnly"), false);
        const QString command = ini->ReadString(name, QStringLiteral("cmd"), QString());
        const bool list = ini->ReadBool(name, QStringLiteral("List"), true);
        const QString caption = ini->ReadString(name, QStringLiteral("Caption"), QString());
        const QString profileValue = ini->ReadString(name, QStringLiteral("Value"), QString());

        QString value;
        if (list)
            value = ListValue(shown.Value(grid, name), caption, profileValue);
        else if (readOnly)
            value = profileValue;
        else
            value = shown.Value(grid, name);

        if (command.isEmpty() || value.isEmpty())
            continue;
        // "\" stands for a switch that takes no value.
        if (value == QLatin1String("\\"))
            value.clear();
        arguments += QLatin1Char(' ') + command + QLatin1Char(' ') + value;
    }
    // Only read: a profile that cannot be written (a read-only install) still converts.
    WriteBackAndFree(ini);
}

QString ClipLengthText(double seconds)
{
    // Tenths, a half going to the even neighbour (the default rounding mode); QString::number
    // writes a point whatever the locale.
    const double tenths = std::nearbyint(seconds * 10);
    if (std::fmod(tenths, 10) == 0)
        return QString::number(static_cast<qint64>(tenths / 10));
    return QString::number(tenths / 10, 'f', 1);
}

QString BuildTaskCommandLine(const ltvItemData &task, const QString &profileArguments,
                             const QString &outputPath)
{
    // A start before the input makes the encoder jump there instead of decoding its way to it.
    QString seek;
    if (task.ClipStartSec != task.FileStartSec)
        seek = QStringLiteral(" -ss ") + task.ClipStartTime;
    QString length;
    if (task.ClipDurationSec != task.DurationSec)
        length = QStringLiteral(" -t ") + ClipLengthText(task.ClipDurationSec);
    return QStringLiteral(" -y") + seek + QStringLiteral(" -i ") + QuoteArgument(task.InputFile)
            + profileArguments + length + QLatin1Char(' ') + QuoteArgument(outputPath);
}
