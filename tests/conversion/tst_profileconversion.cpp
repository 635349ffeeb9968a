#include "coretestmain.h"
#include "testclips.h"

#include "base/commandline.h"
#include "base/filenames.h"
#include "conversion/argumentbuilder.h"
#include "conversion/streamplan.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "programfolder.h"
#include "tasks/mediainfo.h"
#include "testprocess.h"
#include "testtasks.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// The format name the probe reports for each output extension a shipped profile may have.
QString containerFormat(const QString &ext)
{
    static const QHash<QString, QString> formats = {{".mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                    {".mov", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                    {".m4a", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                    {".3gp", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                    {".mkv", "matroska,webm"},
                                                    {".webm", "matroska,webm"},
                                                    {".avi", "avi"},
                                                    {".wmv", "asf"},
                                                    {".vob", "mpeg"},
                                                    {".flv", "flv"},
                                                    {".mp3", "mp3"},
                                                    {".wav", "wav"},
                                                    {".gif", "gif"},
                                                    {".flac", "flac"}};
    return formats.value(ext.toLower());
}

// The types of an ISO media file's top-level boxes, in file order.
QStringList topLevelBoxes(const QString &path)
{
    QStringList boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 position = 0;
    while (position + 8 <= file.size() && file.seek(position)) {
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            break;
        quint64 size = qFromBigEndian<quint32>(head.constData());
        boxes << QString::fromLatin1(head.mid(4, 4));
        if (size == 1 && head.size() == 16)
            size = qFromBigEndian<quint64>(head.constData() + 8);
        if (size < 8)
            break;
        position += qint64(size);
    }
    return boxes;
}

} // namespace

// Every shipped profile, with the choices it shows at load, converts a real clip with the
// system's encoder into a file of the profile's type.
class TestProfileConversion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convert_data();
    void convert();

private:
    QString m_ffmpeg;
    QString m_ffprobe;
    ProgramFolder m_folder;
    QTemporaryDir m_media;
    QStringList m_profiles;
    QString m_clip;
    TMediaInfo m_clipInfo;
};

void TestProfileConversion::initTestCase()
{
    m_ffmpeg = systemFfmpeg();
    m_ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (m_ffmpeg.isEmpty() || m_ffprobe.isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    QVERIFY(m_folder.isValid() && m_media.isValid());
    // Copies: building the arguments rewrites the profile, as every reader of it does.
    m_folder.installShippedProfiles();
    m_profiles = QDir(m_folder.filePath(QStringLiteral("Profiles")))
                         .entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name);
    QVERIFY2(!m_profiles.isEmpty(), "no shipped profiles found");

    m_clip = QDir::toNativeSeparators(m_media.filePath(QStringLiteral("source clip.mkv")));
    QString error;
    // RGB pictures, as a screen recorder or an editor's lossless export gives them: left to
    // itself, the H.264 and H.265 encoders would keep every colour sample (4:4:4), which many
    // players and phones refuse.
    QVERIFY2(makeMedia(m_clip,
                       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f",
                        "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:v",
                        "ffv1", "-pix_fmt", "bgr0", "-c:a", "pcm_s16le"},
                       &error),
             qPrintable(error));
    QByteArray output;
    runProgram(m_ffmpeg, {"-hide_banner", "-i", m_clip}, output);
    m_clipInfo = ParseMediaInfo(QString::fromLocal8Bit(output));
    QVERIFY(m_clipInfo.Picture());
}

void TestProfileConversion::convert_data()
{
    QTest::addColumn<QString>("profileName");
    for (const QString &name : std::as_const(m_profiles))
        QTest::newRow(qPrintable(name)) << name;
}

void TestProfileConversion::convert()
{
    QFETCH(QString, profileName);
    const QString path = m_folder.filePath(QStringLiteral("Profiles/") + profileName);

    TProfile profile;
    QVERIFY(ReadProfile(path, profile));
    const QString profileExt = profile.Ext();
    QString arguments;
    BuildProfileArguments(path, profile, arguments);
    QVERIFY(!arguments.isEmpty());

    const TTask task = clipTask(m_clip, 2, 0, 1);
    const QString output
            = QDir::toNativeSeparators(m_media.filePath(RemoveFileExt(profileName) + profileExt));
    // The stream choices the run adds for this input. Only a copying profile may refuse it
    // (FFV1 and PCM cannot go into MP4 as they are); the run then converts nothing.
    const TStreamPlan plan = PlanStreams(m_clipInfo, arguments, profileExt);
    if (!plan.refusal.isEmpty()) {
        QVERIFY2(arguments.contains(QLatin1String("-c:v copy")), qPrintable(plan.refusal));
        return;
    }
    const QString commandLine = BuildTaskCommandLine(task, arguments + plan.arguments, output);
    QByteArray report;
    QVERIFY2(runProgram(m_ffmpeg, SplitCommandLine(commandLine), report),
             qPrintable(commandLine + QLatin1Char('\n') + QString::fromUtf8(report.right(1500))));

    QVERIFY2(runProgram(m_ffprobe,
                        {"-v", "error", "-show_entries",
                         "format=format_name,duration:stream=codec_type,codec_name,pix_fmt,"
                         "codec_tag_string",
                         "-of", "json", output},
                        report),
             report.constData());
    const QJsonObject probe = QJsonDocument::fromJson(report).object();
    const QJsonObject format = probe.value(QStringLiteral("format")).toObject();
    const QString expectedFormat = containerFormat(profileExt);
    QVERIFY2(!expectedFormat.isEmpty(), qPrintable("no container known for " + profileExt));
    QCOMPARE(format.value(QStringLiteral("format_name")).toString(), expectedFormat);

    QStringList streamTypes;
    for (const QJsonValue &value : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        streamTypes << stream.value(QStringLiteral("codec_type")).toString();
        const QString codec = stream.value(QStringLiteral("codec_name")).toString();
        // Players and phones take H.264 and H.265 only with 4:2:0 colour.
        if (codec == QLatin1String("h264") || codec == QLatin1String("hevc"))
            QCOMPARE(stream.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
        // One large maker's players open H.265 in MP4 and MOV only under the "hvc1" tag.
        if (codec == QLatin1String("hevc")
            && format.value(QStringLiteral("format_name"))
                       .toString()
                       .startsWith(QLatin1String("mov")))
            QCOMPARE(stream.value(QStringLiteral("codec_tag_string")).toString(),
                     QStringLiteral("hvc1"));
    }
    const QStringList items = SplitCommandLine(arguments);
    QCOMPARE(streamTypes.contains(QStringLiteral("video")),
             !items.contains(QStringLiteral("-vn")) && !IsSoundOnlyType(profileExt));
    QCOMPARE(streamTypes.contains(QStringLiteral("audio")), !items.contains(QStringLiteral("-an")));

    // MP4 and MOV files start playing before they are fully downloaded only with their index
    // in front of the media data.
    if (QStringList({".mp4", ".mov", ".m4a"}).contains(profileExt)) {
        const QStringList boxes = topLevelBoxes(output);
        QVERIFY2(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat"))
                         && boxes.indexOf(QStringLiteral("moov"))
                                 < boxes.indexOf(QStringLiteral("mdat")),
                 qPrintable(boxes.join(QLatin1Char(' '))));
    }

    bool ok = false;
    const double duration = format.value(QStringLiteral("duration")).toString().toDouble(&ok);
    QVERIFY2(ok && qAbs(duration - 1.0) <= 0.25, qPrintable(QString::number(duration)));
}

VANTREL_CORE_TEST_MAIN(TestProfileConversion)
#include "tst_profileconversion.moc"
