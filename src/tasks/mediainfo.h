#pragma once

#include <QList>
#include <QString>

// What a file holds, as far as converting it needs to know: its streams, and for a picture its
// coded size, pixel shape and rotation. Taken from the encoder's report on the file; the report
// is only read, so an unusual one gives fewer facts, never a failure.
struct TMediaStream
{
    enum Kind { Video, Audio, Subtitle, Attachment, Data };

    Kind kind = Data;
    int index = 0; // the stream's number in the file, as the encoder's "-map 0:<index>" names it
    QString codec; // "h264", "subrip", ...
    QString language; // "eng"; empty when the file names none
    bool cover = false; // an attached picture (cover art), not moving video
    bool isDefault = false;
    // Pictures only: coded size, sample (pixel) aspect, the display aspect the report gives, and
    // the rotation players apply (0, 90, 180 or 270 degrees).
    int width = 0;
    int height = 0;
    int sarNum = 0; // 0 when the report gives none
    int sarDen = 0;
    QString displayAspect; // "16:9"; empty when none is given
    int rotation = 0;
    bool alphaTag = false; // its tags say it has a transparency plane (WebM's alpha mode)
    QString line; // the report's line for the stream, without its indentation

    bool IsPicture() const { return kind == Video && !cover; }
    // Subtitles held as text (they can be turned into another text format); the others are
    // pictures, which only a container taking their very format can hold.
    bool IsTextSubtitle() const;
};

struct TMediaInfo
{
    QList<TMediaStream> streams; // in the file's order

    bool Known() const { return !streams.isEmpty(); }
    // The first video stream that is not a cover, or nullptr.
    const TMediaStream *Picture() const;
    const TMediaStream *Cover() const;
    int Count(TMediaStream::Kind kind) const;
    // Sound without moving pictures (a cover does not count as one).
    bool SoundOnly() const;
};

// The streams of the first input in an encoder report such as ` -i "<file>"` prints.
TMediaInfo ParseMediaInfo(const QString &report);

// The "Size" column's text: the size a picture plays at (rotation applied) with its display
// aspect when its pixels are not square ("1080x1920", "720x576 (4:3)"), "Audio" for sound only;
// empty when the report told nothing.
QString SizeColumnText(const TMediaInfo &info);

// The report's line behind SizeColumnText(), for those who want all of it; empty with it.
QString SizeColumnLine(const TMediaInfo &info);
