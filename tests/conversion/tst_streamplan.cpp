/*
 * Tests the stream planner through its report text alone: each case builds an encoder-style input
 * report from stream lines, parses it with ParseMediaInfo, and passes it to PlanStreams with a
 * profile's arguments and an output extension. The main table compares the plan's three outputs:
 * the extra arguments, the note explaining what was dropped or changed, and the refusal that stops
 * a conversion. Two smaller tables check ClipRefusal against a plan made from one picture and one
 * sound, and the plan's clearFrameDuration flag. Every case is independent; no files or processes
 * are involved.
 */
#include "coretestmain.h"

#include "conversion/streamplan.h"
#include "tasks/mediainfo.h"

namespace {

// An input of the given streams, as the encoder reports them.
QString input(const QStringList &streams)
{
    // The report starts with a fixed header and duration line, then the given stream lines joined
    // by newlines, with one trailing newline. An empty list still yields the header plus a blank
    // line.
    return QStringLiteral("Input #0, matroska,webm, from '/v/in.mkv':\n"
                          "  Duration: 00:00:10.00, start: 0.000000, bitrate: 900 kb/s\n")
            + streams.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// One video stream at index 0:0. Most rows place it first, so "-map 0:0" refers to it.
const QString Picture = QStringLiteral("  Stream #0:0: Video: h264, yuv420p, 1280x720, 25 fps");
// English has no "(default)" mark, but French does. The FLV row depends on that: it keeps 0:2, not
// the first track.
const QString English = QStringLiteral("  Stream #0:1(eng): Audio: aac, 48000 Hz, stereo");
const QString French = QStringLiteral("  Stream #0:2(fre): Audio: aac, 48000 Hz, stereo (default)");
// Subtitles sit at input indices 0:3 and 0:4. In the expected arguments they become output
// subtitle streams s:0 and s:1.
const QString EnglishText = QStringLiteral("  Stream #0:3(eng): Subtitle: subrip");
const QString FrenchText = QStringLiteral("  Stream #0:4(fre): Subtitle: subrip");

// Encode converts both picture and sound, while Copy keeps both as they are. The container-limit
// rows differ mainly by which of the two they use.
const QString Encode = QStringLiteral(" -c:v libx264 -c:a aac");
const QString Copy = QStringLiteral(" -c:v copy -c:a copy");

} // namespace

class TestStreamPlan : public QObject
{
    Q_OBJECT
private slots:
    // Each test slot has a _data slot that fills its table; QTest runs the slot once per row.
    void plan_data();
    void plan();
    void copiedClipMustStartAtTheStart_data();
    void copiedClipMustStartAtTheStart();
    void variableRateCopiedIntoMatroska_data();
    void variableRateCopiedIntoMatroska();
};

void TestStreamPlan::plan_data()
{
    // Six columns are used. An empty string in arguments, note or refusal means the plan must
    // leave that field empty.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("refusal");

    const QString tracks = input({Picture, English, French, EnglishText, FrenchText});
    // Each of the five streams of `tracks`, mapped in input order.
    const QString all = " -map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4";
    // Sound comes first here, and the cover is an attached-picture video stream at 0:1.
    const QString mp3Cover = input({"  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp",
                                    "  Stream #0:1: Video: mjpeg (Baseline), yuvj444p(pc), "
                                    "600x600 [SAR 1:1 DAR 1:1], 90k tbn (attached pic)"});

    // With just one picture and one sound, the planner adds no -map at all. The profile's
    // arguments stand alone.
    QTest::newRow("one picture, one sound: the profile alone")
            << input({Picture, English}) << Encode << ".avi"
            << ""
            << ""
            << "";
    // The subtitle codec options count subtitles in output order (s:0, s:1), not by input index.
    QTest::newRow("every track and subtitle into MP4")
            << tracks << Encode << ".mp4" << all + " -c:s:0 mov_text -c:s:1 mov_text"
            << ""
            << "";
    QTest::newRow("MKV keeps subtitles as they are")
            << tracks << Encode << ".mkv" << all + " -c:s:0 copy -c:s:1 copy"
            << ""
            << "";
    QTest::newRow("WebM takes them as WebVTT")
            << tracks << Encode << ".webm" << all + " -c:s:0 webvtt -c:s:1 webvtt"
            << ""
            << "";
    // Only subtitles are dropped, so the mapping stops at 0:2. The note joins two sentences with a
    // single space.
    QTest::newRow("AVI cannot hold subtitles")
            << tracks << Encode << ".avi"
            << " -map 0:0 -map 0:1 -map 0:2"
            << "The audio tracks' languages were not kept: AVI cannot hold them. "
               "2 subtitle streams were not kept: AVI cannot hold them."
            << "";
    // QuickTime names languages from an older list, "fra" where Matroska says "fre".
    QTest::newRow("MOV keeps languages in its own codes") << tracks << Encode << ".mov"
                                                          << all
                    + " -c:s:0 mov_text -c:s:1 mov_text -metadata:s:a:1 language=fra"
                      " -metadata:s:s:1 language=fra"
                                                          << ""
                                                          << "";
    // A lone track needs no -map, yet its language tag is still rewritten, addressed as a:0.
    QTest::newRow("one French track into MOV")
            << input({Picture, "  Stream #0:1(fre): Audio: aac, 48000 Hz, stereo"}) << Encode
            << ".mov"
            << " -metadata:s:a:0 language=fra"
            << ""
            << "";
    QTest::newRow("FLV holds one track: the default one")
            << tracks << Encode << ".flv"
            << " -map 0:0 -map 0:2"
            << "1 audio track was not kept: FLV holds one. "
               "2 subtitle streams were not kept: FLV cannot hold them."
            << "";
    // The sound type drops the picture without a note. Only the subtitle loss is reported.
    QTest::newRow("sound type from a video: the first track")
            << input({Picture, English, EnglishText}) << " -c:a libmp3lame"
            << ".mp3"
            << " -map 0:1"
            << "1 subtitle stream was not kept: MP3 cannot hold it."
            << "";
    // Because the profile's -vn leaves out the picture, 0:0 is not mapped. The subtitle at 0:3
    // becomes output s:0.
    QTest::newRow("video disabled, subtitles kept")
            << input({Picture, English, EnglishText}) << " -vn  -c:a aac"
            << ".mkv"
            << " -map 0:1 -map 0:3 -c:s:0 copy"
            << ""
            << "";
    // Subtitles in mov_text form cannot stay as they are in MKV, so they are converted to srt.
    QTest::newRow("MP4 subtitles in MKV become SRT")
            << input({Picture, "  Stream #0:1(eng): Subtitle: mov_text (tx3g / 0x67337874)"})
            << Encode << ".mkv"
            << " -map 0:0 -map 0:1 -c:s:0 srt"
            << ""
            << "";
    QTest::newRow("picture subtitles cannot become text")
            << input({Picture, "  Stream #0:1: Subtitle: hdmv_pgs_subtitle, 1920x1080"}) << Encode
            << ".mp4"
            << " -map 0:0"
            << "1 subtitle stream was not kept: MP4 cannot hold picture subtitles of their format."
            << "";
    // Converting keeps only the first video stream. The copying-into-MKV row below keeps both.
    QTest::newRow("a second picture stream is left out when converting")
            << input({Picture, "  Stream #0:1: Video: h264, yuv420p, 640x360, 25 fps"}) << Encode
            << ".mp4"
            << " -map 0:0"
            << "1 further video stream was not kept."
            << "";
    // Into a video type, the cover is dropped and only the sound at 0:0 is mapped.
    QTest::newRow("MP3 with a cover into a video type: sound only")
            << mp3Cover << Encode << ".mp4"
            << " -map 0:0"
            << "The cover picture was not kept."
            << "";
    // In the same sound type, the cover is copied and marked again as an attached picture.
    QTest::newRow("MP3 with a cover keeps it as MP3")
            << mp3Cover << " -c:a libmp3lame"
            << ".mp3"
            << " -map 0:0 -map 0:1 -c:v copy -disposition:v:0 attached_pic"
            << ""
            << "";
    QTest::newRow("a cover of another format becomes PNG in FLAC")
            << input({"  Stream #0:0: Audio: flac, 44100 Hz, stereo",
                      "  Stream #0:1: Video: bmp, bgr24, 300x300, 90k tbn (attached pic)"})
            << " -c:a flac"
            << ".flac"
            << " -map 0:0 -map 0:1 -c:v png -disposition:v:0 attached_pic"
            << ""
            << "";
    QTest::newRow("WAV carries no cover") << mp3Cover << " -c:a pcm_s16le"
                                          << ".wav"
                                          << " -map 0:0"
                                          << "The cover picture was not kept: WAV cannot carry one."
                                          << "";
    // With an empty report the planner knows no streams. A sound type still gets -vn, while the
    // video type in the next row gets nothing added.
    QTest::newRow("nothing known: a sound type still takes no picture") << ""
                                                                        << " -c:a libmp3lame"
                                                                        << ".mp3"
                                                                        << " -vn"
                                                                        << ""
                                                                        << "";
    QTest::newRow("nothing known: a video type as the profile says") << "" << Encode << ".mp4"
                                                                     << ""
                                                                     << ""
                                                                     << "";
    QTest::newRow("copying into MKV keeps every picture")
            << input({Picture, "  Stream #0:1: Video: wmv2, yuv420p, 640x360",
                      "  Stream #0:2: Audio: aac, 48000 Hz, stereo"})
            << Copy << ".mkv"
            << " -map 0:0 -map 0:1 -map 0:2"
            << ""
            << "";
    // A refused plan carries no arguments and no note, only the refusal.
    QTest::newRow("copying video MP4 cannot hold")
            << input({"  Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p, 640x360", English})
            << Copy << ".mp4"
            << ""
            << ""
            << "MP4 cannot hold wmv2 video as it is: choose a profile that converts it.";
    // Only the unsupported sound is converted, with -c:a:0 since it is the first audio output.
    // There is one stream of each kind, so no -map is added.
    QTest::newRow("copying sound MP4 cannot hold: that sound alone converted")
            << input({Picture, "  Stream #0:1: Audio: pcm_s16le, 48000 Hz, stereo"}) << Copy
            << ".mp4"
            << " -c:a:0 aac"
            << "The pcm_s16le sound was converted to AAC: MP4 cannot hold it as it is."
            << "";
    // Here a:0 is flac and a:2 is pcm_s24le. The aac track at a:1 is still copied. The note lists
    // the converted codecs in stream order.
    QTest::newRow("copying tracks MP4 cannot hold beside one it can")
            << input({Picture, "  Stream #0:1: Audio: flac, 48000 Hz, stereo",
                      "  Stream #0:2: Audio: aac, 48000 Hz, stereo",
                      "  Stream #0:3: Audio: pcm_s24le, 48000 Hz, stereo"})
            << Copy << ".mp4"
            << " -map 0:0 -map 0:1 -map 0:2 -map 0:3 -c:a:0 aac -c:a:2 aac"
            << "2 audio tracks (flac, pcm_s24le) were converted to AAC: MP4 cannot hold them as "
               "they are."
            << "";
    // MKV can hold flac as it is, so copying adds nothing.
    QTest::newRow("copying into MKV converts nothing")
            << input({Picture, "  Stream #0:1: Audio: flac, 48000 Hz, stereo"}) << Copy << ".mkv"
            << ""
            << ""
            << "";
    QTest::newRow("3GP keeps text subtitles as timed text")
            << input({Picture, English, EnglishText}) << Encode << ".3gp"
            << " -map 0:0 -map 0:1 -map 0:3 -c:s:0 mov_text"
            << ""
            << "";
    // An input that holds nothing the output can take is named for what it lacks.
    QTest::newRow("a silent video into a sound type")
            << input({Picture}) << " -c:a libmp3lame"
            << ".mp3"
            << ""
            << ""
            << "The file has no sound, and MP3 holds sound only.";
    QTest::newRow("a silent video with sound left out of a sound type")
            << input({Picture, English}) << " -an"
            << ".wav"
            << ""
            << ""
            << "The profile leaves out the sound, and WAV holds sound only.";
    QTest::newRow("a song into a GIF") << input({English}) << " -c:v gif"
                                       << ".gif"
                                       << ""
                                       << ""
                                       << "The file has no picture, and GIF holds pictures only.";
    QTest::newRow("a song with its cover into a GIF")
            << mp3Cover << " -c:v gif"
            << ".gif"
            << ""
            << ""
            << "The file has no picture, and GIF holds pictures only.";
    QTest::newRow("a silent video with the picture left out")
            << input({Picture, EnglishText}) << " -vn -c:a aac"
            << ".mp4"
            << ""
            << ""
            << "The file has no sound, and the profile leaves out the picture.";
    QTest::newRow("subtitles alone") << input({EnglishText}) << Encode << ".mkv"
                                     << ""
                                     << ""
                                     << "The file has neither picture nor sound.";
    // The profile itself converts the sound to aac, so the pcm_s16le input needs no refusal or
    // note.
    QTest::newRow("converted sound is no reason to refuse")
            << input({Picture, "  Stream #0:1: Audio: pcm_s16le, 48000 Hz, stereo"})
            << " -c:v copy -c:a aac"
            << ".mp4"
            << ""
            << ""
            << "";

    // A phone's turned picture: converting turns it upright; a copy keeps the turn only where
    // the type holds one.
    const QString turned = input({"  Stream #0:0(und): Video: h264 (High), yuv420p(tv, bt709), "
                                  "1920x1080, 30 fps (default)",
                                  "    Side data:", "      displaymatrix: rotation of -90.00 degrees",
                                  English});
    // The lost rotation is reported in the note, not refused. The conversion still goes ahead.
    QTest::newRow("turned picture copied into MKV") << turned << Copy << ".mkv"
                                                     << ""
                                                     << "The video's rotation was not kept: MKV "
                                                        "cannot hold it, so it plays on its side."
                                                     << "";
    // addRow formats the row name with the extension, adding one row each for .mp4 and .mov.
    for (const char *ext : {".mp4", ".mov"})
        QTest::addRow("turned picture copied into %s", ext) << turned << Copy << ext << ""
                                                           << ""
                                                           << "";
    // Converting turns the picture upright, so no note is needed even in MKV.
    QTest::newRow("turned picture converted into MKV") << turned << Encode << ".mkv" << ""
                                                        << ""
                                                        << "";

    // This profile asks for 8-bit yuv420p. The HDR rows expect the plan to carry a 10-bit pixel
    // format instead.
    const QString vp9 = QStringLiteral(" -c:v libvpx-vp9 -pix_fmt yuv420p -c:a libopus");
    const QString hdr = input({"  Stream #0:0: Video: hevc (Main 10), yuv420p10le(tv, bt2020nc/"
                               "bt2020/smpte2084), 3840x2160, 24 fps",
                               English});
    // The transfer marked smpte2084 in the colour details is what sets this input apart from the
    // SDR row.
    QTest::newRow("HDR into VP9 stays in 10 bits")
            << hdr << vp9 << ".webm" << " -pix_fmt yuv420p10le"
            << "The video was kept in 10 bits to keep its high dynamic range." << "";
    // Same outcome with arib-std-b67 as the transfer, and with no sound stream.
    QTest::newRow("HLG into VP9 stays in 10 bits")
            << input({"  Stream #0:0: Video: hevc (Main 10), yuv420p10le(tv, bt2020nc/bt2020/"
                      "arib-std-b67), 3840x2160, 50 fps"})
            << vp9 << ".webm" << " -pix_fmt yuv420p10le"
            << "The video was kept in 10 bits to keep its high dynamic range." << "";
    QTest::newRow("SDR into VP9: the profile alone")
            << input({Picture, English}) << vp9 << ".webm" << "" << "" << "";
    // WebM's own transparency is read by a decoder the encoder does not pick by itself: the tag
    // copied over would promise what the picture no longer has.
    const QString alphaWebm = input({"  Stream #0:0: Video: vp9 (Profile 0), yuv420p(tv, "
                                     "progressive), 640x360, SAR 1:1 DAR 16:9, 25 fps",
                                     "    Metadata:", "      alpha_mode      : 1",
                                     "      ENCODER         : Lavc59.37.100 libvpx-vp9"});
    // An alpha_mode tag with an empty value clears the copied tag, in both the VP9 and H.264 rows.
    QTest::newRow("alpha tag into VP9") << alphaWebm << vp9 << ".webm"
                                        << " -metadata:s:v:0 alpha_mode="
                                        << "The video's transparency was not kept." << "";
    QTest::newRow("alpha tag into H.264 MKV") << alphaWebm << Encode << ".mkv"
                                              << " -metadata:s:v:0 alpha_mode="
                                              << "The video's transparency was not kept." << "";
    // An rgba picture that is decoded and encoded to VP9 keeps its transparency, through a pixel
    // format with alpha.
    QTest::newRow("decoded transparency into VP9 is kept")
            << input({"  Stream #0:0: Video: png, rgba(pc), 320x240, 25 fps"}) << vp9 << ".webm"
            << " -pix_fmt yuva420p" << "" << "";
}

void TestStreamPlan::plan()
{
    QFETCH(QString, report);
    QFETCH(QString, profile);
    QFETCH(QString, ext);
    QFETCH(QString, arguments);
    QFETCH(QString, note);
    QFETCH(QString, refusal);
    // The report is parsed first, then planned. All three fields must match exactly, so any extra
    // space or sentence fails the row.
    const TStreamPlan plan = PlanStreams(ParseMediaInfo(report), profile, ext);
    QCOMPARE(plan.arguments, arguments);
    QCOMPARE(plan.note, note);
    QCOMPARE(plan.refusal, refusal);
}

void TestStreamPlan::copiedClipMustStartAtTheStart_data()
{
    // clipStarts is true when the clip begins after the file's start. refused says whether
    // ClipRefusal returns any text.
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("clipStarts");
    QTest::addColumn<bool>("refused");

    // Copied video from a later start is refused in both MKV and MP4.
    QTest::newRow("copy into MKV from a start") << Copy << ".mkv" << true << true;
    QTest::newRow("copy into MP4 from a start") << Copy << ".mp4" << true << true;
    // Starting at the file's own start is never refused.
    QTest::newRow("copy into MKV from the file's start") << Copy << ".mkv" << false << false;
    QTest::newRow("converted from a start") << Encode << ".mkv" << true << false;
    // Only copied video triggers the rule. Copied sound with the picture left out passes.
    QTest::newRow("copied sound, video left out") << " -vn -c:a copy" << ".mkv" << true << false;
}

void TestStreamPlan::copiedClipMustStartAtTheStart()
{
    QFETCH(QString, profile);
    QFETCH(QString, ext);
    QFETCH(bool, clipStarts);
    QFETCH(bool, refused);
    const TStreamPlan plan = PlanStreams(ParseMediaInfo(input({Picture, English})), profile, ext);
    // Only the leading words of the refusal are checked, so its wording after them may change
    // freely.
    const QString refusal = ClipRefusal(plan, clipStarts);
    QCOMPARE(!refusal.isEmpty(), refused);
    if (refused)
        QVERIFY(refusal.startsWith(QLatin1String("A clip of video kept as it is can only start")));
}

void TestStreamPlan::variableRateCopiedIntoMatroska_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("clear");

    // The average rate (23.50 fps) differs from tbr (30) here. In the steady line below, both are
    // 25.
    const QString variable = QStringLiteral("  Stream #0:0(und): Video: h264 (High) (avc1 / "
                                            "0x31637661), yuv420p, 1280x720, 1200 kb/s, 23.50 fps, "
                                            "30 tbr, 15360 tbn (default)");
    const QString steady = QStringLiteral("  Stream #0:0(und): Video: h264 (High), yuv420p, "
                                          "1280x720, 25 fps, 25 tbr, 12800 tbn (default)");
    // The flag is expected only when varying-rate video is copied into MKV or WebM. Converting it,
    // copying into MP4, or copying a steady rate leaves it false.
    QTest::newRow("varying rate copied into MKV") << variable << Copy << ".mkv" << true;
    QTest::newRow("varying rate copied into WebM") << variable << Copy << ".webm" << true;
    QTest::newRow("steady rate copied into MKV") << steady << Copy << ".mkv" << false;
    QTest::newRow("varying rate converted into MKV") << variable << Encode << ".mkv" << false;
    QTest::newRow("varying rate copied into MP4") << variable << Copy << ".mp4" << false;
}

void TestStreamPlan::variableRateCopiedIntoMatroska()
{
    QFETCH(QString, picture);
    QFETCH(QString, profile);
    QFETCH(QString, ext);
    QFETCH(bool, clear);
    const TStreamPlan plan = PlanStreams(ParseMediaInfo(input({picture, English})), profile, ext);
    QCOMPARE(plan.clearFrameDuration, clear);
}

VANTREL_CORE_TEST_MAIN(TestStreamPlan)
#include "tst_streamplan.moc"
