/*
 * Judges whether a finished task's output is what the task and profile asked for, and turns the
 * encoder's text output into the reasons shown for a failed task. ExpectedOutput is taken before
 * the encoder starts. After it ends, the output is read back with OutputProbeArguments, and the
 * first OutputProblem passes that report to ProbedOutputLength and ReportHasVideo before the
 * second OutputProblem gives the verdict. FailedTaskHint joins a reason, such as EncoderEndText's,
 * with the lines EncoderErrorLines picks, and EncoderErrorLines falls back to EncoderMessageLines.
 * The regular expressions are function-local statics, so each is built once.
 */
#include "conversion/outputcheck.h"

#include "base/commandline.h"
#include "conversion/streamplan.h"
#include "tasks/probereport.h"
#include "tasks/task.h"
#include "tasks/timecode.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString seconds(double value)
{
    // One decimal place, so 2.96 shows as "3.0".
    return QString::number(value, 'f', 1);
}

bool isBannerLine(const QString &line)
{
    // Matches the encoder's start-up text: the version line, "built with", "configuration:", and
    // library lines made of a name, three dot-separated numbers and a slash.
    static const QRegularExpression banner(
            QStringLiteral("^(\\S+ version \\S|\\s+built with |\\s+configuration:|"
                           "\\s+lib[a-z]+\\s+\\d+\\.\\s*\\d+\\.\\s*\\d+ /)"));
    return banner.match(line).hasMatch();
}

bool isProgressLine(const QString &line)
{
    // A status line starts with frame= or size= and carries time= later on.
    static const QRegularExpression progress(QStringLiteral("^\\s*(frame|size)=.*time="));
    return progress.match(line).hasMatch();
}

// A line in which the encoder says what went wrong, as opposed to its statistics, headings and
// progress: the encoders' own wording of errors, in whatever letter case.
bool isErrorLine(const QString &line)
{
    static const QRegularExpression error(
            QStringLiteral("error|fail|invalid|cannot|can't|could ?n[o']t|unable|denied|no space|"
                           "no such|not found|not supported|unsupported|unrecogni[sz]ed|"
                           "unknown (encoder|decoder|format|option)|too (long|large|many)|"
                           "corrupt|read-only|out of memory|permission|does not|impossible"),
            QRegularExpression::CaseInsensitiveOption);
    // A progress line never counts as an error, whatever words it holds.
    return !isProgressLine(line) && error.match(line).hasMatch();
}

} // namespace

OutputExpectation ExpectedOutput(const TTask &task, const QString &profileArguments,
                                 const QString &profileExt, const TMediaInfo &info)
{
    OutputExpectation expected;
    const double duration = task.DurationSec();
    if (duration > 0) {
        // Example: duration 100, no file end (0), clip start 90 and clip length 20 give an end of
        // min(110, 100) = 100 and a length of 10. A negative start counts from 0.
        const double fileEnd = task.FileEndSec() > 0 ? task.FileEndSec() : duration;
        const double clipStart = task.ClipStartSec();
        const double end = std::min(clipStart + task.ClipDurationSec(), fileEnd);
        const double length = end - std::max(0.0, clipStart);
        // A clip that starts at or past the end leaves lengthSec at -1, so no length is checked.
        if (length > 0)
            expected.lengthSec = length;
    }
    static const QRegularExpression frameSize(QStringLiteral("\\d+x\\d+"));
    const bool inputHasVideo
            = info.Known() ? info.Picture() != nullptr : frameSize.match(task.frameSize).hasMatch();
    const bool videoDisabled = SplitCommandLine(profileArguments).contains(QStringLiteral("-vn"));
    expected.video = inputHasVideo && !videoDisabled && !IsSoundOnlyType(profileExt);
    return expected;
}

bool ReportHasVideo(const QString &report)
{
    static const QRegularExpression videoStream(QStringLiteral("Stream #[^\\n]*: Video:"));
    return videoStream.match(report).hasMatch();
}

QString OutputProbeArguments(const QString &path)
{
    // Every stream copied to nowhere: nothing is decoded, and the reader goes through the whole
    // file as fast as it can be read.
    return QStringLiteral(" -i ") + QuoteArgument(path)
            + QStringLiteral(" -map 0 -c copy -f null -");
}

double ProbedOutputLength(const QString &report, const QString &path, bool *damaged,
                          double provenSec)
{
    static const QRegularExpression reached(QStringLiteral("time=(\\d+:\\d+:\\d+(\\.\\d+)?)"));
    // What the readers say of a file that ends inside its data.
    static const QRegularExpression cut(
            QStringLiteral("partial file|ended prematurely|truncating packet|packet corrupt"),
            QRegularExpression::CaseInsensitiveOption);
    if (damaged)
        *damaged = cut.match(report).hasMatch();
    const QString statedText = CutProbeReport(report, path).length;
    const double stated = statedText.isEmpty() ? -1 : TimeCodeToSeconds(statedText);
    double packets = -1;
    // The report repeats time= as reading goes on; the last match is the furthest point reached.
    for (QRegularExpressionMatchIterator it = reached.globalMatch(report); it.hasNext();)
        packets = TimeCodeToSeconds(it.next().captured(1));
    // The negated comparison also catches NaN from an unreadable time code.
    if (!(packets >= 0))
        return -1; // nothing read: the stated length is no more than a claim
    // A provenSec below 0 never lowers what the packets reached.
    packets = std::max(packets, provenSec);
    if (!(stated > 0))
        return packets;
    // The reader's time is where the last packet starts; that packet's own duration (a frame of
    // a slow picture, a block of sound) may still lie before the stated end.
    const double lastFrame = std::min(1.0, std::max(0.25, stated * 0.1));
    return packets >= stated - lastFrame ? stated : packets;
}

QString OutputProblem(qint64 fileSize, const QString &report, const QString &path,
                      const OutputExpectation &expected, double provenSec)
{
    // A missing or empty file has no report worth reading: the length goes in as -1.
    if (fileSize <= 0)
        return OutputProblem(fileSize, -1, false, expected);
    bool damaged = false;
    const double length = ProbedOutputLength(report, path, &damaged, provenSec);
    // A damaged file fails before its length is judged, even when the length would pass.
    if (damaged)
        return QStringLiteral("The output is damaged: its data cannot be read to its end.");
    return OutputProblem(fileSize, length, ReportHasVideo(report), expected);
}

QString OutputProblem(qint64 fileSize, double lengthSec, bool hasVideo,
                      const OutputExpectation &expected)
{
    if (fileSize < 0)
        return QStringLiteral("The output file was not written.");
    if (fileSize == 0)
        return QStringLiteral("The output file is empty.");
    // Written negated so that NaN fails as well as negative values.
    if (!(lengthSec >= 0))
        return QStringLiteral("The output has no length; it cannot be read back.");
    if (expected.lengthSec >= 0) {
        // Example: expecting 100 s gives a tolerance of 2 s, so 103 s with no overrun fails;
        // expecting 10 s allows 9.5 to 10.5. The 1e-9 keeps rounding from failing a length right
        // at the limit.
        const double tolerance = expected.lengthSec > 25 ? expected.lengthSec * 0.02 : 0.5;
        const double over = lengthSec - expected.lengthSec;
        const bool tooLong = over > tolerance + expected.overrunSec + 1e-9;
        if (tooLong || -over > tolerance + 1e-9) {
            QString problem = QStringLiteral("The output is %1 s long; %2 s were expected.")
                                      .arg(seconds(lengthSec), seconds(expected.lengthSec));
            if (tooLong && expected.subtitlesCut)
                problem += QStringLiteral(" A subtitle shown across the clip's start or end keeps "
                                          "its whole length in the output: choose a clip whose "
                                          "ends fall where no subtitle shows.");
            return problem;
        }
    }
    // The video check comes only after the length passes, so a length failure is the one reported.
    if (expected.video && !hasVideo)
        return QStringLiteral("The output has no video stream.");
    return QString();
}

QString EncoderMessageLines(const QString &output, int count)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    QStringList lines;
    // Splitting on \r too separates the progress lines an encoder rewrites in place.
    for (const QString &line : output.split(lineEnd, Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty() || isBannerLine(line))
            continue;
        // Only the last progress line tells anything: how far the encoder came.
        if (isProgressLine(line) && !lines.isEmpty() && isProgressLine(lines.last()))
            lines.removeLast();
        lines << line;
    }
    // A count above the number of lines gives them all; a count of 0 gives an empty string.
    return lines.mid(std::max(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

QString EncoderErrorLines(const QString &output, int count)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const QString &line : output.split(lineEnd, Qt::SkipEmptyParts)) {
        // An encoder may say the same for every frame it could not write.
        if (isErrorLine(line) && !isBannerLine(line) && (lines.isEmpty() || lines.last() != line))
            lines << line;
    }
    // With no error lines at all, the last meaningful lines still explain the end.
    if (lines.isEmpty())
        return EncoderMessageLines(output, count);
    return lines.mid(std::max(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

QString EncoderEndText(bool crashed, int code)
{
    if (crashed)
        return QStringLiteral("The encoder ended abnormally (signal %1).").arg(code);
    if (code != 0)
        return QStringLiteral("The encoder ended with exit code %1.").arg(code);
    return QString();
}

QString FailedTaskHint(const QString &reason, const QString &output, int lines)
{
    const QString messages = EncoderErrorLines(output, lines);
    if (reason.isEmpty())
        return messages;
    // Either part may be empty; the newline is added only when both are present.
    return messages.isEmpty() ? reason : reason + QLatin1Char('\n') + messages;
}

QString EncoderStartFailureText(const QString &encoderPath, const QString &reason)
{
    const QString text
            = QStringLiteral("Error on CreateProcess(): the encoder \"%1\" could not be started.")
                      .arg(QDir::toNativeSeparators(encoderPath));
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}
