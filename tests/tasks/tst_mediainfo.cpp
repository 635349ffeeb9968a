/*
 * Checks ParseMediaInfo against ffmpeg-style input reports: the streams it finds, the text for the
 * Size column, and the report line given as that column's hint. Each row wraps its stream lines
 * with report(), which adds the input header, a duration line and the closing complaint about a
 * missing output file. summary() then flattens the parsed streams into one string for comparison.
 * The rows cover rotation from either tag, display aspect from codec or container, cover art,
 * further stream kinds, a trailing output section, repeated stream numbers, unreadable files and
 * pictures without a size.
 */
#include "coretestmain.h"

#include "tasks/mediainfo.h"

namespace {

// The report's lines as ffmpeg 5.1 prints them for one input, after the banner.
QString report(const QStringList &lines)
{
    // The header and duration are fixed; only the stream lines vary from row to row.
    return QStringLiteral("Input #0, matroska,webm, from '/v/in.mkv':\n"
                          "  Duration: 00:00:10.00, start: 0.000000, bitrate: 900 kb/s\n")
            + lines.join(QLatin1Char('\n'))
            + QStringLiteral("\nAt least one output file must be specified\n");
}

// The streams in short: kind letter, index, codec, and language or cover mark.
QString summary(const TMediaInfo &info)
{
    QStringList parts;
    for (const TMediaStream &s : info.streams) {
        // Indexed by the stream's kind: the rows expect v for video, a audio, s subtitle, t
        // attachment and d data, so the test relies on the kinds keeping that order.
        static const char kinds[] = "vastd";
        // The English AAC track at index 1 marked default becomes "a1:aac/eng/default".
        QString part = QLatin1Char(kinds[s.kind]) + QString::number(s.index) + QLatin1Char(':')
                + s.codec;
        if (!s.language.isEmpty())
            part += QLatin1Char('/') + s.language;
        if (s.cover)
            part += QStringLiteral("/cover");
        if (s.isDefault)
            part += QStringLiteral("/default");
        parts << part;
    }
    // Streams are joined by spaces in the order the parser lists them.
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestMediaInfo : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestMediaInfo::parse_data()
{
    QTest::addColumn<QString>("report");
    // Expected summary() output, empty when nothing was parsed.
    QTest::addColumn<QString>("streams");
    QTest::addColumn<QString>("size"); // the "Size" column
    QTest::addColumn<QString>("line"); // its hint: the report's line, from its start

    // The hint drops the line's leading spaces and is compared by prefix, so it may go on past the
    // size.
    QTest::newRow("landscape")
            << report({"  Stream #0:0: Video: h264 (High), yuv420p(tv, bt709, progressive), "
                       "1920x1080 [SAR 1:1 DAR 16:9], 25 fps, 25 tbr, 1k tbn (default)",
                       "  Stream #0:1(eng): Audio: aac (LC), 48000 Hz, stereo, fltp (default)"})
            << "v0:h264/default a1:aac/eng/default"
            << "1920x1080"
            << "Stream #0:0: Video: h264 (High), yuv420p(tv, bt709, progressive), 1920x1080";
    // A codec tag such as 0x31637661 is no frame size, and mp4 stream ids stand in brackets.
    QTest::newRow("portrait phone video")
            << report({"  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), "
                       "yuv420p(tv, bt709), 1080x1920 [SAR 1:1 DAR 9:16], 30 fps (default)"})
            << "v0:h264/default"
            << "1080x1920"
            << "Stream #0:0[0x1](und)";
    // A -90 degree display matrix swaps width and height, so 1920x1080 is shown as 1080x1920 while
    // the hint is still the stream line.
    QTest::newRow("landscape-coded, rotated by the display matrix")
            << report({"  Stream #0:0[0x1](und): Video: hevc (Main) (hvc1 / 0x31637668), "
                       "yuv420p(tv), 1920x1080 [SAR 1:1 DAR 16:9], 29.97 fps (default)",
                       "    Metadata:", "      handler_name    : VideoHandler",
                       "    Side data:", "      displaymatrix: rotation of -90.00 degrees",
                       "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp"})
            << "v0:hevc/default a1:aac"
            << "1080x1920"
            << "Stream #0:0";
    // A rotate tag of 180 keeps the sides in place, so the size is unchanged.
    QTest::newRow("rotated by the older tag, upside down")
            << report({"  Stream #0:0(und): Video: h264, yuv420p, 640x360, 25 fps",
                       "    Metadata:", "      rotate          : 180"})
            << "v0:h264"
            << "640x360"
            << "Stream #0:0(und)";
    // The matrix follows the audio stream's line, so it is not applied to the video.
    QTest::newRow("rotation of another stream does not turn the picture")
            << report({"  Stream #0:0: Video: h264, yuv420p, 640x360, 25 fps",
                       "  Stream #0:1: Audio: aac, 44100 Hz, mono",
                       "    Side data:", "      displaymatrix: rotation of 90.00 degrees"})
            << "v0:h264 a1:aac"
            << "640x360"
            << "Stream #0:0";
    // SAR 16:15 is not square, so the DAR 4:3 is appended to the size.
    QTest::newRow("anamorphic DV")
            << report({"  Stream #0:0: Video: dvvideo (dvsd / 0x64737664), yuv420p, 720x576 "
                       "[SAR 16:15 DAR 4:3], 28800 kb/s, 25 fps, 25 tbr, 25 tbn",
                       "  Stream #0:1: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 48000 Hz, "
                       "stereo, s16, 1536 kb/s"})
            << "v0:dvvideo a1:pcm_s16le"
            << "720x576 (4:3)"
            << "Stream #0:0: Video: dvvideo";
    // A 90 degree rotation turns both the size and the aspect: 720x576 at 16:9 becomes 576x720 at
    // 9:16.
    QTest::newRow("anamorphic and rotated")
            << report({"  Stream #0:0: Video: h264, yuv420p, 720x576 [SAR 64:45 DAR 16:9], 25 fps",
                       "    Side data:", "      displaymatrix: rotation of 90.00 degrees"})
            << "v0:h264"
            << "576x720 (9:16)"
            << "Stream #0:0";
    // The container's aspect follows the codec's when they differ; it is the one players use.
    QTest::newRow("container aspect after the codec's")
            << report({"  Stream #0:0: Video: mpeg2video (Main), yuv420p(tv, top first), "
                       "720x576 [SAR 64:45 DAR 16:9], SAR 16:15 DAR 4:3, 25 fps"})
            << "v0:mpeg2video"
            << "720x576 (4:3)"
            << "Stream #0:0";
    // Square pixels add no aspect, even though a DAR is given.
    QTest::newRow("container aspect alone, square")
            << report({"  Stream #0:0: Video: ffv1 (FFV1 / 0x31564646), yuv420p10le(tv, "
                       "progressive), 320x240, SAR 1:1 DAR 4:3, 25 fps"})
            << "v0:ffv1"
            << "320x240"
            << "Stream #0:0";
    // With no picture the column reads Audio and the hint is the audio line.
    QTest::newRow("sound only") << report({"  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"})
                                << "a0:flac"
                                << "Audio"
                                << "Stream #0:0: Audio: flac, 44100 Hz, stereo, s16";
    // The attached picture is marked as a cover and not used for the size, so the file counts as
    // sound only.
    QTest::newRow("MP3 with a cover: the cover is no picture size")
            << report({"  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 192 kb/s",
                       "  Stream #0:1: Video: mjpeg (Baseline), yuvj444p(pc, bt470bg/unknown/"
                       "unknown), 600x600 [SAR 1:1 DAR 1:1], 90k tbr, 90k tbn (attached pic)",
                       "    Metadata:", "      comment         : Cover (front)"})
            << "a0:mp3 v1:mjpeg/cover"
            << "Audio"
            << "Stream #0:0: Audio: mp3";
    // Subtitles, attachments and data streams are listed, but only the video's 1280x720 reaches
    // the column, though the PGS subtitle also states a size.
    QTest::newRow("tracks, subtitles, fonts and a data stream")
            << report({"  Stream #0:0: Video: h264 (High), yuv420p(progressive), 1280x720, "
                       "SAR 1:1 DAR 16:9, 23.98 fps (default)",
                       "  Stream #0:1(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp (default)",
                       "  Stream #0:2(fre): Audio: aac (LC), 48000 Hz, stereo, fltp",
                       "  Stream #0:3(eng): Subtitle: subrip (default) (forced)",
                       "  Stream #0:4(fre): Subtitle: hdmv_pgs_subtitle, 1920x1080",
                       "  Stream #0:5: Attachment: ttf",
                       "    Metadata:", "      filename        : font.ttf",
                       "  Stream #0:6: Data: bin_data (tmcd / 0x64636D74)"})
            << "v0:h264/default a1:ac3/eng/default a2:aac/fre s3:subrip/eng/default "
               "s4:hdmv_pgs_subtitle/fre t5:ttf d6:bin_data"
            << "1280x720"
            << "Stream #0:0";
    // Lines after the Output header are ignored, so the 320x240 video there is no stream of the
    // input.
    QTest::newRow("output part of a report is not the input's")
            << report({"  Stream #0:0: Audio: pcm_s16le, 8000 Hz, mono, s16",
                       "Output #0, mp4, to '/o/x.mp4':",
                       "  Stream #0:0: Video: h264, yuv420p, 320x240, q=2-31"})
            << "a0:pcm_s16le"
            << "Audio"
            << "Stream #0:0: Audio";
    // A cover and a picture under one number would make "-map 0:1" mean either.
    QTest::newRow("a stream number described twice: the first holds")
            << report({"  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 192 kb/s",
                       "  Stream #0:1: Video: mjpeg, yuvj444p(pc), 600x600 (attached pic)",
                       "  Stream #0:1: Video: mjpeg, yuvj444p(pc), 600x600"})
            << "a0:mp3 v1:mjpeg/cover"
            << "Audio"
            << "Stream #0:0: Audio: mp3";
    // Without an Input header nothing is parsed: no streams, an empty size and no hint.
    QTest::newRow("unreadable file") << "/v/in.mkv: Invalid data found when processing input\n"
                                     << ""
                                     << ""
                                     << "";
    // A video with no size leaves the column empty yet still gives its stream line as the hint.
    QTest::newRow("picture without a size")
            << report({"  Stream #0:0: Video: none, none, 25 fps"}) << "v0:none"
            << ""
            << "Stream #0:0";
}

void TestMediaInfo::parse()
{
    QFETCH(QString, report);
    QFETCH(QString, streams);
    QFETCH(QString, size);
    QFETCH(QString, line);
    const TMediaInfo info = ParseMediaInfo(report);
    QCOMPARE(summary(info), streams);
    QCOMPARE(SizeColumnText(info), size);
    // An empty expected hint requires a null result; otherwise only the start of the actual line
    // is checked, and a failure prints it.
    if (line.isEmpty())
        QCOMPARE(SizeColumnLine(info), QString());
    else
        QVERIFY2(SizeColumnLine(info).startsWith(line), qPrintable(SizeColumnLine(info)));
}

VANTREL_CORE_TEST_MAIN(TestMediaInfo)
#include "tst_mediainfo.moc"
