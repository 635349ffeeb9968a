#include "conversion/streamplan.h"

#include "base/commandline.h"
#include "tasks/mediainfo.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// How a type takes subtitles.
enum class Subtitles {
    None, // not at all
    MovText, // text ones, as mov_text
    WebVtt, // text ones, as WebVTT
    Matroska, // most as they are; other text ones as SRT
    DvdOnly // DVD picture subtitles as they are
};

struct Container
{
    QString name; // as the tooltip names it
    int audioTracks = -1; // how many it holds; -1 any number
    Subtitles subtitles = Subtitles::None;
    bool covers = false; // carries a cover picture beside the sound
    bool soundOnly = false;
    bool languages = true; // stores the language of each stream
    bool macLanguages = false; // only the old Macintosh language list (QuickTime)
    bool rotation = false; // holds the turn a player gives the picture
    bool tags = false; // keeps a stream's tags, an alpha mode among them
    // Codecs it can hold as they are; empty: not checked (a copy into it is simply tried).
    QStringList videoCodecs;
    QStringList audioCodecs;
    // What a copy turns sound it cannot hold into (its usual sound); empty: such a copy fails.
    QString audioFallback;
    QString audioFallbackName;
};

Container containerFor(const QString &profileExt)
{
    const QString type = profileExt.mid(profileExt.startsWith(QLatin1Char('.')) ? 1 : 0).toLower();
    Container c;
    c.name = type.toUpper();
    if (type == QLatin1String("mp4") || type == QLatin1String("m4v")) {
        c.subtitles = Subtitles::MovText;
        c.rotation = true;
        c.videoCodecs = QStringList {"h264",  "hevc",       "av1",        "vp9",
                                     "mpeg4", "mpeg2video", "mpeg1video", "mjpeg"};
        c.audioCodecs = QStringList {"aac", "mp3", "mp2", "ac3", "eac3", "opus", "alac", "dts"};
        c.audioFallback = QStringLiteral("aac");
        c.audioFallbackName = QStringLiteral("AAC");
    } else if (type == QLatin1String("3gp")) {
        // 3GPP timed text is the same text sample format as MP4's.
        c.subtitles = Subtitles::MovText;
    } else if (type == QLatin1String("mov")) {
        c.subtitles = Subtitles::MovText;
        c.macLanguages = true;
        c.rotation = true;
    } else if (type == QLatin1String("3gp") || type == QLatin1String("3g2")) {
        c.rotation = true;
    } else if (type == QLatin1String("avi")) {
        c.languages = false;
    } else if (type == QLatin1String("mkv")) {
        c.subtitles = Subtitles::Matroska;
        c.tags = true;
    } else if (type == QLatin1String("webm")) {
        c.name = QStringLiteral("WebM");
        c.subtitles = Subtitles::WebVtt;
        c.tags = true;
    } else if (type == QLatin1String("vob") || type == QLatin1String("mpg")
               || type == QLatin1String("mpeg")) {
        c.subtitles = Subtitles::DvdOnly;
        c.languages = false;
    } else if (type == QLatin1String("flv")) {
        c.audioTracks = 1;
    } else if (type == QLatin1String("gif")) {
        c.audioTracks = 0;
    } else if (IsSoundOnlyType(profileExt)) {
        c.soundOnly = true;
        c.audioTracks = type == QLatin1String("mka") ? -1 : 1;
        c.covers = type == QLatin1String("mp3") || type == QLatin1String("m4a")
                || type == QLatin1String("flac");
    }
    return c;
}

// The value of the last occurrence of a switch among the arguments, or empty.
QString lastValue(const QStringList &arguments, const QStringList &switches)
{
    QString value;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (switches.contains(arguments.at(i)))
            value = arguments.at(i + 1);
    }
    return value;
}

QString counted(int n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

QString map(const TMediaStream &stream)
{
    return QStringLiteral(" -map 0:") + QString::number(stream.index);
}

// The codec a subtitle stream gets in the container, "copy" to keep it as it is; empty when the
// container cannot hold it.
QString subtitleCodec(const TMediaStream &stream, Subtitles way)
{
    static const QStringList matroska {
            "subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"};
    switch (way) {
    case Subtitles::MovText:
        return stream.IsTextSubtitle() ? QStringLiteral("mov_text") : QString();
    case Subtitles::WebVtt:
        return stream.IsTextSubtitle() ? QStringLiteral("webvtt") : QString();
    case Subtitles::Matroska:
        if (matroska.contains(stream.codec))
            return QStringLiteral("copy");
        return stream.IsTextSubtitle() ? QStringLiteral("srt") : QString();
    case Subtitles::DvdOnly:
        return stream.codec == QLatin1String("dvd_subtitle") ? QStringLiteral("copy") : QString();
    case Subtitles::None:
        break;
    }
    return QString();
}

// A language as QuickTime's list names it, where it uses the other of a language's two ISO
// 639-2 codes ("fra" for "fre", "ger" for "deu"); empty when the code needs no change.
QString quickTimeLanguage(const QString &language)
{
    static const QHash<QString, QString> other {
            {"fre", "fra"}, {"deu", "ger"}, {"nld", "dut"}, {"ell", "gre"}, {"zho", "chi"},
            {"cze", "ces"}, {"isl", "ice"}, {"fas", "per"}, {"rum", "ron"}, {"slo", "slk"},
            {"cym", "wel"}, {"sqi", "alb"}, {"hye", "arm"}, {"eus", "baq"}, {"mya", "bur"},
            {"kat", "geo"}, {"mkd", "mac"}, {"msa", "may"}, {"bod", "tib"}};
    return other.value(language);
}

QString subtitleNote(int dropped, const Container &c, bool textOnes)
{
    QString why;
    if (c.subtitles == Subtitles::None)
        why = dropped == 1 ? QStringLiteral("%1 cannot hold it.")
                           : QStringLiteral("%1 cannot hold them.");
    else if (textOnes)
        why = QStringLiteral("%1 cannot hold text subtitles.");
    else
        why = QStringLiteral("%1 cannot hold picture subtitles of their format.");
    return counted(dropped, "subtitle stream was not kept: ", "subtitle streams were not kept: ")
            + why.arg(c.name);
}

// Whether the picture's pixel format has a transparency plane the encoder's decoder gives.
bool decodedAlpha(const TMediaStream &stream)
{
    static const QRegularExpression alpha(
            QStringLiteral(":\\s*Video:[^,]*,\\s*(yuva|rgba|argb|bgra|abgr|gbrap|ya8|ya16)"));
    return alpha.match(stream.line).hasMatch();
}

// Whether the picture's frames come at varying intervals: its average rate is not the rate its
// timestamps are counted in.
bool variableRate(const TMediaStream &stream)
{
    static const QRegularExpression rates(
            QStringLiteral("([0-9.]+)(k?) fps, ([0-9.]+)(k?) tbr"));
    const QRegularExpressionMatch m = rates.match(stream.line);
    if (!m.hasMatch())
        return false;
    const double average = m.captured(1).toDouble() * (m.captured(2).isEmpty() ? 1 : 1000);
    const double base = m.captured(3).toDouble() * (m.captured(4).isEmpty() ? 1 : 1000);
    return average > 0 && base > 0 && qAbs(average - base) > 0.01 * base;
}

// Pictures made for high dynamic range: their transfer is PQ or HLG.
bool highDynamicRange(const TMediaStream &stream)
{
    return stream.line.contains(QLatin1String("smpte2084"))
            || stream.line.contains(QLatin1String("arib-std-b67"));
}

} // namespace

QString ClipRefusal(const TStreamPlan &plan, bool clipStarts)
{
    if (!plan.copiesVideo || !clipStarts)
        return QString();
    return QStringLiteral("A clip of video kept as it is can only start at the file's start: the "
                          "picture can be cut only at a key frame. Clear the clip's start, or "
                          "choose a profile that converts the video.");
}

bool IsSoundOnlyType(const QString &ext)
{
    static const QStringList types {".mp3", ".m4a",  ".wav",  ".aac", ".wma", ".ogg",
                                    ".oga", ".opus", ".flac", ".ac3", ".mp2", ".mka"};
    return types.contains(ext, Qt::CaseInsensitive);
}

TStreamPlan PlanStreams(const TMediaInfo &info, const QString &profileArguments,
                        const QString &profileExt)
{
    TStreamPlan plan;
    const Container c = containerFor(profileExt);
    const QStringList arguments = SplitCommandLine(profileArguments);
    const bool noVideo = c.soundOnly || arguments.contains(QStringLiteral("-vn"));
    const bool noAudio = arguments.contains(QStringLiteral("-an"));
    const bool noSubtitles = arguments.contains(QStringLiteral("-sn"));
    const bool copyVideo
            = lastValue(arguments, {"-c:v", "-vcodec", "-codec:v"}) == QLatin1String("copy");
    const bool copyAudio
            = lastValue(arguments, {"-c:a", "-acodec", "-codec:a"}) == QLatin1String("copy");

    if (!info.Known()) {
        // Nothing known of the input: a sound type must still not take a picture for video.
        if (c.soundOnly)
            plan.arguments = QStringLiteral(" -vn");
        return plan;
    }

    // An input with nothing the output can take would leave the encoder nothing to write, and
    // its complaint would not tell the user which of the file's streams was missing.
    const bool hasSound = info.Count(TMediaStream::Audio) > 0;
    const bool hasPicture = info.Picture() != nullptr;
    const bool takesSound = hasSound && !noAudio && c.audioTracks != 0;
    const bool takesPicture = hasPicture && !noVideo;
    if (!takesSound && !takesPicture) {
        if (c.soundOnly)
            plan.refusal = hasSound ? QStringLiteral("The profile leaves out the sound, and %1 "
                                                     "holds sound only.")
                                    : QStringLiteral("The file has no sound, and %1 holds sound "
                                                     "only.");
        else if (c.audioTracks == 0)
            plan.refusal = hasPicture ? QStringLiteral("The profile leaves out the picture, and %1 "
                                                       "holds pictures only.")
                                      : QStringLiteral("The file has no picture, and %1 holds "
                                                       "pictures only.");
        else if (!hasSound && !hasPicture)
            plan.refusal = QStringLiteral("The file has neither picture nor sound.");
        else if (!hasSound)
            plan.refusal = QStringLiteral("The file has no sound, and the profile leaves out the "
                                          "picture.");
        else if (!hasPicture)
            plan.refusal = QStringLiteral("The file has no picture, and the profile leaves out the "
                                          "sound.");
        else
            plan.refusal = QStringLiteral("The profile leaves out both the picture and the sound.");
        plan.refusal = plan.refusal.arg(c.name);
        return plan;
    }

    QStringList maps;
    QStringList codecs;
    QStringList notes;

    // Pictures: the first (all of them when copying), covers never as video.
    QStringList pictureArguments; // the converted picture's format, where the profile's will not do
    bool rotationNoted = false;
    int picturesLeft = 0;
    bool firstPicture = true;
    for (const TMediaStream &stream : info.streams) {
        if (!stream.IsPicture() || noVideo)
            continue;
        if (!firstPicture && !copyVideo) {
            ++picturesLeft;
            continue;
        }
        firstPicture = false;
        if (copyVideo && !c.videoCodecs.isEmpty() && !c.videoCodecs.contains(stream.codec)) {
            plan.refusal = QStringLiteral("%1 cannot hold %2 video as it is: choose a profile "
                                          "that converts it.")
                                   .arg(c.name, stream.codec);
            return plan;
        }
        maps << map(stream);
        plan.copiesVideo = plan.copiesVideo || copyVideo;
        plan.clearFrameDuration = plan.clearFrameDuration
                || (copyVideo && c.tags && variableRate(stream));
        // Converted pictures are turned upright by the encoder; copied ones keep their turn only
        // where the type can say it.
        if (copyVideo && stream.rotation != 0 && !c.rotation && !rotationNoted) {
            rotationNoted = true;
            notes << QStringLiteral("The video's rotation was not kept: %1 cannot hold it, so it "
                                    "plays %2.")
                             .arg(c.name,
                                  stream.rotation == 180 ? QStringLiteral("upside down")
                                                         : QStringLiteral("on its side"));
        }
        if (!copyVideo && c.tags && pictureArguments.isEmpty()) {
            const bool vp9 = lastValue(arguments, {"-c:v", "-vcodec", "-codec:v"})
                    == QLatin1String("libvpx-vp9");
            if (vp9 && highDynamicRange(stream)) {
                // Eight bits would band the picture and leave its tags promising HDR.
                pictureArguments << QStringLiteral(" -pix_fmt yuv420p10le");
                notes << QStringLiteral("The video was kept in 10 bits to keep its high "
                                        "dynamic range.");
            } else if (vp9 && decodedAlpha(stream)) {
                pictureArguments << QStringLiteral(" -pix_fmt yuva420p");
            } else if (stream.alphaTag || decodedAlpha(stream)) {
                // The input's tag would promise a transparency the picture no longer has.
                pictureArguments << QStringLiteral(" -metadata:s:v:0 alpha_mode=");
                notes << QStringLiteral("The video's transparency was not kept.");
            }
        }
    }
    if (picturesLeft > 0)
        notes << counted(picturesLeft, "further video stream was not kept.",
                         "further video streams were not kept.");

    // Sound: every track in order, or the default one where the type holds one.
    QList<const TMediaStream *> tracks;
    for (const TMediaStream &stream : info.streams) {
        if (stream.kind == TMediaStream::Audio && !noAudio)
            tracks << &stream;
    }
    if (c.audioTracks >= 0 && tracks.size() > c.audioTracks) {
        const TMediaStream *kept = nullptr;
        if (c.audioTracks == 1) {
            kept = tracks.constFirst();
            for (const TMediaStream *track : std::as_const(tracks)) {
                if (track->isDefault) {
                    kept = track;
                    break;
                }
            }
        }
        const int dropped = int(tracks.size()) - (kept ? 1 : 0);
        // A type without sound (a GIF) leaves it out by its nature, as its profile says.
        if (kept)
            notes << counted(dropped, "audio track was not kept: ", "audio tracks were not kept: ")
                            + QStringLiteral("%1 holds one.").arg(c.name);
        tracks.clear();
        if (kept)
            tracks << kept;
    }
    QStringList languages; // language tags the container would otherwise lose
    bool namedTracks = false;
    QStringList converted; // the codecs of the tracks a copy has to convert
    for (int k = 0; k < tracks.size(); ++k) {
        const TMediaStream *track = tracks.at(k);
        if (copyAudio && !c.audioCodecs.isEmpty() && !c.audioCodecs.contains(track->codec)) {
            if (c.audioFallback.isEmpty()) {
                plan.refusal = QStringLiteral("%1 cannot hold %2 sound as it is: choose a profile "
                                              "that converts it.")
                                       .arg(c.name, track->codec);
                return plan;
            }
            // Keeping the streams means keeping what can be kept: this track alone is converted.
            codecs << QStringLiteral(" -c:a:%1 %2").arg(k).arg(c.audioFallback);
            converted << track->codec;
        }
        maps << map(*track);
        namedTracks = namedTracks || !track->language.isEmpty();
        if (c.macLanguages && !quickTimeLanguage(track->language).isEmpty())
            languages << QStringLiteral(" -metadata:s:a:%1 language=%2")
                                 .arg(k)
                                 .arg(quickTimeLanguage(track->language));
    }
    if (converted.size() == 1) {
        notes << QStringLiteral("The %1 sound was converted to %2: %3 cannot hold it as it is.")
                         .arg(converted.constFirst(), c.audioFallbackName, c.name);
    } else if (converted.size() > 1) {
        const int count = int(converted.size());
        converted.removeDuplicates();
        notes << QStringLiteral("%1 audio tracks (%2) were converted to %3: %4 cannot hold them "
                                "as they are.")
                         .arg(QString::number(count), converted.join(QStringLiteral(", ")),
                              c.audioFallbackName, c.name);
    }
    if (!c.languages && tracks.size() > 1 && namedTracks)
        notes << QStringLiteral("The audio tracks' languages were not kept: %1 cannot hold them.")
                         .arg(c.name);

    // Subtitles, each in the container's own form.
    int subtitleIndex = 0;
    int droppedText = 0;
    int droppedPictures = 0;
    for (const TMediaStream &stream : info.streams) {
        if (stream.kind != TMediaStream::Subtitle || noSubtitles)
            continue;
        const QString codec = subtitleCodec(stream, c.subtitles);
        if (codec.isEmpty()) {
            ++(stream.IsTextSubtitle() ? droppedText : droppedPictures);
            continue;
        }
        maps << map(stream);
        if (c.macLanguages && !quickTimeLanguage(stream.language).isEmpty())
            languages << QStringLiteral(" -metadata:s:s:%1 language=%2")
                                 .arg(subtitleIndex)
                                 .arg(quickTimeLanguage(stream.language));
        codecs << QStringLiteral(" -c:s:%1 %2").arg(subtitleIndex++).arg(codec);
    }
    if (c.subtitles == Subtitles::None && droppedText + droppedPictures > 0) {
        notes << subtitleNote(droppedText + droppedPictures, c, false);
    } else {
        if (droppedText > 0)
            notes << subtitleNote(droppedText, c, true);
        if (droppedPictures > 0)
            notes << subtitleNote(droppedPictures, c, false);
    }

    // The cover: kept as a cover where the type carries one.
    const TMediaStream *cover = info.Cover();
    if (cover && c.covers) {
        maps << map(*cover);
        const bool stored
                = cover->codec == QLatin1String("mjpeg") || cover->codec == QLatin1String("png");
        codecs << (stored ? QStringLiteral(" -c:v copy") : QStringLiteral(" -c:v png"))
               << QStringLiteral(" -disposition:v:0 attached_pic");
    } else if (cover && c.soundOnly) {
        notes << QStringLiteral("The cover picture was not kept: %1 cannot carry one.").arg(c.name);
    } else if (cover && !noVideo) {
        // A video type could, but a still picture is no video: it is left out.
        notes << QStringLiteral("The cover picture was not kept.");
    }

    // Attachments (the fonts of styled subtitles) go where they are understood.
    if (c.subtitles == Subtitles::Matroska) {
        for (const TMediaStream &stream : info.streams) {
            if (stream.kind == TMediaStream::Attachment)
                maps << map(stream);
        }
    }

    plan.note = notes.join(QLatin1Char(' '));
    plan.subtitles = subtitleIndex;
    // One picture, one sound and nothing else: the encoder's own choice is the same, and the
    // command line stays as the profile alone makes it.
    const bool ordinary = !c.soundOnly && !cover && info.Count(TMediaStream::Video) <= 1
            && info.Count(TMediaStream::Audio) <= 1 && info.Count(TMediaStream::Subtitle) == 0
            && info.Count(TMediaStream::Attachment) == 0;
    if (ordinary) {
        // The one track the encoder picks by itself is output audio stream 0, as the codec
        // choice for a converted one names it.
        plan.arguments = codecs.join(QString()) + languages.join(QString())
                + pictureArguments.join(QString());
        return plan;
    }
    if (maps.isEmpty()) {
        // Nothing of the input fits (a song into a GIF): the encoder is left nothing to write
        // and says so, rather than picking the cover for video.
        plan.arguments = QStringLiteral(" -vn");
        return plan;
    }
    plan.arguments = maps.join(QString()) + codecs.join(QString()) + languages.join(QString())
            + pictureArguments.join(QString());
    return plan;
}
