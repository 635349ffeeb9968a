// Files of the kinds people have today (odd sizes, portrait and rotated phone video, anamorphic
// and interlaced DV, 10-bit video, several tracks and subtitles, songs with a cover), taken
// through every shipped profile at its defaults by the core's run with the real encoder, and
// each output probed back.
#include "coretestmain.h"
#include "testclips.h"

#include "base/commandline.h"
#include "conversion/argumentbuilder.h"
#include "conversion/conversionrun.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "programfolder.h"
#include "tasks/mediainfo.h"
#include "tasks/probereport.h"
#include "tasks/tasklist.h"
#include "testprocess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// One generated source file: name keys m_reports and becomes the task's newFileName, so its output
// is name plus the profile's extension, and size is the exact text sizeColumn expects
// SizeColumnText to give for it.
struct Input
{
    const char *name; // also its task's output name
    const char *file;
    const char *size; // the "Size" column
    // Given to makeMedia with the output path added, so the order of the -i inputs fixes the
    // stream indexes that any -map in them names.
    QStringList arguments; // how ffmpeg makes it, the output file left out
};

// Puts the lavfi picture first as input 0, so the inputs in rest count on from 1; for "tracks"
// that makes the picture 0, the 440 Hz tone 1, the 660 Hz tone 2, en.srt 3 and fr.srt 4, the five
// indexes its -map flags name.
QStringList inputs(const char *picture, const QStringList &rest)
{
    return QStringList {"-f", "lavfi", "-i", QString::fromLatin1(picture)} + rest;
}

// A one-second tone as a lavfi input; with the one-second pictures, every generated input lasts
// about a second.
const QStringList Sine = {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"};
// Codec options placed after all inputs; the ultrafast preset is x264's quickest.
const QStringList H264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

// List order is row order: convert reads the run's row r as m_inputs[r], so entries must not be
// reordered without keeping the two in step.
QList<Input> allInputs(const QString &dir)
{
    // Resolves helper files that initTestCase writes into dir before it calls this (upright.mp4,
    // en.srt, fr.srt, cover.jpg).
    const auto at = [&dir](const char *name) { return QDir(dir).filePath(QLatin1String(name)); };
    // Worked sizes: "rotated" copies the 320x180 upright.mp4 and adds a 90 degree turn, so it is
    // expected to read as 180x320; "anamorphic" is 360x288 at SAR 64/45, shown 360*64/45 = 512
    // wide, and 512/288 = 16:9; "dv" is 720x576 told to show at 4:3; "song" and "album" hold only
    // a cover picture, so their size reads "Audio".
    return {
            {"odd", "odd.mkv", "321x181",
             inputs("testsrc=size=321x181:rate=25:duration=1",
                    Sine + QStringList {"-c:v", "ffv1", "-c:a", "aac"})},
            {"portrait", "portrait.mp4", "180x320",
             inputs("testsrc=size=180x320:rate=25:duration=1",
                    Sine + H264 + QStringList {"-c:a", "aac"})},
            // Coded landscape, shown upright through the container's rotation.
            {"rotated",
             "rotated.mp4",
             "180x320",
             {"-i", at("upright.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"}},
            {"anamorphic", "anamorphic.avi", "360x288 (16:9)",
             inputs("testsrc=size=360x288:rate=25:duration=1,setsar=64/45",
                    Sine + QStringList {"-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame"})},
            // Its two fields caught 1/50 s apart, so an interlace left undone shows as combing.
            {"dv", "dv.avi", "720x576 (4:3)",
             inputs("testsrc2=size=720x576:rate=50:duration=1,tinterlace=interleave_bottom,"
                    "setfield=bff",
                    QStringList {"-f", "lavfi", "-i", "sine=duration=1:sample_rate=48000", "-c:v",
                                 "dvvideo", "-pix_fmt", "yuv420p", "-aspect", "4:3", "-c:a",
                                 "pcm_s16le", "-ac", "2"})},
            {"tenbit", "tenbit.mkv", "320x240",
             inputs("testsrc=size=320x240:rate=25:duration=1",
                    Sine
                            + QStringList {"-c:v", "ffv1", "-pix_fmt", "yuv420p10le", "-c:a",
                                           "flac"})},
            {"tracks", "tracks.mkv", "320x240",
             inputs("testsrc=size=320x240:rate=25:duration=1",
                    Sine
                            + QStringList {"-f", "lavfi", "-i", "sine=frequency=660:duration=1",
                                           "-i", at("en.srt"), "-i", at("fr.srt"), "-map", "0",
                                           "-map", "1", "-map", "2", "-map", "3", "-map", "4"}
                            + H264
                            + QStringList {"-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0",
                                           "language=eng", "-metadata:s:a:1", "language=fre",
                                           "-metadata:s:s:0", "language=eng", "-metadata:s:s:1",
                                           "language=fre"})},
            {"song", "song.mp3", "Audio",
             Sine
                     + QStringList {"-i", at("cover.jpg"), "-map", "0", "-map", "1", "-c:a",
                                    "libmp3lame", "-c:v", "copy", "-disposition:v",
                                    "attached_pic"}},
            {"album", "album.flac", "Audio",
             Sine
                     + QStringList {"-i", at("cover.jpg"), "-map", "0", "-map", "1", "-c:a", "flac",
                                    "-c:v", "copy", "-disposition:v", "attached_pic"}},
    };
}

// Types and what they hold beside a picture and a sound track.
bool holdsSeveralTracks(const QString &ext)
{
    // The types where convert expects both audio tracks of "tracks"; elsewhere it expects one
    // track and, except for .gif, a "1 audio track was not kept" hint.
    return QStringList({".mp4", ".mkv", ".webm", ".mov", ".avi", ".wmv", ".vob", ".3gp"})
            .contains(ext);
}

bool storesLanguages(const QString &ext)
{
    // True for any extension not named here; convert asks it only for types holding several
    // tracks, where .avi and .vob are expected to lose the language tags and say so.
    return !QStringList({".avi", ".vob"}).contains(ext);
}

bool holdsSubtitles(const QString &ext)
{
    // Types where both subtitle streams of "tracks" are expected; for the rest the hint must name
    // the type.
    return QStringList({".mp4", ".mkv", ".webm", ".mov", ".3gp"}).contains(ext);
}

bool carriesCover(const QString &ext)
{
    // Sound types where the attached cover picture is expected to stay a cover.
    return QStringList({".mp3", ".m4a", ".flac"}).contains(ext);
}

// The "streams" array of ffprobe's JSON output on one converted file.
struct Probed
{
    QJsonArray streams;
    // "cover" selects every stream flagged attached_pic whatever its codec_type; any other type
    // selects streams of that codec_type that are not covers, so a song's JPEG cover is never
    // counted as video.
    QList<QJsonObject> of(const QString &type) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue &value : streams) {
            const QJsonObject stream = value.toObject();
            // ffprobe gives disposition flags as 0 or 1; a missing flag reads as 0.
            const bool cover = stream.value("disposition").toObject().value("attached_pic").toInt();
            if (type == QLatin1String("cover") ? cover
                                               : !cover && stream.value("codec_type") == type)
                found << stream;
        }
        return found;
    }
};

double ratio(const QString &text)
{
    // "64:45" gives 1.4222; anything not two parts, or a denominator of zero or less, gives 1.0 so
    // the aspect is left as it is.
    const QStringList parts = text.split(QLatin1Char(':'));
    return parts.size() == 2 && parts.at(1).toDouble() > 0
            ? parts.at(0).toDouble() / parts.at(1).toDouble()
            : 1.0;
}

// The aspect a picture is shown at: its pixel aspect and rotation applied.
double shownAspect(const QJsonObject &stream)
{
    // Worked: the anamorphic output read back as 360x288 SAR 64:45 gives 1.25 * 1.4222 = 1.778.
    double aspect = stream.value("width").toDouble() / stream.value("height").toDouble();
    const QString sar = stream.value("sample_aspect_ratio").toString();
    // ffprobe writes "0:1" when the pixel aspect is unknown; multiplying by it would give 0, so it
    // is skipped like an empty value.
    if (!sar.isEmpty() && sar != QLatin1String("0:1"))
        aspect *= ratio(sar);
    // A turn of 90 or 270 (or -90) swaps the shown sides, so the aspect is inverted; 180 keeps it,
    // and each such entry inverts once.
    for (const QJsonValue &side : stream.value("side_data_list").toArray()) {
        if (qAbs(side.toObject().value("rotation").toInt()) % 180 == 90)
            aspect = 1 / aspect;
    }
    return aspect;
}

// The share of frames ffmpeg's interlace detector finds progressive.
double progressiveShare(const QString &ffmpeg, const QString &path)
{
    // Decodes the video only through the idet filter and throws the frames away; only the summary
    // line is read, so the exit status is not checked.
    QByteArray output;
    runProgram(ffmpeg,
               {"-hide_banner", "-nostdin", "-i", path, "-an", "-vf", "idet", "-f", "null", "-"},
               output);
    const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("Multi frame detection: TFF: *(\\d+) BFF: *(\\d+) "
                                                "Progressive: *(\\d+)"))
                      .match(QString::fromUtf8(output));
    // No summary line counts as no progressive frames, which fails the 0.8 check in convert.
    if (!m.hasMatch())
        return 0;
    const double all
            = m.captured(1).toDouble() + m.captured(2).toDouble() + m.captured(3).toDouble();
    // Worked: TFF 0, BFF 10, Progressive 40 gives 40/50 = 0.8, just enough; no counted frames
    // gives 0.
    return all > 0 ? m.captured(3).toDouble() / all : 0;
}

} // namespace

// initTestCase makes every input and its report, which QtTest runs before any _data function, so
// sizeColumn_data, convert_data and both tests rely on m_inputs, m_reports and m_folder being
// filled first.
class TestInputKinds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeColumn_data();
    void sizeColumn();
    void convert_data();
    void convert();

private:
    QString m_ffmpeg;
    QString m_ffprobe;
    // The program folder the shipped profiles are installed into; convert_data lists its Profiles
    // folder.
    ProgramFolder m_folder;
    // Holds the generated inputs and helper files for the whole test case.
    QTemporaryDir m_media;
    QList<Input> m_inputs;
    QHash<QString, QString> m_reports; // the probe's report on each input, by name
};

void TestInputKinds::initTestCase()
{
    m_ffmpeg = systemFfmpeg();
    m_ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    // Without both tools nothing can be made or read back, so the whole case is skipped instead of
    // failed.
    if (m_ffmpeg.isEmpty() || m_ffprobe.isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    QVERIFY(m_folder.isValid() && m_media.isValid());
    // Must come before convert_data, which lists the installed profile files.
    m_folder.installShippedProfiles();

    // Both subtitle files must exist before the "tracks" input is made, since its arguments read
    // them; each has one cue within the first second.
    QFile english(m_media.filePath(QStringLiteral("en.srt")));
    QFile french(m_media.filePath(QStringLiteral("fr.srt")));
    QVERIFY(english.open(QIODevice::WriteOnly) && french.open(QIODevice::WriteOnly));
    english.write("1\n00:00:00,000 --> 00:00:00,800\nHello\n\n");
    french.write("1\n00:00:00,100 --> 00:00:00,900\nBonjour\n\n");
    english.close();
    french.close();
    QString error;
    // A single 300x300 frame, attached to "song" and "album" as their cover.
    QVERIFY2(makeMedia(m_media.filePath(QStringLiteral("cover.jpg")),
                       {"-f", "lavfi", "-i", "testsrc=size=300x300", "-frames:v", "1"}, &error),
             qPrintable(error));
    // The landscape source that "rotated" copies with a turn added.
    QVERIFY2(makeMedia(m_media.filePath(QStringLiteral("upright.mp4")),
                       inputs("testsrc=size=320x180:rate=25:duration=1",
                              Sine + H264 + QStringList {"-c:a", "aac"}),
                       &error),
             qPrintable(error));

    // Every path in the list is resolved now, but each file is only needed when its entry is made
    // below.
    m_inputs = allInputs(m_media.path());
    for (const Input &input : std::as_const(m_inputs)) {
        const QString path = m_media.filePath(QLatin1String(input.file));
        QVERIFY2(makeMedia(path, input.arguments, &error), qPrintable(error));
        // The program's own probe: the encoder's report on the file.
        QByteArray output;
        // ffmpeg given only an input describes it and then ends with an error for the missing
        // output, so the return value is ignored and only the text is kept.
        runProgram(m_ffmpeg, {"-hide_banner", "-i", path}, output);
        m_reports.insert(QLatin1String(input.name), QString::fromLocal8Bit(output));
    }
}

void TestInputKinds::sizeColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    // One row per input, named after it.
    for (const Input &input : std::as_const(m_inputs))
        QTest::newRow(input.name) << QString::fromLatin1(input.name)
                                  << QString::fromLatin1(input.size);
}

void TestInputKinds::sizeColumn()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    // Worked: the anamorphic report must give "360x288 (16:9)" and a song whose only picture is
    // its cover must give "Audio".
    QCOMPARE(SizeColumnText(ParseMediaInfo(m_reports.value(name))), size);
}

void TestInputKinds::convert_data()
{
    QTest::addColumn<QString>("profileName");
    const QStringList profiles
            = QDir(m_folder.filePath(QStringLiteral("Profiles")))
                      .entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name);
    // An empty folder would leave convert with no rows and nothing checked, so it fails here.
    QVERIFY(!profiles.isEmpty());
    for (const QString &name : profiles)
        QTest::newRow(qPrintable(name)) << name;
}

void TestInputKinds::convert()
{
    QFETCH(QString, profileName);
    const QString path = m_folder.filePath(QStringLiteral("Profiles/") + profileName);
    // The profile at its defaults, as the grids show it once it is chosen.
    TProfile profile;
    QVERIFY(ReadProfile(path, profile));
    const QString ext = profile.Ext();
    QString arguments;
    // The arguments are built from the profile's defaults, then split so flags like -s and -an
    // match as whole tokens, while "-c:v copy" is looked for in the joined text.
    BuildProfileArguments(path, profile, arguments);
    const QStringList items = SplitCommandLine(arguments);
    const bool copies = arguments.contains(QLatin1String("-c:v copy"));
    // A profile with a fixed frame size is taken as a DVD one, whose picture is checked against
    // 4:3 and 16:9 frames below.
    const bool dvd = items.contains(QStringLiteral("-s"));
    // For these types no video is expected even when the input has a picture.
    const bool soundType = QStringList({".mp3", ".m4a", ".wav", ".flac"}).contains(ext);

    // Every input a task, as adding them makes it.
    TTaskList tasks;
    // Tasks are appended in m_inputs order, so a row number from the run is an index into
    // m_inputs.
    for (const Input &input : std::as_const(m_inputs)) {
        const QString path = m_media.filePath(QLatin1String(input.file));
        const QString report = m_reports.value(QLatin1String(input.name));
        const ProbeValues probed = CutProbeReport(report, path);
        TTask task;
        task.inputFile = path;
        // Each task is its whole file: duration and both ends are the probed length, both starts
        // zero.
        task.duration = task.clipDuration = task.fileEndTime = task.clipEndTime = probed.length;
        task.frameSize = probed.frameSize;
        task.status = TaskStatus::Ok;
        // The output is then out/<name><ext>, the path probed below.
        task.newFileName = QLatin1String(input.name);
        task.outputExt = ext;
        task.fileStartTime = task.clipStartTime = QStringLiteral("00:00:00.0");
        task.media = ParseMediaInfo(report);
        tasks.Append(task);
    }
    QTemporaryDir out;
    RunSettings settings;
    settings.encoderPath = m_ffmpeg;
    settings.profileArguments = arguments;
    settings.outputFolder = out.path();
    settings.profileExt = ext;
    settings.simultaneous = 2;
    TConversionRun conversion(tasks, settings);
    // Keyed by row, so statuses may arrive in any order; a later status for a row replaces an
    // earlier one, leaving the last before ended.
    QHash<int, QPair<QString, QString>> ends;
    connect(&conversion, &TConversionRun::taskStatusChanged, this,
            [&ends](int row, TaskStatus status, const QString &hint) {
                ends.insert(row, {StatusText(status), hint});
            });
    QSignalSpy ended(&conversion, &TConversionRun::ended);
    conversion.Start();
    // Four minutes for every input through this profile; false on timeout fails the row.
    QVERIFY(ended.wait(240000));

    // Video a copy into MP4 cannot take as it is: said, and nothing converted. Sound it cannot
    // take is converted instead (below).
    const QHash<QString, QString> refused
            = {{"odd", "ffv1 video"}, {"dv", "dvvideo video"}, {"tenbit", "ffv1 video"}};
    for (int row = 0; row < m_inputs.size(); ++row) {
        const Input &input = m_inputs.at(row);
        const QString name = QLatin1String(input.name);
        // A row that never reported gives empty status and hint, which fail the checks below.
        const QString status = ends.value(row).first;
        const QString hint = ends.value(row).second;
        const QString context = name + QStringLiteral(": ") + status + QLatin1Char(' ') + hint;
        // Only a video copy into MP4 refuses these inputs; other copies and every conversion go on
        // to the checks below.
        if (copies && ext == QLatin1String(".mp4") && refused.contains(name)) {
            QCOMPARE(status, QStringLiteral("Failed"));
            QVERIFY2(hint.startsWith("MP4 cannot hold " + refused.value(name)), qPrintable(hint));
            continue;
        }
        const TMediaInfo source = ParseMediaInfo(m_reports.value(name));
        const bool picture = source.Picture() && !soundType;
        // Every input carries sound, so sound is expected unless the profile drops it with -an.
        const bool sound = !items.contains(QStringLiteral("-an"));
        if (!picture && !sound) {
            // Nothing of the input fits the type (a song into a GIF): a failure, not a file.
            QVERIFY2(status == QLatin1String("Failed"), qPrintable(context));
            continue;
        }
        // Every other row must have finished and left a file to probe.
        QVERIFY2(status == QLatin1String("Complete"), qPrintable(context));

        QByteArray report;
        const QString output = out.filePath(name + ext);
        // ffprobe is asked for JSON with only the fields read below; on failure its error text
        // becomes the message.
        QVERIFY2(
                runProgram(m_ffprobe,
                           {"-v", "error", "-show_entries",
                            "stream=codec_type,codec_name,width,height,sample_aspect_ratio,pix_fmt:"
                            "stream_tags=language:stream_disposition=attached_pic:"
                            "stream_side_data=rotation",
                            "-of", "json", output},
                           report),
                report.constData());
        const Probed probed {QJsonDocument::fromJson(report).object().value("streams").toArray()};

        // The picture: kept as the source shows it, with square pixels and even sides.
        const QList<QJsonObject> video = probed.of(QStringLiteral("video"));
        // Exactly one video stream when a picture is expected, none otherwise; covers do not
        // count.
        QVERIFY2(video.size() == (picture ? 1 : 0), qPrintable(context));
        if (picture && !copies) {
            const QJsonObject v = video.first();
            const int width = v.value("width").toInt();
            const int height = v.value("height").toInt();
            // Even sides, as 4:2:0 video needs; "odd" at 321x181 tests this.
            QVERIFY2(width % 2 == 0 && height % 2 == 0,
                     qPrintable(QStringLiteral("%1: %2x%3").arg(name).arg(width).arg(height)));
            const QString sar = v.value("sample_aspect_ratio").toString();
            // A DVD profile sets a fixed frame size, so the stored pixel aspect may differ from
            // 1:1 and only the shown frame is checked.
            if (dvd) {
                // A DVD frame is 4:3 or 16:9, the picture fitted into it.
                const double frame = shownAspect(v);
                QVERIFY2(qAbs(frame - 4.0 / 3) < 0.01 || qAbs(frame - 16.0 / 9) < 0.01,
                         qPrintable(name + QStringLiteral(": ") + QString::number(frame)));
            } else {
                QVERIFY2(sar.isEmpty() || sar == QLatin1String("1:1")
                                 || sar == QLatin1String("0:1"),
                         qPrintable(name + QStringLiteral(": SAR ") + sar));
                const TMediaStream &in = *source.Picture();
                // The source's shown aspect from its report: the anamorphic input gives 360/288 *
                // 64/45 = 1.778, the rotated one 320/180 inverted = 0.5625.
                double wanted = double(in.width) / in.height;
                if (in.sarNum > 0 && in.sarDen > 0)
                    wanted *= double(in.sarNum) / in.sarDen;
                if (in.rotation == 90 || in.rotation == 270)
                    wanted = 1 / wanted;
                // Within 1 %, or what rounding to even sides costs a small picture.
                const double tolerance = std::max(0.01, 2.0 / std::min(width, height));
                QVERIFY2(qAbs(shownAspect(v) / wanted - 1) <= tolerance,
                         qPrintable(QStringLiteral("%1: shown at %2, the source at %3")
                                            .arg(name)
                                            .arg(shownAspect(v))
                                            .arg(wanted)));
            }
            const QString codec = v.value("codec_name").toString();
            // These codecs are expected at 8-bit 4:2:0, so the 10-bit input must be brought down.
            if (QStringList({"h264", "hevc", "vp9"}).contains(codec))
                QCOMPARE(v.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
            // The dv input is interlaced, so its output must read as at least 80 % progressive.
            if (name == QLatin1String("dv"))
                QVERIFY2(progressiveShare(m_ffmpeg, output) >= 0.8, "combing left");
        }
        // A copied picture keeps its turn where the type holds one; elsewhere the note says so.
        if (picture && copies && source.Picture()->rotation != 0) {
            int turn = 0;
            // With no rotation side data the turn stays 0; if several entries carry one, the last
            // is kept.
            for (const QJsonValue &side : video.first().value("side_data_list").toArray())
                turn = qAbs(side.toObject().value("rotation").toInt()) % 360;
            if (ext == QLatin1String(".mp4"))
                QVERIFY2(turn == (360 - source.Picture()->rotation) % 360
                                 || turn == source.Picture()->rotation,
                         qPrintable(context + QStringLiteral(" turned %1").arg(turn)));
            else
                QVERIFY2(turn == 0 && hint.contains(QLatin1String("rotation was not kept")),
                         qPrintable(context));
        }

        // The sound: every track in its order with its language, where the type holds them.
        const QList<QJsonObject> audio = probed.of(QStringLiteral("audio"));
        // The two-track case: both tracks, in order, each with its language.
        if (name == QLatin1String("tracks") && sound && holdsSeveralTracks(ext)) {
            QCOMPARE(audio.size(), 2);
            QStringList languages;
            for (const QJsonObject &track : audio)
                languages << track.value("tags").toObject().value("language").toString();
            // QuickTime writes French with the code of its own list.
            const QString french = ext == QLatin1String(".mov") ? "fra" : "fre";
            // Worked: .mkv must give eng then fre, .mov eng then fra; .avi must say the languages
            // were dropped.
            if (storesLanguages(ext))
                QCOMPARE(languages, QStringList({"eng", french}));
            else
                QVERIFY2(hint.contains("languages were not kept"), qPrintable(context));
        } else {
            // Every other case: one track when sound is expected, none when -an drops it.
            QVERIFY2(audio.size() == (sound ? 1 : 0), qPrintable(context));
        }
        // The album's FLAC sound copied into MP4 is expected as AAC, with a hint that says so.
        if (copies && sound && ext == QLatin1String(".mp4") && name == QLatin1String("album")) {
            QCOMPARE(audio.first().value("codec_name").toString(), QStringLiteral("aac"));
            QVERIFY2(hint.contains("The flac sound was converted to AAC"), qPrintable(context));
        }
        // A type with one track must say that the second track was dropped; .gif is not checked
        // here.
        if (name == QLatin1String("tracks") && sound && !holdsSeveralTracks(ext) && ext != ".gif")
            QVERIFY2(hint.contains(QStringLiteral("1 audio track was not kept")),
                     qPrintable(context));

        // Subtitles kept where the type holds them; the tooltip says when it does not.
        const int subtitles = probed.of(QStringLiteral("subtitle")).size();
        if (name == QLatin1String("tracks")) {
            QVERIFY2(subtitles == (holdsSubtitles(ext) ? 2 : 0), qPrintable(context));
            // A DVD holds its own picture subtitles only.
            const QString why = ext == QLatin1String(".vob") ? QStringLiteral("text subtitles")
                                                             : QStringLiteral("them");
            if (!holdsSubtitles(ext))
                QVERIFY2(hint.contains(QStringLiteral("2 subtitle streams were not kept: %1 "
                                                      "cannot hold %2.")
                                               .arg(ext.mid(1).toUpper(), why)),
                         qPrintable(context));
        }

        // A cover stays a cover where the type carries one, and is never taken for video.
        const int covers = probed.of(QStringLiteral("cover")).size();
        // Only "song" and "album" have a cover; the count must be 1 for sound types that carry one
        // and 0 everywhere else.
        const bool hadCover = source.Cover() != nullptr;
        QVERIFY2(covers == (hadCover && carriesCover(ext) ? 1 : 0), qPrintable(context));
        if (hadCover && !carriesCover(ext))
            QVERIFY2(hint.contains(QStringLiteral("The cover picture was not kept")),
                     qPrintable(context));
    }
}

// Expands to the test's main with the core's own setup.
VANTREL_CORE_TEST_MAIN(TestInputKinds)
#include "tst_inputkinds.moc"
