/*
 * Reads the encoder's text report line by line. Each stream header of input 0 becomes a
 * TMediaStream, and the lines indented under a video stream's header add its rotation and alpha
 * tag. Reading stops where the report turns to outputs, a second input or the stream mapping. The
 * TMediaInfo queries search the resulting list in file order, and SizeColumnText and
 * SizeColumnLine turn the first picture, or else the audio, into the Size column's text and its
 * source line.
 */
#include "tasks/mediainfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The header pattern admits only five words, so anything that is not one of the first four is
// "Data".
TMediaStream::Kind kindOf(const QString &word)
{
    if (word == QLatin1String("Video"))
        return TMediaStream::Video;
    if (word == QLatin1String("Audio"))
        return TMediaStream::Audio;
    if (word == QLatin1String("Subtitle"))
        return TMediaStream::Subtitle;
    if (word == QLatin1String("Attachment"))
        return TMediaStream::Attachment;
    return TMediaStream::Data;
}

// Counts leading whitespace. A line indented deeper than its stream header belongs to that stream;
// one at the same depth or shallower ends the stream's block.
int indentation(const QString &line)
{
    int n = 0;
    while (n < line.size() && line.at(n).isSpace())
        ++n;
    return n;
}

// A rotation in degrees as players apply it: the nearest quarter turn, 0 to 270.
int quarterTurn(double degrees)
{
    // Rounds to whole quarter turns and folds negatives into 0 to 270. For example, -90 gives
    // lround(-1) = -1, and (-1 + 4) % 4 = 3 gives 270; 135 rounds to 2 turns, so 180; 450 gives 5
    // % 4 = 1, so 90.
    const int turns = int(std::lround(degrees / 90.0)) % 4;
    return (turns + 4) % 4 * 90;
}

void readPicture(const QString &line, TMediaStream &stream)
{
    // The size is a field of its own (", 640x480"); a codec tag such as "0x31637661" is not.
    static const QRegularExpression size(QStringLiteral(", (\\d{1,5})x(\\d{1,5})(?![\\dx])"));
    const QRegularExpressionMatch sizeMatch = size.match(line);
    if (sizeMatch.hasMatch()) {
        stream.width = sizeMatch.captured(1).toInt();
        stream.height = sizeMatch.captured(2).toInt();
    }
    // The codec's aspect stands in brackets; a container's differing one follows it and is
    // the one that counts, so the last wins.
    static const QRegularExpression aspect(QStringLiteral("SAR (\\d+):(\\d+) DAR (\\d+):(\\d+)"));
    QRegularExpressionMatchIterator it = aspect.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        stream.sarNum = m.captured(1).toInt();
        stream.sarDen = m.captured(2).toInt();
        stream.displayAspect = m.captured(3) + QLatin1Char(':') + m.captured(4);
    }
}

// The rotation a stream's indented lines name: the display matrix, or the older "rotate" tag.
bool readRotation(const QString &line, int &rotation)
{
    static const QRegularExpression matrix(
            QStringLiteral("displaymatrix: rotation of (-?[0-9.]+) degrees"));
    static const QRegularExpression tag(QStringLiteral("^\\s*rotate\\s*: (-?[0-9.]+)\\s*$"));
    // The display matrix is tried before the tag. On no match, `rotation` keeps its earlier value;
    // each matching line overwrites it, so the last one wins.
    QRegularExpressionMatch m = matrix.match(line);
    if (!m.hasMatch())
        m = tag.match(line);
    if (!m.hasMatch())
        return false;
    rotation = quarterTurn(m.captured(1).toDouble());
    return true;
}

} // namespace

bool TMediaStream::IsTextSubtitle() const
{
    static const QStringList text {
            QStringLiteral("subrip"),     QStringLiteral("srt"),      QStringLiteral("ass"),
            QStringLiteral("ssa"),        QStringLiteral("mov_text"), QStringLiteral("webvtt"),
            QStringLiteral("text"),       QStringLiteral("microdvd"), QStringLiteral("subviewer"),
            QStringLiteral("subviewer1"), QStringLiteral("sami"),     QStringLiteral("realtext"),
            QStringLiteral("mpl2"),       QStringLiteral("pjs"),      QStringLiteral("vplayer"),
            QStringLiteral("stl"),        QStringLiteral("jacosub"),  QStringLiteral("ttml")};
    // The codec name is compared exactly, letter case included, and only for subtitle streams.
    return kind == Subtitle && text.contains(codec);
}

const TMediaStream *TMediaInfo::Picture() const
{
    // Returns a pointer into `streams`, valid as long as the list is not changed.
    for (const TMediaStream &stream : streams) {
        if (stream.IsPicture())
            return &stream;
    }
    return nullptr;
}

const TMediaStream *TMediaInfo::Cover() const
{
    for (const TMediaStream &stream : streams) {
        if (stream.kind == TMediaStream::Video && stream.cover)
            return &stream;
    }
    return nullptr;
}

int TMediaInfo::Count(TMediaStream::Kind kind) const
{
    int count = 0;
    for (const TMediaStream &stream : streams)
        count += stream.kind == kind ? 1 : 0;
    return count;
}

bool TMediaInfo::SoundOnly() const
{
    // A file holding only cover art and sound still counts as sound only.
    return !Picture() && Count(TMediaStream::Audio) > 0;
}

TMediaInfo ParseMediaInfo(const QString &report)
{
    static const QRegularExpression streamLine(
            QStringLiteral("^\\s*Stream #(\\d+):(\\d+)(?:\\[[^\\]]*\\])?(?:\\(([^)]*)\\))?: "
                           "(Video|Audio|Subtitle|Attachment|Data): ([^\\s,]+)"));
    TMediaInfo info;
    TMediaStream *current = nullptr;
    int currentIndent = 0;
    // Splitting on runs of CR and LF handles both line-end styles and drops empty lines.
    for (const QString &line : report.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        // What follows the input's description is about something else.
        if (line.startsWith(QLatin1String("Output #")) || line.startsWith(QLatin1String("Input #1"))
            || line.startsWith(QLatin1String("Stream mapping:")))
            break;
        const QRegularExpressionMatch m = streamLine.match(line);
        if (m.hasMatch()) {
            // Reset before any test, so that indented lines after a skipped header (another input
            // or a repeated index) attach to no stream.
            current = nullptr;
            if (m.captured(1) != QLatin1String("0"))
                continue;
            TMediaStream stream;
            stream.index = m.captured(2).toInt();
            // Each stream is described once; a number seen again (a garbled report) would let
            // one "-map 0:<n>" stand for two different streams.
            if (std::any_of(info.streams.cbegin(), info.streams.cend(),
                            [&](const TMediaStream &seen) { return seen.index == stream.index; }))
                continue;
            stream.language = m.captured(3);
            // "und" (undetermined) is stored as no language.
            if (stream.language == QLatin1String("und"))
                stream.language.clear();
            stream.kind = kindOf(m.captured(4));
            stream.codec = m.captured(5);
            // Only a picture can be a cover, whatever a garbled line says.
            stream.cover = stream.kind == TMediaStream::Video
                    && line.contains(QLatin1String("(attached pic)"));
            stream.isDefault = line.contains(QLatin1String("(default)"));
            stream.line = line.trimmed();
            if (stream.kind == TMediaStream::Video)
                readPicture(line, stream);
            info.streams << stream;
            // The pointer into the list stays valid until the next append, and `current` is always
            // reset before the next header can append.
            current = &info.streams.last();
            currentIndent = indentation(line);
            continue;
        }
        // The lines indented under a stream belong to it.
        if (!current || indentation(line) <= currentIndent) {
            current = nullptr;
            continue;
        }
        if (current->kind == TMediaStream::Video) {
            readRotation(line, current->rotation);
            static const QRegularExpression alpha(
                    QStringLiteral("^\\s*alpha_mode\\s*: 1\\s*$"), QRegularExpression::CaseInsensitiveOption);
            // The flag is sticky: once any line sets it, it stays true.
            current->alphaTag = current->alphaTag || alpha.match(line).hasMatch();
        }
    }
    return info;
}

QString SizeColumnText(const TMediaInfo &info)
{
    if (const TMediaStream *picture = info.Picture()) {
        // A picture of unknown size gives empty text, even when the file also holds audio.
        if (picture->width <= 0 || picture->height <= 0)
            return QString();
        // For example, 1920x1080 turned 90 degrees gives "1080x1920", and a display aspect of 16:9
        // is shown as 9:16.
        const bool turned = picture->rotation == 90 || picture->rotation == 270;
        QString text = turned ? QStringLiteral("%1x%2").arg(picture->height).arg(picture->width)
                              : QStringLiteral("%1x%2").arg(picture->width).arg(picture->height);
        // A missing sample aspect (sarNum 0) counts as square pixels, so no aspect is shown.
        const bool square = picture->sarNum == 0 || picture->sarNum == picture->sarDen;
        if (!square && !picture->displayAspect.isEmpty()) {
            QString aspect = picture->displayAspect;
            if (turned) {
                const QStringList parts = aspect.split(QLatin1Char(':'));
                // QStringList::value gives an empty string for a missing part, so a display aspect
                // without ":" cannot index out of range.
                aspect = parts.value(1) + QLatin1Char(':') + parts.value(0);
            }
            text += QStringLiteral(" (") + aspect + QLatin1Char(')');
        }
        return text;
    }
    return info.SoundOnly() ? QStringLiteral("Audio") : QString();
}

QString SizeColumnLine(const TMediaInfo &info)
{
    // Uses the same choice of stream as SizeColumnText: the first picture, else the first audio
    // stream.
    if (const TMediaStream *picture = info.Picture())
        return picture->line;
    for (const TMediaStream &stream : info.streams) {
        if (stream.kind == TMediaStream::Audio)
            return stream.line;
    }
    return QString();
}
