#include "conversion/outputreadback.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The most bytes one file's read-back may read, whatever its headers claim.
constexpr qint64 ReadBudget = 4 * 1024 * 1024;
// The most boxes or elements looked at in one container: no output this program writes has
// nearly as many before the headers that matter, and a damaged file must not keep the run busy.
constexpr int MostEntries = 4096;

// The file, read only where asked and only within its end and the budget.
class Source
{
public:
    explicit Source(QIODevice &device)
        : m_device(device)
        , m_size(device.isOpen() && !device.isSequential() ? device.size() : -1)
    { }

    qint64 size() const { return m_size; }

    // All `count` bytes from `at`, or false: not all inside the file, not given, or too many.
    bool read(qint64 at, qint64 count, QByteArray &bytes)
    {
        if (m_size < 0 || at < 0 || count < 0 || at > m_size || count > m_size - at
            || count > ReadBudget - m_spent)
            return false;
        m_spent += count;
        bytes.clear();
        if (count == 0)
            return true; // an empty element: nothing to ask the device for
        if (!m_device.seek(at))
            return false;
        bytes = m_device.read(count);
        return bytes.size() == count;
    }

private:
    QIODevice &m_device;
    qint64 m_size;
    qint64 m_spent = 0;
};

const uchar *bytesAt(const QByteArray &bytes, int at)
{
    return reinterpret_cast<const uchar *>(bytes.constData()) + at;
}

quint16 be16(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint16>(bytesAt(bytes, at));
}
quint32 be32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(bytesAt(bytes, at));
}
quint64 be64(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint64>(bytesAt(bytes, at));
}
quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytesAt(bytes, at));
}
quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytesAt(bytes, at));
}

OutputReadback readBack(double lengthSec, bool video)
{
    OutputReadback result;
    result.read = std::isfinite(lengthSec) && lengthSec > 0;
    result.lengthSec = result.read ? lengthSec : 0;
    result.video = result.read && video;
    return result;
}

// ISO base media: the movie header's duration, and a track whose handler is for pictures.

struct Box
{
    QByteArray type;
    qint64 body = 0;
    qint64 end = 0;
};

// The boxes filling [from, to) exactly; false when one runs past `to` or cannot be read.
bool readBoxes(Source &source, qint64 from, qint64 to, std::vector<Box> &boxes)
{
    boxes.clear();
    for (qint64 at = from; at < to;) {
        QByteArray head;
        if (int(boxes.size()) >= MostEntries || to - at < 8 || !source.read(at, 8, head))
            return false;
        quint64 size = be32(head, 0);
        qint64 body = at + 8;
        if (size == 1) {
            QByteArray large;
            if (to - at < 16 || !source.read(at + 8, 8, large))
                return false;
            size = be64(large, 0);
            body = at + 16;
        } else if (size == 0) {
            size = quint64(to - at); // the box runs to its container's end
        }
        if (size < quint64(body - at) || size > quint64(to - at))
            return false;
        boxes.push_back({head.mid(4, 4), body, at + qint64(size)});
        at += qint64(size);
    }
    return true;
}

const Box *onlyBox(const std::vector<Box> &boxes, const char *type)
{
    const Box *found = nullptr;
    for (const Box &box : boxes) {
        if (box.type == type) {
            if (found)
                return nullptr; // two of a kind: which one counts is a guess
            found = &box;
        }
    }
    return found;
}

bool hasBox(const std::vector<Box> &boxes, const char *type)
{
    return std::any_of(boxes.begin(), boxes.end(),
                       [type](const Box &box) { return box.type == type; });
}

// Whether a track holds pictures; false in `known` when its handler cannot be found.
bool trackIsVideo(Source &source, const Box &track, bool &known)
{
    known = false;
    std::vector<Box> boxes;
    if (!readBoxes(source, track.body, track.end, boxes))
        return false;
    const Box *media = onlyBox(boxes, "mdia");
    if (!media || !readBoxes(source, media->body, media->end, boxes))
        return false;
    const Box *handler = onlyBox(boxes, "hdlr");
    QByteArray body;
    // Version and flags, a predefined field, then the handler's type.
    if (!handler || handler->end - handler->body < 12 || !source.read(handler->body, 12, body))
        return false;
    known = true;
    return body.mid(8, 4) == "vide";
}

OutputReadback readIsoMedia(Source &source)
{
    std::vector<Box> top;
    if (!readBoxes(source, 0, source.size(), top) || top.empty() || top.front().type != "ftyp")
        return {};
    const Box *movie = onlyBox(top, "moov");
    // A fragmented file's samples lie in fragments the movie header does not count.
    if (!movie || hasBox(top, "moof"))
        return {};
    const qint64 movieBody = movie->body;
    const qint64 movieEnd = movie->end;
    std::vector<Box> boxes;
    if (!readBoxes(source, movieBody, movieEnd, boxes) || hasBox(boxes, "mvex"))
        return {};
    const Box *header = onlyBox(boxes, "mvhd");
    QByteArray body;
    if (!header || header->end - header->body < 32 || !source.read(header->body, 32, body))
        return {};
    quint32 timescale = 0;
    quint64 duration = 0;
    if (body.at(0) == 0) {
        timescale = be32(body, 12);
        duration = be32(body, 16);
        if (duration == 0xFFFFFFFFu)
            return {}; // unknown
    } else if (body.at(0) == 1) {
        timescale = be32(body, 20);
        duration = be64(body, 24);
        if (duration == ~quint64(0))
            return {};
    } else {
        return {};
    }
    if (timescale == 0 || duration == 0)
        return {};
    bool video = false;
    for (const Box &box : boxes) {
        if (box.type != "trak")
            continue;
        bool known = false;
        video = trackIsVideo(source, box, known) || video;
        if (!known)
            return {};
    }
    return readBack(double(duration) / timescale, video);
}

// Matroska and WebM: the segment's duration in its timecode scale, and a video track. A cover
// is an attachment there, not a track.

constexpr quint32 EbmlHeaderId = 0x1A45DFA3;
constexpr quint32 DocTypeId = 0x4282;
constexpr quint32 SegmentId = 0x18538067;
constexpr quint32 InfoId = 0x1549A966;
constexpr quint32 TimecodeScaleId = 0x2AD7B1;
constexpr quint32 DurationId = 0x4489;
constexpr quint32 TracksId = 0x1654AE6B;
constexpr quint32 TrackEntryId = 0xAE;
constexpr quint32 TrackTypeId = 0x83;
constexpr quint64 VideoTrackType = 1;

// The most a header element (Info, Tracks) may take to be read.
constexpr qint64 MostHeaderBytes = 1024 * 1024;

// A variable-length number at `at`: with its length marker for an id, without for a size.
bool readVint(const QByteArray &bytes, int &at, bool withMarker, quint64 &value, int &length)
{
    if (at >= bytes.size() || bytes.at(at) == 0)
        return false;
    const uchar first = uchar(bytes.at(at));
    length = 1;
    while (!(first & (0x80 >> (length - 1))))
        ++length;
    if (at + length > bytes.size())
        return false;
    value = withMarker ? first : first & (0xFF >> length);
    for (int i = 1; i < length; ++i)
        value = (value << 8) | uchar(bytes.at(at + i));
    at += length;
    return true;
}

struct Element
{
    quint32 id = 0;
    qint64 body = 0;
    qint64 end = 0;
};

// The element whose header is at `at` in `bytes` (positions counted from `base`), ending by `to`.
// An unknown size is refused: no file this program writes has one where it matters.
bool parseElement(const QByteArray &bytes, int &at, qint64 base, qint64 to, Element &element)
{
    quint64 id = 0;
    quint64 size = 0;
    int idLength = 0;
    int sizeLength = 0;
    if (!readVint(bytes, at, true, id, idLength) || idLength > 4
        || !readVint(bytes, at, false, size, sizeLength)
        || size == (quint64(1) << (7 * sizeLength)) - 1)
        return false;
    element.id = quint32(id);
    element.body = base + at;
    if (element.body > to || size > quint64(to - element.body))
        return false;
    element.end = element.body + qint64(size);
    return true;
}

bool readElement(Source &source, qint64 at, qint64 to, Element &element)
{
    QByteArray head;
    if (!source.read(at, std::min<qint64>(12, to - at), head))
        return false;
    int offset = 0;
    return parseElement(head, offset, at, to, element);
}

// Calls `take` with each child element of `bytes` and its content; false when they do not fill
// it exactly or `take` refuses one.
bool forEachChild(const QByteArray &bytes,
                  const std::function<bool(quint32, const QByteArray &)> &take)
{
    int count = 0;
    for (int at = 0; at < bytes.size();) {
        Element child;
        if (++count > MostEntries || !parseElement(bytes, at, 0, bytes.size(), child)
            || !take(child.id, bytes.mid(int(child.body), int(child.end - child.body))))
            return false;
        at = int(child.end);
    }
    return true;
}

bool unsignedValue(const QByteArray &bytes, quint64 &value)
{
    if (bytes.isEmpty() || bytes.size() > 8)
        return false;
    value = 0;
    for (const char byte : bytes)
        value = (value << 8) | uchar(byte);
    return true;
}

bool floatValue(const QByteArray &bytes, double &value)
{
    if (bytes.size() == 4) {
        const quint32 bits = be32(bytes, 0);
        float single = 0;
        std::memcpy(&single, &bits, sizeof single);
        value = single;
        return true;
    }
    if (bytes.size() == 8) {
        const quint64 bits = be64(bytes, 0);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    return false;
}

OutputReadback readMatroska(Source &source)
{
    Element header;
    QByteArray bytes;
    if (!readElement(source, 0, source.size(), header) || header.id != EbmlHeaderId
        || header.end - header.body > 1024
        || !source.read(header.body, header.end - header.body, bytes))
        return {};
    QByteArray docType;
    if (!forEachChild(bytes,
                      [&](quint32 id, const QByteArray &value) {
                          if (id == DocTypeId)
                              docType = value;
                          return true;
                      })
        || (docType != "matroska" && docType != "webm"))
        return {};
    Element segment;
    if (!readElement(source, header.end, source.size(), segment) || segment.id != SegmentId)
        return {};

    quint64 timecodeScale = 1000000;
    double duration = -1;
    bool infoSeen = false;
    bool tracksSeen = false;
    bool video = false;
    int count = 0;
    for (qint64 at = segment.body; at < segment.end && !(infoSeen && tracksSeen);) {
        Element element;
        if (++count > MostEntries || !readElement(source, at, segment.end, element))
            return {};
        at = element.end;
        if (element.id != InfoId && element.id != TracksId)
            continue;
        if (element.end - element.body > MostHeaderBytes
            || !source.read(element.body, element.end - element.body, bytes))
            return {};
        if (element.id == InfoId && !infoSeen) {
            infoSeen = true;
            const bool parsed = forEachChild(bytes, [&](quint32 id, const QByteArray &value) {
                if (id == TimecodeScaleId)
                    return unsignedValue(value, timecodeScale);
                if (id == DurationId)
                    return floatValue(value, duration);
                return true;
            });
            if (!parsed)
                return {};
        } else if (element.id == TracksId && !tracksSeen) {
            tracksSeen = true;
            int tracks = 0;
            const bool parsed = forEachChild(bytes, [&](quint32 id, const QByteArray &entry) {
                if (id != TrackEntryId)
                    return true;
                ++tracks;
                quint64 type = 0;
                const bool typed = forEachChild(entry, [&](quint32 field, const QByteArray &value) {
                    return field != TrackTypeId || unsignedValue(value, type);
                });
                if (!typed || type == 0)
                    return false;
                video = video || type == VideoTrackType;
                return true;
            });
            if (!parsed || tracks == 0)
                return {};
        }
    }
    if (!infoSeen || !tracksSeen || timecodeScale == 0 || !(duration > 0))
        return {};
    return readBack(duration * double(timecodeScale) / 1e9, video);
}

// MP3: the Xing or Info header in the first frame counts the frames; the frame header gives their
// length. Without that header the length would be a guess from the bit rate.

OutputReadback readMp3(Source &source)
{
    qint64 at = 0;
    QByteArray bytes;
    for (int tags = 0; tags < 4; ++tags) {
        if (!source.read(at, 10, bytes))
            return {};
        if (!bytes.startsWith("ID3"))
            break;
        quint32 size = 0;
        for (int i = 6; i < 10; ++i) {
            if (uchar(bytes.at(i)) & 0x80)
                return {};
            size = (size << 7) | uchar(bytes.at(i));
        }
        const bool footer = uchar(bytes.at(5)) & 0x10;
        at += 10 + qint64(size) + (footer ? 10 : 0);
    }
    // The frame header, the longest side information, then the tag, its flags, frames, bytes.
    constexpr int Needed = 4 + 32 + 16;
    if (!source.read(at, Needed, bytes))
        return {};
    const quint32 frame = be32(bytes, 0);
    const int version = (frame >> 19) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (frame >> 17) & 3; // 1: layer III
    const int bitrate = (frame >> 12) & 15;
    const int rateIndex = (frame >> 10) & 3;
    const bool mono = ((frame >> 6) & 3) == 3;
    if ((frame & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer != 1 || bitrate == 0
        || bitrate == 15 || rateIndex == 3)
        return {};
    static const int rates[3] = {44100, 48000, 32000};
    const int sampleRate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int samplesPerFrame = version == 3 ? 1152 : 576;
    const int sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int tag = 4 + sideInfo;
    const QByteArray name = bytes.mid(tag, 4);
    const quint32 flags = be32(bytes, tag + 4);
    // Both the frame count and the byte count: the second tells a cut file.
    if ((name != "Xing" && name != "Info") || (flags & 3) != 3)
        return {};
    const quint32 frames = be32(bytes, tag + 8);
    const quint64 written = be32(bytes, tag + 12);
    // The frames must fill the rest of the file exactly (an ID3v1 tag may close it): a cut file,
    // or one that goes on, has a count that is not its own.
    const qint64 present = source.size() - at;
    QByteArray closing;
    const bool tagged = qint64(written) + 128 == present
            && source.read(source.size() - 128, 3, closing) && closing == "TAG";
    if (frames == 0 || (qint64(written) != present && !tagged))
        return {};
    return readBack(double(frames) * samplesPerFrame / sampleRate, false);
}

// WAV: the data's size over the byte rate of plain samples.

OutputReadback readWave(Source &source)
{
    QByteArray bytes;
    if (!source.read(0, 12, bytes))
        return {};
    const qint64 riffEnd = 8 + qint64(le32(bytes, 4));
    if (riffEnd > source.size())
        return {};
    quint32 byteRate = 0;
    int count = 0;
    for (qint64 at = 12; at + 8 <= riffEnd;) {
        if (++count > MostEntries || !source.read(at, 8, bytes))
            return {};
        const QByteArray id = bytes.left(4);
        const qint64 size = le32(bytes, 4);
        const qint64 body = at + 8;
        if (size > riffEnd - body)
            return {};
        if (id == "fmt ") {
            if (size < 16 || !source.read(body, std::min<qint64>(size, 40), bytes))
                return {};
            quint16 format = le16(bytes, 0);
            // The extensible form names the real format at the head of its sub-format.
            if (format == 0xFFFE)
                format = bytes.size() >= 40 ? le16(bytes, 24) : 0;
            const quint16 channels = le16(bytes, 2);
            const quint32 rate = le32(bytes, 4);
            const quint32 declared = le32(bytes, 8);
            const quint16 align = le16(bytes, 12);
            const quint16 bits = le16(bytes, 14);
            // Plain samples only: their rate follows from the frame; a compressed format's does
            // not.
            if ((format != 1 && format != 3) || channels == 0 || rate == 0 || bits == 0
                || bits % 8 != 0 || align != channels * (bits / 8)
                || declared != quint64(align) * rate)
                return {};
            byteRate = declared;
        } else if (id == "data") {
            if (byteRate == 0 || size == 0)
                return {};
            return readBack(double(size) / byteRate, false);
        }
        at = body + size + (size & 1);
    }
    return {};
}

// FLAC: STREAMINFO's sample count over its rate, trusted only when the last frame ends the file
// intact and ends at that count.

quint8 crc8(const QByteArray &bytes, int from, int to)
{
    quint8 crc = 0;
    for (int i = from; i < to; ++i) {
        crc ^= uchar(bytes.at(i));
        for (int bit = 0; bit < 8; ++bit)
            crc = quint8((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

quint16 crc16(const QByteArray &bytes, int from, int to)
{
    quint16 crc = 0;
    for (int i = from; i < to; ++i) {
        crc ^= quint16(uchar(bytes.at(i)) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = quint16((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

// The sample after the frame whose header is at `at` in `tail`; false when no valid header is
// there. `blockSize` is the stream's fixed block size.
bool frameEnd(const QByteArray &tail, int at, quint32 blockSize, quint64 &end)
{
    const int size = tail.size();
    if (at + 6 > size || uchar(tail.at(at)) != 0xFF || (uchar(tail.at(at + 1)) & 0xFE) != 0xF8)
        return false;
    const bool variable = tail.at(at + 1) & 1;
    const int sizeCode = uchar(tail.at(at + 2)) >> 4;
    const int rateCode = uchar(tail.at(at + 2)) & 15;
    const int channels = uchar(tail.at(at + 3)) >> 4;
    if (sizeCode == 0 || rateCode == 15 || channels > 10 || (tail.at(at + 3) & 1))
        return false;
    int i = at + 4;
    const uchar lead = uchar(tail.at(i++));
    int more = 0;
    quint64 number = lead;
    if (lead >= 0x80) {
        while (more < 7 && (lead & (0x40 >> more)))
            ++more;
        if (more == 0 || more > (variable ? 6 : 5))
            return false;
        number = lead & (0x3F >> more);
    }
    for (int k = 0; k < more; ++k, ++i) {
        if (i >= size || (uchar(tail.at(i)) & 0xC0) != 0x80)
            return false;
        number = (number << 6) | (uchar(tail.at(i)) & 0x3F);
    }
    quint32 samples = 0;
    if (sizeCode == 1) {
        samples = 192;
    } else if (sizeCode <= 5) {
        samples = 576u << (sizeCode - 2);
    } else if (sizeCode <= 7) {
        const int width = sizeCode == 6 ? 1 : 2;
        if (i + width > size)
            return false;
        samples = (width == 1 ? uchar(tail.at(i)) : be16(tail, i)) + 1u;
        i += width;
    } else {
        samples = 256u << (sizeCode - 8);
    }
    i += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
    if (i >= size || crc8(tail, at, i) != uchar(tail.at(i)))
        return false;
    end = (variable ? number : number * blockSize) + samples;
    return true;
}

OutputReadback readFlac(Source &source)
{
    QByteArray bytes;
    qint64 at = 4;
    quint64 total = 0;
    quint32 rate = 0;
    quint32 blockSize = 0;
    qint64 largestFrame = 0;
    for (int blocks = 0;; ++blocks) {
        if (blocks >= MostEntries || !source.read(at, 4, bytes))
            return {};
        const bool last = uchar(bytes.at(0)) & 0x80;
        const int type = uchar(bytes.at(0)) & 0x7F;
        const qint64 length = qint64(be32(bytes, 0) & 0xFFFFFF);
        const qint64 body = at + 4;
        if (type == 127 || length > source.size() - body || (blocks == 0) != (type == 0))
            return {};
        if (type == 0) {
            if (length != 34 || !source.read(body, 34, bytes))
                return {};
            const quint32 least = be16(bytes, 0);
            blockSize = be16(bytes, 2);
            largestFrame = be32(bytes, 6) & 0xFFFFFF;
            rate = be32(bytes, 10) >> 12;
            total = (quint64(uchar(bytes.at(13)) & 0x0F) << 32) | be32(bytes, 14);
            if (rate == 0 || total == 0 || blockSize == 0 || least != blockSize)
                return {};
        }
        at = body + length;
        if (last)
            break;
    }
    // The last frame: found from the end, it must reach the file's end with its checksum right.
    constexpr qint64 MostTail = 1024 * 1024;
    const qint64 tail = largestFrame > 0 ? std::min(MostTail, largestFrame + 16) : MostTail;
    const qint64 tailStart = std::max(at, source.size() - tail);
    const int tailSize = int(source.size() - tailStart);
    if (tailSize < 8 || !source.read(tailStart, tailSize, bytes))
        return {};
    const quint16 stored = be16(bytes, tailSize - 2);
    // A header's checksum can match by chance inside the samples; a few such are tried at most,
    // as each costs a checksum over the rest of the tail.
    int candidates = 0;
    for (int frame = tailSize - 8; frame >= 0 && candidates < 16; --frame) {
        quint64 end = 0;
        if (!frameEnd(bytes, frame, blockSize, end))
            continue;
        ++candidates;
        if (crc16(bytes, frame, tailSize - 2) != stored)
            continue;
        if (end != total)
            return {};
        return readBack(double(total) / rate, false);
    }
    return {};
}

} // namespace

OutputReadback ReadBackOutput(QIODevice &device)
{
    Source source(device);
    QByteArray head;
    if (!source.read(0, 12, head))
        return {};
    if (head.mid(4, 4) == "ftyp")
        return readIsoMedia(source);
    if (be32(head, 0) == EbmlHeaderId)
        return readMatroska(source);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return readWave(source);
    if (head.startsWith("fLaC"))
        return readFlac(source);
    if (head.startsWith("ID3") || (uchar(head.at(0)) == 0xFF && (uchar(head.at(1)) & 0xE0) == 0xE0))
        return readMp3(source);
    return {};
}

OutputReadback ReadBackOutput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadBackOutput(file);
}
