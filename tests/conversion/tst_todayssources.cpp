/*
 * Runs the whole program on real media: initTestCase makes three short clips with ffmpeg, and each
 * row of convert opens one of them from the command line, picks a shipped profile, runs the batch
 * with the real encoder, then reads the output back with ffprobe. The clips live in m_media for
 * the whole test case, so every row reads the same files. Each row builds its own program folder
 * and windows after resetting the fake platform. The data columns pair each source and profile
 * with the output file name, the codecs expected in it and the text the task list's size column
 * should show.
 */
#include "testclips.h"
#include "testmain.h"

#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "profiles/ui/profilepane.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "testprocess.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Files of today's kinds, taken in and converted by the program with the real encoder.
class TestTodaysSources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convert_data();
    void convert();

private:
    // Found on PATH in initTestCase; convert uses it to list the streams of each written file.
    QString m_ffprobe;
    // Holds the generated clips for every row of convert, so they are made only once.
    QTemporaryDir m_media;
};

void TestTodaysSources::initTestCase()
{
    const QString ffmpeg = systemFfmpeg();
    m_ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffmpeg.isEmpty() || m_ffprobe.isEmpty())
        QSKIP("needs ffmpeg and ffprobe");
    QVERIFY(m_media.isValid());
    // Two seconds at 160x120, which is the size the video rows expect the task list to show.
    const QStringList picture = {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25"};
    const QStringList sound = {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    // The names keep an upper-case extension and a space, and the rows expect both to carry into
    // the output name, as in "web clip.mp4".
    const struct
    {
        const char *name;
        QStringList arguments;
    } sources[] = {
            {"camera.MKV", picture + sound + QStringList {"-c:v", "libx264", "-c:a", "aac"}},
            {"web clip.webm",
             picture + sound + QStringList {"-c:v", "libvpx-vp9", "-c:a", "libopus"}},
            {"song.flac", sound + QStringList {"-c:a", "flac"}},
    };
    for (const auto &source : sources) {
        QString error;
        // On failure the message carries makeMedia's error text.
        QVERIFY2(makeMedia(m_media.filePath(QLatin1String(source.name)), source.arguments, &error),
                 qPrintable(error));
    }
}

void TestTodaysSources::convert_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("streams"); // codec names, as the probe lists them
    QTest::addColumn<QString>("size"); // what the list's "Size" column shows
    // The profile's name as ChooseWindowProfile is given it.
    const QString video = QStringLiteral("01 MP4 - H264 AAC");
    QTest::newRow("MKV, default profile")
            << "camera.MKV" << video << "camera.mp4" << QStringList({"h264", "aac"}) << "160x120";
    QTest::newRow("WebM, default profile") << "web clip.webm" << video << "web clip.mp4"
                                           << QStringList({"h264", "aac"}) << "160x120";
    // A video profile writes its container with the sound alone.
    QTest::newRow("FLAC, default profile")
            << "song.flac" << video << "song.mp4" << QStringList({"aac"}) << "Audio";
    QTest::newRow("FLAC, sound profile") << "song.flac"
                                         << "11 MP3 - Audio Only"
                                         << "song.mp3" << QStringList({"mp3"}) << "Audio";
    // The source has a picture, so the size column still shows "160x120", though the output keeps
    // only the flac sound.
    QTest::newRow("MKV, lossless sound profile")
            << "camera.MKV"
            << "17 FLAC - Lossless Audio"
            << "camera.flac" << QStringList({"flac"}) << "160x120";
}

void TestTodaysSources::convert()
{
    QFETCH(QString, source);
    QFETCH(QString, profile);
    QFETCH(QString, output);
    QFETCH(QStringList, streams);
    QFETCH(QString, size);
    // Clears what the fake platform recorded or queued in an earlier row.
    fakePlatform().reset();
    ProgramFolder folder;
    QVERIFY(folder.installRealEncoder());
    folder.installShippedProfiles();
    QTemporaryDir outputDir;
    QVERIFY(outputDir.isValid());
    // Native separators, as a file manager would pass the path.
    const QString input = QDir::toNativeSeparators(m_media.filePath(source));
    // Taken in from the command line, as a file manager's "Open with" passes it.
    TestWindows windows(StartupInfo {folder.programFile(), {input}});
    // Waits up to 60 s for intake to finish before the task list is counted.
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    MainForm->show();
    QCOMPARE(TheBatch().Tasks().Count(), 1);
    QVERIFY2(!TaskText(TheBatch().Tasks().At(0), tfDuration).isEmpty(), "the probe read a length");
    // The column shows the picture's size, or that there is sound only; its hint the probe's line.
    const QModelIndex sizeCell = WindowControl<TAdvListView>("ltvTask")->model()->index(0, 2);
    QCOMPARE(sizeCell.data(Qt::DisplayRole).toString(), size);
    QVERIFY2(sizeCell.data(Qt::ToolTipRole).toString().startsWith(QLatin1String("Stream #0:")),
             qPrintable(sizeCell.data(Qt::ToolTipRole).toString()));
    QVERIFY(ChooseWindowProfile(profile));
    WindowControl<QLineEdit>("edtOutputdir")->setText(QDir::toNativeSeparators(outputDir.path()));
    // The three after-run options are cleared so that the end of the run triggers none of them.
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);

    WindowPart<TRunPane>()->tbtnStartClick();
    // Real encoding gets up to two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 120000);

    QCOMPARE(TaskText(TheBatch().Tasks().At(0), tfStatus), QStringLiteral("Complete"));
    QByteArray report;
    // The output keeps the source's base name and takes the profile's extension, for example
    // "camera.MKV" to "camera.mp4".
    const QString written = outputDir.filePath(output);
    QVERIFY2(runProgram(
                     m_ffprobe,
                     {"-v", "error", "-show_entries", "stream=codec_name", "-of", "json", written},
                     report),
             report.constData());
    // Codec names are gathered in stream order, and QCOMPARE is order-sensitive, so "h264" must
    // come before "aac".
    QStringList found;
    for (const QJsonValue &stream :
         QJsonDocument::fromJson(report).object().value(QStringLiteral("streams")).toArray())
        found << stream.toObject().value(QStringLiteral("codec_name")).toString();
    QCOMPARE(found, streams);
}

VANTREL_TEST_MAIN(TestTodaysSources)
#include "tst_todayssources.moc"
