#include "conversion/argumentbuilder.h"

#include "base/commandline.h"
#include "base/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "tasks/task.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// Switches whose value is a filter chain: a profile may give several rows of one, each a step,
// and they run as one chain in the order of the rows (the encoder would keep only the last).
bool isFilterSwitch(const QString &command)
{
    return command == QLatin1String("-vf") || command == QLatin1String("-af");
}

// A picture size as the size lists and the size dialog write it, "<width>x<height>" (the dialog
// keeps blanks typed around the numbers); both numbers positive.
bool sizeToken(const QString &value, int &width, int &height)
{
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d{1,5})x(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch m = size.match(value);
    if (!m.hasMatch())
        return false;
    width = m.captured(1).toInt();
    height = m.captured(2).toInt();
    return width > 0 && height > 0;
}

struct Argument
{
    QString command;
    QString value;
};

} // namespace

QString FitFilter(int width, int height)
{
    // The box turns with the picture: its longer side bounds the picture's longer side, so a
    // size chosen as a quality (1280x720) gives a portrait video 720x1280. The picture keeps the
    // shape it is shown at (dar, the pixel aspect included), and comes out with square pixels
    // and even sides, which every encoder takes.
    const QString big = QString::number(std::max(width, height));
    const QString small = QString::number(std::min(width, height));
    const QString boxWidth = QStringLiteral("if(gte(dar\\,1)\\,%1\\,%2)").arg(big, small);
    const QString boxHeight = QStringLiteral("if(gte(dar\\,1)\\,%1\\,%2)").arg(small, big);
    return QStringLiteral("scale=w=2*max(1\\,round(min(%1\\,%2*dar)/2))"
                          ":h=2*max(1\\,round(min(%2\\,%1/dar)/2)),setsar=1")
            .arg(boxWidth, boxHeight);
}

void BuildProfileArguments(const QString &profilePath, const TProfile &shown, QString &arguments)
{
    if (!QFileInfo(profilePath).isFile())
        return;

    const std::unique_ptr<TNewInifile> ini = OpenProfile(profilePath);
    std::vector<Argument> items;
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
        if (value == QLatin1String("\\")) {
            items.push_back({command, QString()});
            continue;
        }
        int width = 0;
        int height = 0;
        if (command == QLatin1String("-vf") && sizeToken(value, width, height))
            value = FitFilter(width, height);
        if (isFilterSwitch(command)) {
            const auto chain = std::find_if(items.begin(), items.end(), [&](const Argument &a) {
                return a.command == command && !a.value.isEmpty();
            });
            if (chain != items.end()) {
                chain->value += QLatin1Char(',') + value;
                continue;
            }
        }
        items.push_back({command, value});
    }
    // A double quote would open a quoted part that runs on over the output's name (a typed
    // "800k\"", say): a switch or value holding one is passed as one argument, the quote as it
    // stands.
    const auto piece = [](const QString &text) {
        return text.contains(QLatin1Char('"')) ? QuoteArgument(text) : text;
    };
    for (const Argument &item : items)
        arguments += QLatin1Char(' ') + piece(item.command) + QLatin1Char(' ') + piece(item.value);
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

QString BuildTaskCommandLine(const TTask &task, const QString &profileArguments,
                             const QString &outputPath)
{
    // A start before the input makes the encoder jump there instead of decoding its way to it.
    QString seek;
    if (task.ClipStartSec() != task.FileStartSec())
        seek = QStringLiteral(" -ss ") + task.clipStartTime;
    QString length;
    const double clipSec = task.ClipDurationSec();
    if (clipSec != task.DurationSec())
        length = QStringLiteral(" -t ") + ClipLengthText(clipSec);
    return QStringLiteral(" -y") + seek + QStringLiteral(" -i ") + QuoteArgument(task.inputFile)
            + profileArguments + length + QLatin1Char(' ') + QuoteArgument(outputPath);
}
