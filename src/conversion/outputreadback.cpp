#include "conversion/outputreadback.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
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

// A whole box's body, within the budget.
bool readBody(Source &source, const Box &box, QByteArray &bytes)
{
    return source.read(box.body, box.end - box.body, bytes);
}

// A full box's entry count, with its version and flags before it and `entrySize` bytes per entry
// after it: false unless the entries fill the body.
bool countedEntries(const QByteArray &bytes, int header, int entrySize, quint32 &count)
{
    if (bytes.size() < header + 4)
        return false;
    count = be32(bytes, header);
    return quint64(count) * quint64(entrySize) == quint64(bytes.size() - header - 4);
}

// What a track's sample tables prove: whether it holds pictures, and up to when its samples reach
// in its own time scale, each sample's bytes lying inside the media data of the file.
struct TrackProof
{
    bool video = false;
    double endSec = 0;
};

// False when the track's tables cannot be read in full or point where no media data is.
bool proveTrack(Source &source, const Box &track, const std::vector<Box> &mediaData,
                quint32 movieTimescale, TrackProof &proof)
{
    std::vector<Box> boxes;
    if (!readBoxes(source, track.body, track.end, boxes))
        return false;
    const Box *media = onlyBox(boxes, "mdia");
    // An edit list may leave out what the media holds, or show a part twice: only the plain
    // cases are understood (an empty edit ahead, then one that plays the media on).
    qint64 editStart = 0; // where the media starts to play, in the media's time scale
    double emptySec = 0; // how long the track shows nothing first
    double segmentSec = -1; // how long the media plays; < 0 while no edit says
    if (const Box *edits = onlyBox(boxes, "edts")) {
        std::vector<Box> editBoxes;
        QByteArray list;
        const Box *elst = nullptr;
        if (!readBoxes(source, edits->body, edits->end, editBoxes)
            || !(elst = onlyBox(editBoxes, "elst")) || !readBody(source, *elst, list)
            || list.isEmpty())
            return false;
        const int entrySize = list.at(0) == 1 ? 20 : 12;
        quint32 count = 0;
        if (list.at(0) > 1 || !countedEntries(list, 4, entrySize, count) || count == 0 || count > 2)
            return false;
        for (quint32 k = 0; k < count; ++k) {
            const int at = 8 + int(k) * entrySize;
            const qint64 mediaTime = entrySize == 20 ? qint64(be64(list, at + 8))
                                                     : qint64(qint32(be32(list, at + 4)));
            const bool empty = mediaTime == -1;
            if ((count == 2 && k == 0) != empty || (!empty && mediaTime < 0))
                return false;
            const quint64 length = entrySize == 20 ? be64(list, at) : be32(list, at);
            if (empty) {
                emptySec = double(length) / movieTimescale;
            } else {
                editStart = mediaTime;
                segmentSec = double(length) / movieTimescale;
            }
        }
    }
    if (!media || !readBoxes(source, media->body, media->end, boxes))
        return false;
    const Box *mediaHeader = onlyBox(boxes, "mdhd");
    const Box *handler = onlyBox(boxes, "hdlr");
    const Box *information = onlyBox(boxes, "minf");
    QByteArray bytes;
    // Version and flags, a predefined field, then the handler's type.
    if (!handler || handler->end - handler->body < 12 || !source.read(handler->body, 12, bytes))
        return false;
    proof.video = bytes.mid(8, 4) == "vide";
    if (!mediaHeader || !readBody(source, *mediaHeader, bytes) || bytes.size() < 24)
        return false;
    const quint32 timescale = bytes.at(0) == 1 && bytes.size() >= 32 ? be32(bytes, 20)
            : bytes.at(0) == 0                                      ? be32(bytes, 12)
                                                                    : 0;
    if (timescale == 0 || !information || !readBoxes(source, information->body, information->end, boxes))
        return false;
    const Box *table = onlyBox(boxes, "stbl");
    if (!table || !readBoxes(source, table->body, table->end, boxes))
        return false;
    const Box *times = onlyBox(boxes, "stts");
    const Box *sizes = onlyBox(boxes, "stsz");
    const Box *chunking = onlyBox(boxes, "stsc");
    const Box *offsets32 = onlyBox(boxes, "stco");
    const Box *offsets64 = onlyBox(boxes, "co64");
    QByteArray timeTable;
    QByteArray sizeTable;
    QByteArray chunkTable;
    QByteArray offsetTable;
    quint32 timeEntries = 0;
    quint32 chunkEntries = 0;
    quint32 chunks = 0;
    const int offsetSize = offsets64 ? 8 : 4;
    if (!times || !sizes || !chunking || bool(offsets32) == bool(offsets64)
        || !readBody(source, *times, timeTable) || !readBody(source, *sizes, sizeTable)
        || !readBody(source, *chunking, chunkTable)
        || !readBody(source, offsets64 ? *offsets64 : *offsets32, offsetTable)
        || !countedEntries(timeTable, 4, 8, timeEntries)
        || !countedEntries(chunkTable, 4, 12, chunkEntries)
        || !countedEntries(offsetTable, 4, offsetSize, chunks) || sizeTable.size() < 12)
        return false;
    const quint32 fixedSize = be32(sizeTable, 4);
    const quint32 samples = be32(sizeTable, 8);
    if (fixedSize == 0 && quint64(sizeTable.size()) != 12 + 4 * quint64(samples))
        return false;

    // The time table counts every sample once; its deltas add up to the media's end.
    quint64 counted = 0;
    quint64 ticks = 0;
    for (quint32 k = 0; k < timeEntries; ++k) {
        counted += be32(timeTable, 8 + int(k) * 8);
        ticks += quint64(be32(timeTable, 8 + int(k) * 8)) * be32(timeTable, 12 + int(k) * 8);
    }
    if (counted != samples)
        return false;

    // Every chunk, with the samples the chunk table gives it, lies in the media data.
    quint64 sample = 0;
    for (quint32 k = 0; k < chunkEntries; ++k) {
        const quint32 first = be32(chunkTable, 8 + int(k) * 12);
        const quint32 perChunk = be32(chunkTable, 12 + int(k) * 12);
        const quint32 next = k + 1 < chunkEntries ? be32(chunkTable, 20 + int(k) * 12) : chunks + 1;
        if (first == 0 || next <= first || next > chunks + 1 || (k == 0 && first != 1)
            || (k + 1 == chunkEntries && first > chunks))
            return false;
        for (quint32 chunk = first; chunk < next; ++chunk) {
            if (sample + perChunk > samples)
                return false;
            quint64 size = quint64(perChunk) * fixedSize;
            if (fixedSize != 0)
                sample += perChunk;
            for (quint32 i = 0; fixedSize == 0 && i < perChunk; ++i, ++sample)
                size += be32(sizeTable, 12 + int(sample) * 4);
            const int at = 8 + int(chunk - 1) * offsetSize;
            const quint64 offset = offsetSize == 8 ? be64(offsetTable, at) : be32(offsetTable, at);
            const bool inside = std::any_of(mediaData.begin(), mediaData.end(), [&](const Box &box) {
                return offset >= quint64(box.body) && offset <= quint64(box.end)
                        && size <= quint64(box.end) - offset;
            });
            if (!inside)
                return false;
        }
    }
    if (sample != samples || quint64(editStart) > ticks)
        return false;
    const double played = double(ticks - quint64(editStart)) / timescale;
    proof.endSec = emptySec + (segmentSec >= 0 ? std::min(segmentSec, played) : played);
    return true;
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
    std::vector<Box> mediaData;
    for (const Box &box : top) {
        if (box.type == "mdat")
            mediaData.push_back(box);
    }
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
    // The header states a length; the tracks' own tables must reach it with samples that lie
    // in the file, or a file cut short after its header was written would pass for whole.
    bool video = false;
    double reached = 0;
    for (const Box &box : boxes) {
        if (box.type != "trak")
            continue;
        TrackProof proof;
        if (!proveTrack(source, box, mediaData, timescale, proof))
            return {};
        video = video || proof.video;
        reached = std::max(reached, proof.endSec);
    }
    return readBack(std::min(double(duration) / timescale, reached), video);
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
constexpr quint32 TrackNumberId = 0xD7;
constexpr quint32 DefaultDurationId = 0x23E383;
constexpr quint32 ClusterId = 0x1F43B675;
constexpr quint32 ClusterTimecodeId = 0xE7;
constexpr quint32 SimpleBlockId = 0xA3;
constexpr quint32 BlockGroupId = 0xA0;
constexpr quint32 BlockId = 0xA1;
constexpr quint32 BlockDurationId = 0x9B;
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

// Where a block's data ends, in timecode ticks: its start and its own duration, or its track's.
struct BlockEnds
{
    std::map<quint64, double> defaultTicks; // by track number, from each track's default duration
    double latest = -1; // the latest end found; < 0 while no block was read
};

// The track number and timecode at the head of a block's body.
bool readBlockHead(Source &source, const Element &block, quint64 &track, qint16 &timecode)
{
    QByteArray head;
    if (!source.read(block.body, std::min<qint64>(11, block.end - block.body), head))
        return false;
    int at = 0;
    int length = 0;
    if (!readVint(head, at, false, track, length) || at + 2 > head.size())
        return false;
    timecode = qint16(be16(head, at));
    return true;
}

// The last cluster's blocks: where the data the file holds reaches.
bool readLastCluster(Source &source, const Element &cluster, BlockEnds &ends)
{
    qint64 clusterTime = -1;
    int count = 0;
    const auto take = [&](quint64 track, qint16 timecode, double duration) {
        if (clusterTime < 0)
            return false; // the cluster's time comes first
        if (duration < 0) {
            const auto known = ends.defaultTicks.find(track);
            duration = known == ends.defaultTicks.end() ? 0 : known->second;
        }
        ends.latest = std::max(ends.latest, double(clusterTime + timecode) + duration);
        return true;
    };
    for (qint64 at = cluster.body; at < cluster.end;) {
        Element element;
        if (++count > MostEntries || !readElement(source, at, cluster.end, element))
            return false;
        at = element.end;
        QByteArray bytes;
        quint64 track = 0;
        qint16 timecode = 0;
        if (element.id == ClusterTimecodeId) {
            quint64 value = 0;
            if (element.end - element.body > 8 || !source.read(element.body, element.end - element.body, bytes)
                || !unsignedValue(bytes, value) || value > quint64(1) << 52)
                return false;
            clusterTime = qint64(value);
        } else if (element.id == SimpleBlockId) {
            if (!readBlockHead(source, element, track, timecode) || !take(track, timecode, -1))
                return false;
        } else if (element.id == BlockGroupId) {
            bool block = false;
            double duration = -1;
            for (qint64 inner = element.body; inner < element.end;) {
                Element child;
                if (++count > MostEntries || !readElement(source, inner, element.end, child))
                    return false;
                inner = child.end;
                if (child.id == BlockId) {
                    block = readBlockHead(source, child, track, timecode);
                    if (!block)
                        return false;
                } else if (child.id == BlockDurationId) {
                    quint64 value = 0;
                    if (child.end - child.body > 8
                        || !source.read(child.body, child.end - child.body, bytes)
                        || !unsignedValue(bytes, value))
                        return false;
                    duration = double(value);
                }
            }
            if (!block || !take(track, timecode, duration))
                return false;
        }
    }
    return ends.latest >= 0;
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
    std::map<quint64, double> defaultNs; // each track's default block duration, in nanoseconds
    Element lastCluster;
    int count = 0;
    // Every element of the segment, to its end: the clusters must lie within the file, and the
    // last one tells how far the data reaches.
    for (qint64 at = segment.body; at < segment.end;) {
        Element element;
        if (++count > MostEntries || !readElement(source, at, segment.end, element))
            return {};
        at = element.end;
        if (element.id == ClusterId)
            lastCluster = element;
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
                quint64 number = 0;
                quint64 defaultDuration = 0;
                const bool typed = forEachChild(entry, [&](quint32 field, const QByteArray &value) {
                    if (field == TrackTypeId)
                        return unsignedValue(value, type);
                    if (field == TrackNumberId)
                        return unsignedValue(value, number);
                    if (field == DefaultDurationId)
                        return unsignedValue(value, defaultDuration);
                    return true;
                });
                if (!typed || type == 0 || number == 0)
                    return false;
                video = video || type == VideoTrackType;
                if (defaultDuration > 0)
                    defaultNs[number] = double(defaultDuration);
                return true;
            });
            if (!parsed || tracks == 0)
                return {};
        }
    }
    if (!infoSeen || !tracksSeen || timecodeScale == 0 || !(duration > 0) || lastCluster.id == 0)
        return {};
    BlockEnds ends;
    for (const auto &[track, ns] : defaultNs)
        ends.defaultTicks[track] = ns / double(timecodeScale);
    // The stated length counts only as far as the data reaches.
    if (!readLastCluster(source, lastCluster, ends))
        return {};
    return readBack(std::min(duration, ends.latest) * double(timecodeScale) / 1e9, video);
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

bool ClearVideoFrameDuration(QIODevice &device)
{
    if (!device.isWritable())
        return false;
    Source source(device);
    Element header;
    Element segment;
    QByteArray bytes;
    if (!readElement(source, 0, source.size(), header) || header.id != EbmlHeaderId
        || !readElement(source, header.end, source.size(), segment) || segment.id != SegmentId)
        return false;
    Element tracks;
    int count = 0;
    for (qint64 at = segment.body; at < segment.end && tracks.id != TracksId;) {
        if (++count > MostEntries || !readElement(source, at, segment.end, tracks))
            return false;
        at = tracks.end;
    }
    if (tracks.id != TracksId || tracks.end - tracks.body > MostHeaderBytes
        || !source.read(tracks.body, tracks.end - tracks.body, bytes))
        return false;
    // Where each video track's default duration lies in the track list: [from, to).
    std::vector<std::pair<int, int>> blanks;
    for (int at = 0; at < bytes.size();) {
        Element entry;
        if (++count > MostEntries || !parseElement(bytes, at, 0, bytes.size(), entry))
            return false;
        at = int(entry.end);
        if (entry.id != TrackEntryId)
            continue;
        quint64 type = 0;
        std::pair<int, int> duration {-1, -1};
        for (int inner = int(entry.body); inner < entry.end;) {
            const int from = inner;
            Element field;
            if (++count > MostEntries || !parseElement(bytes, inner, 0, entry.end, field))
                return false;
            inner = int(field.end);
            if (field.id == TrackTypeId
                && !unsignedValue(bytes.mid(int(field.body), int(field.end - field.body)), type))
                return false;
            if (field.id == DefaultDurationId)
                duration = {from, int(field.end)};
        }
        // A void element takes the place: its id, a one-byte size, and zeros.
        const int length = duration.second - duration.first;
        if (type == VideoTrackType && duration.first >= 0 && length >= 2 && length - 2 < 0x7F)
            blanks.push_back(duration);
    }
    for (const auto &[from, to] : blanks) {
        QByteArray blank(to - from, '\0');
        blank[0] = char(0xEC);
        blank[1] = char(0x80 | (to - from - 2));
        if (!device.seek(tracks.body + from) || device.write(blank) != blank.size())
            return false;
    }
    return !blanks.empty();
}

bool ClearVideoFrameDuration(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ClearVideoFrameDuration(file);
}
