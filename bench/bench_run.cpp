// What the conversion run costs on top of the encoder: a batch converted through the run
// against the same command lines run straight, one after the other, the window thread's
// processor time during the run as a share of the encoders', and the longest stall of the
// window's event loop during a run.
//
// Usage: bench_run [number of clips, default 8] [seconds per clip, default 3]
//                  [rounds, an even number, default 4]
//                  [profile file among the shipped ones, default "01 MP4 - H264 AAC.apf"]
// A profile other than the default one tags its figures with its number ("11" for
// "11 MP3 - Audio Only.apf"), so the two runs stand side by side in the table.
#include "benchfigures.h"
#include "benchservices.h"

#include "app/application.h"
#include "base/commandline.h"
#include "conversion/argumentbuilder.h"
#include "conversion/batch.h"
#include "conversion/outputname.h"
#include "conversion/ui/runpane.h"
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

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

// Processor seconds of this thread, and of the waited-for child processes.
double threadCpu()
{
#ifdef Q_OS_UNIX
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
#else
    return 0;
#endif
}

double childrenCpu()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    return 0;
#endif
}

bool runStraight(const QString &program, const QString &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, SplitCommandLine(arguments), QIODevice::ReadOnly);
    if (!process.waitForFinished(-1))
        return false;
    process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Converts the list as a user does, with Start, and comes back when the run has said it is
// over. Whether Start returns at once or only after the run, the run ends with its message.
void startAndWait(TMainForm &main, Bench::Services &answers)
{
    const int before = answers.messageBoxes;
    QEventLoop loop;
    answers.onMessageBox = [&] { loop.quit(); };
    main.findChild<TRunPane *>()->tbtnStartClick();
    if (answers.messageBoxes == before)
        loop.exec();
    answers.onMessageBox = nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The run's end message is answered with OK.
    Bench::Services answers(Platform::IdOk);
    Platform::setServices(&answers);
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const int rounds = Bench::evenRounds(argc, argv, 3, 4);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || count < 1 || seconds < 1) {
        std::fprintf(stderr, "needs ffmpeg on the PATH and positive numbers\n");
        return 1;
    }

    QTemporaryDir programDir;
    QTemporaryDir mediaDir;
    QTemporaryDir outputDir;
    const QString encoder
            = QDir::toNativeSeparators(programDir.filePath(QStringLiteral("vezizi.dll")));
    QFile::link(ffmpeg, encoder);
    QDir(programDir.path()).mkdir(QStringLiteral("Profiles"));
    const QString defaultProfile = QStringLiteral("01 MP4 - H264 AAC.apf");
    const QString profile = argc > 4 ? QString::fromLocal8Bit(argv[4]) : defaultProfile;
    const QByteArray tag = profile == defaultProfile ? QByteArray()
                                                     : '.' + profile.section(' ', 0, 0).toLatin1();
    const auto id = [&tag](const char *name) { return QByteArray(name) + tag; };
    const QString profileName = profile.chopped(4);
    QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/data/Profiles/") + profile,
                programDir.filePath(QStringLiteral("Profiles/") + profile));

    const QString clip = mediaDir.filePath(QStringLiteral("clip.avi"));
    const QString duration = QString::number(seconds);
    if (!runStraight(ffmpeg,
                     QStringLiteral(" -v error -f lavfi -i testsrc=duration=%1:size=320x240:rate=25"
                                    " -f lavfi -i sine=frequency=440:duration=%1 -c:v mpeg4"
                                    " -c:a mp2 -shortest \"%2\"")
                             .arg(duration, clip))) {
        std::fprintf(stderr, "could not make the clip\n");
        return 1;
    }

    ProgramWindows windows(
            StartupInfo {programDir.filePath(QStringLiteral("vantrel")), QStringList()});
    TMainForm &main = windows.Main();
    main.show();
    main.ProfilePane().SetProfileIndex(0);
    main.ProfilePane().cmbProfileChange();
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
    // The files are probed as they come in; the list is read and Start taken only after.
    Bench::waitUntil([&main] { return !main.Batch().Intake().Busy(); });
    if (main.Batch().Tasks().Count() != count) {
        std::fprintf(stderr, "%d of %d clips were added\n", main.Batch().Tasks().Count(), count);
        return 1;
    }

    // The command lines the run gives the encoder, built as it builds them.
    const QString profileArguments = main.Batch().ProfileArguments();
    QStringList commandLines;
    QStringList outputs;
    for (int i = 0; i < count; ++i) {
        const TTask &task = main.Batch().Tasks().At(i);
        const QString output
                = OutputPathFor(QDir::toNativeSeparators(outputDir.path()) + QDir::separator(),
                                task, main.Batch().ProfileExt(), i, false);
        commandLines << BuildTaskCommandLine(task, profileArguments, output);
        outputs << output;
    }
    std::printf("%d clips of %d s, 320x240 MPEG-4 with MP2 sound, to \"%s\", %d rounds\n", count,
                seconds, qPrintable(profile), rounds);
    std::printf("first command line:%s\n", qPrintable(commandLines.first()));

    // The encoder loads its libraries once before anything is timed.
    runStraight(encoder, commandLines.first());

    int failures = 0;
    const auto countFailures = [&] {
        for (int i = 0; i < count; ++i) {
            if (TaskText(main.Batch().Tasks().At(i), tfStatus) != QLatin1String("Complete"))
                ++failures;
        }
    };
    const QString batch = QStringLiteral("%1 clips of %2 s").arg(count).arg(seconds);
    // Each way goes first in turn, so a drift of the machine's load weighs on both alike.
    for (int round = 0; round < rounds; ++round) {
        double runWall = 0;
        double straightWall = 0;
        double probeWall = 0;
        double guiCpu = 0;
        double encoderCpu = 0;
        for (int step = 0; step < 2; ++step) {
            QElapsedTimer timer;
            if ((round + step) % 2 == 0) {
                const double gui = threadCpu();
                const double children = childrenCpu();
                timer.start();
                startAndWait(main, answers);
                runWall = double(timer.nsecsElapsed()) / 1e9;
                guiCpu = threadCpu() - gui;
                encoderCpu = childrenCpu() - children;
                countFailures();
            } else {
                timer.start();
                for (const QString &arguments : std::as_const(commandLines)) {
                    if (!runStraight(encoder, arguments))
                        ++failures;
                }
                straightWall = double(timer.nsecsElapsed()) / 1e9;
                // The run probes each output it made; what that costs by itself shows how much
                // of the run's time beyond the conversions it explains.
                timer.start();
                for (const QString &output : std::as_const(outputs))
                    runStraight(encoder, QStringLiteral(" -i ") + QuoteArgument(output));
                probeWall = double(timer.nsecsElapsed()) / 1e9;
            }
        }
        std::printf("round %d: through the run %.3f s, straight %.3f s (and %.3f s probing the"
                    " outputs), window thread CPU %.3f s, encoders' CPU %.3f s\n",
                    round + 1, runWall, straightWall, probeWall, guiCpu, encoderCpu);
        Bench::figure(
                id("run.1ratio").constData(), "<= 1.05", "x", runWall / straightWall,
                QStringLiteral("batch through Start vs straight (%1, %2)").arg(batch, profileName));
        Bench::figure(id("run.1ratioprobed").constData(), "-", "x",
                      runWall / (straightWall + probeWall),
                      QStringLiteral("  the same vs straight with a probe of each output"));
        Bench::figure(id("run.2cpu").constData(), "< 1", "%", 100.0 * guiCpu / encoderCpu,
                      QStringLiteral("window thread CPU / encoders' CPU during the run (%1)")
                              .arg(profileName));
    }

    // The stalls are watched in runs of their own: the watching timer costs the window thread
    // a little processor time, which the rounds above leave out of its share.
    for (int round = 0; round < rounds; ++round) {
        Bench::StallWatch watch;
        watch.start();
        startAndWait(main, answers);
        const double stall = watch.stop();
        countFailures();
        std::printf("round %d: longest stall %.1f ms over %d timeouts\n", round + 1, stall,
                    watch.ticks());
        Bench::figure(
                id("run.3stall").constData(), "<= 50", "ms", stall,
                QStringLiteral("longest event-loop stall during a run (%1)").arg(profileName));
    }

    if (failures)
        std::printf("warning: %d conversions did not complete\n", failures);
    if (answers.unexpected)
        std::printf("warning: %d unexpected dialogs or messages: %s\n", answers.unexpected,
                    qPrintable(answers.messages.join(QLatin1String(" | "))));
    return failures || answers.unexpected ? 1 : 0;
}
