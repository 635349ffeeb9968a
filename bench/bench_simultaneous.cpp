// What running two encoders at once gains: the same batch converted through the run one at a
// time and two at once, for a sound-only profile, an MPEG-4 profile and the default H.264
// profile, the two ways taking turns to go first. Prints each profile's ratio (two at once /
// one at a time) with its spread over the rounds and its goal.
//
// Usage: bench_simultaneous [clips, default 8] [seconds per clip, default 4] [rounds, default 2]
#include "app/application.h"
#include "benchfigures.h"
#include "benchservices.h"
#include "conversion/batch.h"
#include "conversion/conversionrun.h"
#include "conversion/ui/runpane.h"
#include "platform/platform.h"
#include "profiles/ui/profilepane.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/taskpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Profile
{
    const char *name;
    double goal; // the most two at once may take, as a share of one at a time
    const char *id; // the figure's name in the benchmark table
    const char *goalText;
};

// Seconds for one batch with `simultaneous` encoders; failed conversions are counted.
double convert(TMainForm &main, int simultaneous, int &failures)
{
    main.SettingsDialog()->cmbSimultaneous->setCurrentIndex(simultaneous - 1);
    QElapsedTimer timer;
    timer.start();
    main.findChild<TRunPane *>()->tbtnStartClick();
    if (main.Batch().Running()) {
        QEventLoop loop;
        QObject::connect(&main.Batch(), &TBatch::runEnded, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        loop.exec();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (int row = 0; row < main.Batch().Tasks().Count(); ++row) {
        if (TaskText(main.Batch().Tasks().At(row), tfStatus) != QLatin1String("Complete"))
            ++failures;
    }
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The run's end message is answered with OK; anything else is counted as unexpected.
    Bench::Services answers(Platform::IdOk);
    Platform::setServices(&answers);
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 2;

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || count < 1 || seconds < 1 || rounds < 1) {
        std::fprintf(stderr, "needs ffmpeg on the PATH and positive numbers\n");
        return 1;
    }
    if (QThread::idealThreadCount() < 2) {
        std::fprintf(stderr, "needs two processor cores\n");
        return 1;
    }

    const Profile profiles[] = {{"11 MP3 - Audio Only", 0.6, "sim.mp3", "<= 0.6"},
                                {"10 3GP - Mobile Phone", 0.6, "sim.mpeg4", "<= 0.6"},
                                {"01 MP4 - H264 AAC", 1.05, "sim.h264", "<= 1.05"}};
    QTemporaryDir programDir;
    QTemporaryDir mediaDir;
    QTemporaryDir outputDir;
    QFile::link(ffmpeg, programDir.filePath(QStringLiteral("vezizi.dll")));
    QDir(programDir.path()).mkdir(QStringLiteral("Profiles"));
    for (const Profile &profile : profiles) {
        const QString file = QString::fromLatin1(profile.name) + QStringLiteral(".apf");
        QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/data/Profiles/") + file,
                    programDir.filePath(QStringLiteral("Profiles/") + file));
    }

    const QString clip = mediaDir.filePath(QStringLiteral("clip.avi"));
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(ffmpeg,
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(seconds),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                QStringLiteral("mp2"), QStringLiteral("-shortest"), clip});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "could not make the clip\n");
        return 1;
    }

    ProgramWindows windows(
            StartupInfo {programDir.filePath(QStringLiteral("vantrel")), QStringList()});
    TMainForm &main = windows.Main();
    main.show();
    main.OutputFolderBox().setText(QDir::toNativeSeparators(outputDir.path()));
    main.SettingsDialog()->chkOpenDir->setChecked(false);
    main.SettingsDialog()->chkExit->setChecked(false);
    main.SettingsDialog()->chkTurnoff->setChecked(false);
    main.SettingsDialog()->rdbOverWrite->setChecked(true);
    for (int i = 0; i < count; ++i) {
        const QString file = QDir::toNativeSeparators(
                mediaDir.filePath(QStringLiteral("clip%1.avi").arg(i, 2, 10, QLatin1Char('0'))));
        QFile::copy(clip, file);
        main.findChild<TTaskPane *>()->AddTask(file);
    }
    Bench::waitUntil([&main] { return !main.Batch().Intake().Busy(); });

    std::printf("%d clips of %d s, 320x240 MPEG-4 with MP2 sound, %d rounds, %d cores; the "
                "machine may be shared, so the figures carry its load\n",
                count, seconds, rounds, QThread::idealThreadCount());
    std::printf("%-24s %10s %10s %8s %17s %8s\n", "profile", "1 at once", "2 at once", "ratio",
                "spread", "goal");
    int failures = 0;
    bool allMet = true;
    for (const Profile &profile : profiles) {
        TProfilePane &pane = main.ProfilePane();
        pane.SetProfileIndex(pane.ProfileNames().indexOf(QString::fromLatin1(profile.name)));
        pane.cmbProfileChange();
        // The encoder loads its libraries once before anything is timed.
        convert(main, 1, failures);
        double one = 0;
        double two = 0;
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            // Each way goes first in turn, so a drift of the machine's load weighs on both alike.
            double times[2] = {0, 0};
            for (int step = 0; step < 2; ++step) {
                const int way = (round + step) % 2;
                times[way] = convert(main, way + 1, failures);
            }
            one += times[0];
            two += times[1];
            ratios.push_back(times[1] / times[0]);
            Bench::figure(profile.id, profile.goalText, "ratio", ratios.back(),
                          QStringLiteral("two at once vs one at a time, %1")
                                  .arg(QString::fromLatin1(profile.name)));
        }
        const double ratio = two / one;
        allMet = allMet && ratio <= profile.goal;
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%-24s %9.3fs %9.3fs %8.3f %8.3f..%-8.3f %s%.2f\n", profile.name, one / rounds,
                    two / rounds, ratio, *low, *high, "<= ", profile.goal);
    }
    std::printf("goals %s\n", allMet ? "met" : "NOT met");
    if (failures)
        std::printf("warning: %d conversions did not complete\n", failures);
    if (answers.unexpected)
        std::printf("warning: %d unexpected dialogs or messages\n", answers.unexpected);
    return failures || answers.unexpected ? 1 : 0;
}
