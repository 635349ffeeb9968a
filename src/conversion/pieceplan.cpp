#include "conversion/pieceplan.h"

#include "base/commandline.h"
#include "base/outputfiles.h"
#include "conversion/argumentbuilder.h"
#include "conversion/streamplan.h"
#include "tasks/mediainfo.h"
#include "tasks/task.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

double environmentSeconds(const char *name, double fallback)
{
    bool ok = false;
    const double value = qEnvironmentVariable(name).toDouble(&ok);
    return ok ? value : fallback;
}

// The value the last of `switches` sets, or empty.
QString lastSwitchValue(const QStringList &arguments, std::initializer_list<const char *> switches)
{
    QString value;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        for (const char *name : switches) {
            if (arguments.at(i) == QLatin1String(name))
                value = arguments.at(i + 1);
        }
    }
    return value;
}

// The encoders whose pieces, each beginning with a key frame of its own, join by a stream copy
// into the same file one run makes: measured by bench/pieces-measure.sh on constant and
// varying frame rates. VP9's hidden reference frames travel inside the shown frame's packet
// in WebM, so a piece's last packets are whole frames; MPEG-4 part 2 is written without
// B-frames, so no piece ends on a packed pair.
bool joinsExactly(const QString &codec, const QString &ext)
{
    static const QStringList joining = {
            QStringLiteral("libx264:.mp4"),     QStringLiteral("libx264:.mkv"),
            QStringLiteral("libx264:.mov"),     QStringLiteral("libx265:.mp4"),
            QStringLiteral("libvpx-vp9:.webm"), QStringLiteral("libxvid:.avi"),
            QStringLiteral("mpeg4:.3gp"),
    };
    return joining.contains(codec + QLatin1Char(':') + ext.toLower());
}

// Whether the input's pictures are known to come at one rate: its report gives the average rate
// ("fps") equal to the rate guessed from its times ("tbr"). Matroska holds no average, so its
// report says the same of any file, and is not trusted.
//
// Pieces of an uneven input do not join exactly: where the encoder spaces pictures evenly
// (MP4, MOV) a piece beginning where the input has no picture starts its spacing afresh, one
// picture short; where it keeps the input's times (Matroska) a piece loses the gap before its
// first picture.
bool knownEvenRate(const QString &inputFile, const TMediaStream &picture)
{
    const QString ext = QFileInfo(inputFile).suffix().toLower();
    if (ext == QLatin1String("mkv") || ext == QLatin1String("webm"))
        return false;
    static const QRegularExpression rates(
            QStringLiteral("(\\d+(?:\\.\\d+)?k?) fps, (\\d+(?:\\.\\d+)?k?) tbr"));
    const QRegularExpressionMatch match = rates.match(picture.line);
    return match.hasMatch() && match.captured(1) == match.captured(2);
}

// Seconds as the encoder reads them, to the microsecond it counts in.
QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 6);
}

// The input's options of a range of the clip beginning `offset` into it: a seek to its start,
// which the encoder makes exact by decoding from the key frame before it.
QString seekArguments(const TTask &task, double offset)
{
    QString arguments = QStringLiteral(" -y");
    const double clipStart = task.ClipStartSec();
    const double start = (clipStart != task.FileStartSec() ? clipStart : 0) + offset;
    if (start > 0)
        arguments += QStringLiteral(" -ss ") + secondsText(start);
    return arguments;
}

// How the sound run writes its file so that the join places the sound against the picture as
// one run would: with the times its encoder gave it, before 0 included, which the join then
// moves as one run moves them.
struct TSoundFile
{
    QString ext;
    QString timeArguments;
};

TSoundFile soundFile(const QString &profileExt)
{
    const QString ext = profileExt.toLower();
    // AVI counts its chunks from the start and keeps no time before 0, so the sound is kept
    // in Matroska, which does; the join into AVI then moves the picture after its first frame
    // as one run does.
    if (ext == QLatin1String(".avi"))
        return {QStringLiteral(".mkv"), QStringLiteral(" -avoid_negative_ts disabled")};
    // WebM records the sound encoder's delay (Opus) in its header, and its reader takes it off
    // the times: written before 0 as well, the delay would count twice.
    if (ext == QLatin1String(".webm"))
        return {profileExt, QString()};
    return {profileExt, QStringLiteral(" -avoid_negative_ts disabled")};
}

// A name in the join's list, quoted as the list's reader unquotes it.
QString listQuoted(const QString &path)
{
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

TPieceSettings TPieceSettings::FromEnvironment()
{
    TPieceSettings settings;
    settings.fromSec = environmentSeconds("VANTREL_PIECES_FROM_SEC", DefaultFromSec);
    settings.pieceSec = environmentSeconds("VANTREL_PIECE_SEC", DefaultPieceSec);
    return settings;
}

QString ProfilePieceRefusal(const QString &profileArguments, const QString &profileExt)
{
    const QStringList arguments = SplitCommandLine(profileArguments);
    if (IsSoundOnlyType(profileExt) || arguments.contains(QLatin1String("-vn")))
        return QStringLiteral("it makes no picture");
    const QString codec = lastSwitchValue(arguments, {"-c:v", "-vcodec", "-codec:v", "-c"});
    if (codec == QLatin1String("copy"))
        return QStringLiteral("the picture is copied as it is");
    // A rate of the profile's own places frames on its own grid, which a piece starting
    // between two of its frames would not share.
    if (!lastSwitchValue(arguments, {"-r"}).isEmpty())
        return QStringLiteral("it sets its own frame rate");
    if (!joinsExactly(codec, profileExt))
        return QStringLiteral("its pieces would not join into the same file");
    return QString();
}

QString TaskPieceRefusal(const TTask &task, const QString &profileArguments,
                         const QString &profileExt, const TMediaInfo &media,
                         const TPieceSettings &settings)
{
    const QString refusal = ProfilePieceRefusal(profileArguments, profileExt);
    if (!refusal.isEmpty())
        return refusal;
    if (settings.pieceSec <= 0)
        return QStringLiteral("pieces are turned off");
    if (task.ClipDurationSec() < std::max(settings.fromSec, settings.pieceSec * 1.5))
        return QStringLiteral("the clip is short");
    if (!media.Picture())
        return QStringLiteral("the input has no picture");
    if (!knownEvenRate(task.inputFile, *media.Picture()))
        return QStringLiteral("the input's frame rate is not known to be constant");
    return QString();
}

QString PieceNote(const TTask &task, const QString &profileArguments, const QString &profileExt,
                  const TMediaInfo &media, const TPieceSettings &settings)
{
    const QString refusal = TaskPieceRefusal(task, profileArguments, profileExt, media, settings);
    if (refusal.isEmpty()) {
        const int count = std::max(1, int(std::floor(task.ClipDurationSec() / settings.pieceSec)));
        return QStringLiteral("converted in %1 pieces of %2 s joined by a copy; a run stopped or "
                              "killed goes on from the pieces it made")
                .arg(count)
                .arg(settings.pieceSec);
    }
    if (task.ClipDurationSec() < std::max(settings.fromSec, settings.pieceSec * 1.5)
        || settings.pieceSec <= 0)
        return QString();
    return QStringLiteral("converted in one piece: ") + refusal;
}

TPiecePlan PlanPieces(const TTask &task, const QString &profileArguments,
                      const QString &streamArguments, const QString &profileExt,
                      const TMediaInfo &media, const TPieceSettings &settings,
                      const QString &folder, const QString &outputPath, const QString &runToken)
{
    TPiecePlan plan;
    const double clipSec = task.ClipDurationSec();
    const QDir dir(folder);
    const QString input = QStringLiteral(" -i ") + QuoteArgument(task.inputFile);
    // The last piece takes what is left rather than leaving a sliver of its own.
    const int count = std::max(1, int(std::floor(clipSec / settings.pieceSec)));
    for (int index = 0; index < count; ++index) {
        TPieceStep step;
        step.offsetSec = index * settings.pieceSec;
        const bool last = index + 1 == count;
        step.lengthSec = last ? clipSec - step.offsetSec : settings.pieceSec;
        const QString name = QStringLiteral("piece-%1").arg(index, 4, 10, QLatin1Char('0'));
        step.donePath = dir.filePath(name + profileExt);
        step.partPath = TemporaryOutputPath(step.donePath, runToken);
        // The first picture alone; the sound and the rest come from the whole run.
        step.arguments = seekArguments(task, step.offsetSec) + input + profileArguments
                + QStringLiteral(" -map 0:V:0 -an -sn -dn");
        // The last piece of a clip that runs to the file's end reads on to that end, so the
        // picture ends where one run would end it.
        if (!last || clipSec != task.DurationSec())
            step.arguments += QStringLiteral(" -t ") + secondsText(step.lengthSec);
        step.arguments += QLatin1Char(' ') + QuoteArgument(step.partPath);
        plan.steps << step;
    }
    const bool rest
            = media.Count(TMediaStream::Audio) > 0 || media.Count(TMediaStream::Subtitle) > 0;
    const QStringList profileList = SplitCommandLine(profileArguments);
    // Switches of the container, which the join writes as one run would.
    QString muxer;
    for (const char *name : {"-f", "-movflags", "-tag:v", "-vtag", "-brand"}) {
        const QString value = lastSwitchValue(profileList, {name});
        if (!value.isEmpty())
            muxer += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char(' ')
                    + QuoteArgument(value);
    }
    if (profileList.contains(QLatin1String("-bitexact")))
        muxer += QStringLiteral(" -bitexact");
    plan.listPath = dir.filePath(QStringLiteral("pieces.txt"));
    plan.joinArguments
            = QStringLiteral(" -y -copyts -f concat -safe 0 -i ") + QuoteArgument(plan.listPath);
    if (rest) {
        TPieceStep sound;
        const TSoundFile file = soundFile(profileExt);
        sound.donePath = dir.filePath(QStringLiteral("sound") + file.ext);
        sound.partPath = TemporaryOutputPath(sound.donePath, runToken);
        QString length;
        if (clipSec != task.DurationSec())
            length = QStringLiteral(" -t ") + secondsText(clipSec);
        sound.arguments = seekArguments(task, 0) + input + profileArguments + streamArguments
                + QStringLiteral(" -vn") + length + file.timeArguments + QLatin1Char(' ')
                + QuoteArgument(sound.partPath);
        plan.steps << sound;
        plan.joinArguments += QStringLiteral(" -i ") + QuoteArgument(sound.donePath)
                + QStringLiteral(" -map 0:v -map 1 -map_metadata 1 -map_chapters 1");
    } else {
        plan.joinArguments += QStringLiteral(" -map 0:v");
    }
    plan.joinArguments
            += QStringLiteral(" -c copy") + muxer + QLatin1Char(' ') + QuoteArgument(outputPath);
    return plan;
}

bool WriteJoinList(const TPiecePlan &plan)
{
    QSaveFile file(plan.listPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "ffconcat version 1.0\n";
    // Each piece follows where the one before ends: its first picture comes one picture's
    // time after the last of the one before, as in one run of an even rate.
    for (const TPieceStep &step : plan.steps) {
        if (step.lengthSec > 0)
            text += "file " + listQuoted(step.donePath).toUtf8() + '\n';
    }
    file.write(text);
    return file.commit();
}

QString TaskFingerprint(const TTask &task, const QString &profileArguments,
                        const QString &streamArguments, const QString &profileExt,
                        const TPieceSettings &settings)
{
    const QFileInfo input(task.inputFile);
    QStringList parts;
    parts << task.inputFile << QString::number(input.size())
          << QString::number(input.lastModified().toMSecsSinceEpoch()) << profileArguments
          << streamArguments << profileExt << secondsText(task.ClipStartSec())
          << secondsText(task.ClipDurationSec()) << secondsText(task.DurationSec())
          << secondsText(settings.pieceSec);
    return parts.join(QLatin1Char('\n'));
}
