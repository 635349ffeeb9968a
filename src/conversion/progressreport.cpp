/*
 * Reads the encoder's progress lines and turns them into what the run shows. ReadProgressTime and
 * ReadProgressSpeed pick numbers out of one piece of report text; EvaluateChunk feeds the time
 * into a TaskProgress whose position only grows, and PercentOf turns it into the two bars' values.
 * The remaining functions format text: a bar's label, the tail of an encoder's output, and the
 * panel's file count.
 */
#include "conversion/progressreport.h"

#include "tasks/timecode.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

bool toNumber(const QLocale &base, const QString &text, double &value)
{
    QLocale locale = base;
    // Without RejectGroupSeparator the C locale would read "1,234" as 1234; rejected here, the
    // user's locale gets its turn and may read the comma as a decimal point, giving 1.234.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value);
}

} // namespace

bool ReadProgressTime(const QString &chunk, double &seconds)
{
    const qsizetype at = chunk.indexOf(QLatin1String("time"));
    if (at < 0)
        return false;
    // "time", then one character of any kind, then the number up to the first blank.
    const QString rest = chunk.mid(at + 5);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    // A blank at 0 means nothing stood between "=" and the blank, so there is no number.
    if (blank <= 0)
        return false;
    const QString part = rest.left(blank);

    if (part.contains(QLatin1Char(':'))) {
        // The encoder writes a time before the start, "-00:00:00.05", as a negative code; the
        // time code reader would take the sign for the hours alone.
        if (part.startsWith(QLatin1Char('-')))
            return false;
        const double value = TimeCodeToSeconds(part);
        if (value < 0 || !std::isfinite(value))
            return false;
        seconds = value;
        return true;
    }
    double value = 0;
    // The C locale is tried first as the encoder writes "."; the user's locale only when that
    // fails.
    if (!toNumber(QLocale::c(), part, value) && !toNumber(QLocale(), part, value))
        return false;
    seconds = value;
    return true;
}

bool ReadProgressSpeed(const QString &chunk, double &speed)
{
    const QLatin1String key("speed=");
    // The last "speed=" is taken, so a piece holding several report lines gives the latest speed.
    const qsizetype at = chunk.lastIndexOf(key);
    if (at < 0)
        return false;
    qsizetype begin = at + key.size();
    while (begin < chunk.size() && chunk.at(begin) == QLatin1Char(' '))
        ++begin;
    const qsizetype end = chunk.indexOf(QLatin1Char('x'), begin);
    if (end <= begin)
        return false;
    bool ok = false;
    // Only the C locale is used here, unlike the time.
    const double value = QLocale::c().toDouble(QStringView(chunk).mid(begin, end - begin), &ok);
    if (!ok || value < 0 || !std::isfinite(value))
        return false;
    speed = value;
    return true;
}

int PercentOf(double part, double whole)
{
    // A whole of 0 gives NaN for 0/0, read as 0, and an infinity otherwise, held to 100 or 0; 30
    // of 120 gives 25.
    const double percent = part / whole * 100.0;
    if (std::isnan(percent))
        return 0;
    if (percent >= 100.0)
        return 100;
    if (percent <= 0.0)
        return 0;
    // The program never changes the rounding mode: to nearest, a half to the even neighbour.
    return int(std::nearbyint(percent));
}

QString PercentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

void EvaluateChunk(const QString &chunk, double clipLength, double done, double total,
                   TaskProgress &progress)
{
    double seconds = 0;
    // A smaller or unreadable time leaves the position as it was, so the bars never step back.
    if (ReadProgressTime(chunk, seconds) && seconds > progress.position)
        progress.position = seconds;
    if (clipLength != 0)
        progress.current = PercentOf(progress.position, clipLength);
    // For example `done` 60 s, position 30 s and `total` 240 s give 37.5, which rounds to 38.
    if (total != 0)
        progress.total = PercentOf(done + progress.position, total);
}

QString LastLines(const QString &output, int count)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    QStringList lines;
    // Splitting on either character alone turns "\r\n" into an empty part, which SkipEmptyParts
    // drops; lines of only blanks are dropped below.
    for (const QString &line : output.split(lineEnd, Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    // A `count` larger than the number of lines gives them all.
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

QString FileCountText(QList<int> runningRows, int count)
{
    if (runningRows.isEmpty())
        return {};
    // The list is taken by value, so sorting it leaves the caller's list as it was.
    std::sort(runningRows.begin(), runningRows.end());
    const QString of = QStringLiteral(" of %1").arg(count);
    if (runningRows.size() == 1)
        return QStringLiteral("File %1").arg(runningRows.first() + 1) + of;
    // Rows 2 and 3 span 1 with a size of 2, so they read "Files 3–4 of 12"; rows 2 and 4 fail the
    // test and read "Files 3, 5 of 12".
    const bool neighbours = runningRows.last() - runningRows.first() == runningRows.size() - 1;
    if (neighbours)
        return QStringLiteral("Files %1\u2013%2")
                       .arg(runningRows.first() + 1)
                       .arg(runningRows.last() + 1)
                + of;
    QStringList places;
    for (int row : std::as_const(runningRows))
        places << QString::number(row + 1);
    return QStringLiteral("Files ") + places.join(QStringLiteral(", ")) + of;
}
