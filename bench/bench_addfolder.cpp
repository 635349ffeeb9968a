// What adding a folder costs per file against the encoder's probe run straight, one file after
// the other, and how long the window's event loop stalls meanwhile. The add probes several files
// at once (one per processor core), so it should take well under the straight time, and the
// window should never wait for a probe.
//
// Usage: bench_addfolder [files per round, default 200] [rounds, an even number, default 4]
#include "benchfigures.h"
#include "benchservices.h"

#include "app/application.h"
#include "conversion/batch.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/taskpane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return false;
    process.readAll();
    return true;
}

// Milliseconds per file of running `program` with `before` and the file as arguments, and of
// the slowest file in `longest`.
double perFile(const QString &program, const QStringList &before, const QStringList &files,
               double *longest = nullptr)
{
    QElapsedTimer total;
    total.start();
    for (const QString &file : files) {
        QElapsedTimer one;
        one.start();
        run(program, before + QStringList(file));
        if (longest)
            *longest = qMax(*longest, double(one.nsecsElapsed()) / 1e6);
    }
    return double(total.nsecsElapsed()) / 1e6 / files.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Adding a folder asks nothing; should it ask, the answer is No and the round is spoilt.
    Bench::Services noDialogs(Platform::IdNo);
    Platform::setServices(&noDialogs);
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const int rounds = Bench::evenRounds(argc, argv, 2, 4);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || count < 1) {
        std::fprintf(stderr, "needs ffmpeg on the PATH and a positive file count\n");
        return 1;
    }

    QTemporaryDir programDir;
    QTemporaryDir mediaDir;
    const QString encoder = programDir.filePath(QStringLiteral("vezizi.dll"));
    QDir(programDir.path()).mkdir(QStringLiteral("Profiles"));
    QFile::link(ffmpeg, encoder);

    const QString clip = mediaDir.filePath(QStringLiteral("clip.avi"));
    if (!run(ffmpeg,
             {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=25", "-c:v",
              "mpeg4", clip})) {
        std::fprintf(stderr, "could not make the clip\n");
        return 1;
    }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << QDir::toNativeSeparators(
                mediaDir.filePath(QStringLiteral("clip%1.avi").arg(i, 4, 10, QLatin1Char('0'))));
        QFile::copy(clip, files.constLast());
    }
    QFile::remove(clip);
    std::printf("a folder of %d copies of a 1-second 160x120 AVI, %d rounds, %d cores\n", count,
                rounds, QThread::idealThreadCount());

    ProgramWindows windows(
            StartupInfo {programDir.filePath(QStringLiteral("vantrel")), QStringList()});
    TMainForm &main = windows.Main();
    main.show();
    // The encoder loads its libraries once before anything is timed.
    perFile(encoder, {"-i"}, files.mid(0, 3));

    int failures = 0;
    // Each way goes first in turn, so a drift of the machine's load weighs on both alike.
    for (int round = 0; round < rounds; ++round) {
        main.Batch().Tasks().Clear();
        QApplication::processEvents();
        double addMs = 0;
        double straightMs = 0;
        double longestProbeMs = 0;
        double stallMs = 0;
        for (int step = 0; step < 2; ++step) {
            if ((round + step) % 2 == 0) {
                Bench::StallWatch watch;
                QElapsedTimer timer;
                watch.start();
                timer.start();
                main.findChild<TTaskPane *>()->AddFolder(mediaDir.path());
                Bench::waitUntil([&main] { return !main.Batch().Intake().Busy(); });
                addMs = double(timer.nsecsElapsed()) / 1e6 / count;
                stallMs = watch.stop();
            } else {
                straightMs = perFile(encoder, {"-i"}, files, &longestProbeMs);
            }
        }
        const int added = main.Batch().Tasks().Count();
        if (added != count)
            ++failures;
        std::printf("round %d: %d tasks added, %.2f ms per file; straight probe %.2f ms per file,"
                    " slowest %.1f ms; longest stall of the add %.1f ms\n",
                    round + 1, added, addMs, straightMs, longestProbeMs, stallMs);
        Bench::figure("add.1ratio", "<= 0.6", "x", addMs / straightMs,
                      QStringLiteral("folder add vs the probes run straight one by one (%1 files)")
                              .arg(count));
        Bench::figure("add.2stall", "<= 50", "ms", stallMs,
                      QStringLiteral("longest event-loop stall during a folder add"));
    }
    const QString length = count ? TaskText(main.Batch().Tasks().At(0), 0) : QString();
    const QString size = count ? TaskText(main.Batch().Tasks().At(0), 1) : QString();
    std::printf("first task: length \"%s\", size \"%s\"\n", qPrintable(length), qPrintable(size));
    const int asked = noDialogs.messageBoxes + noDialogs.unexpected;
    if (asked)
        std::printf("warning: %d dialogs were asked for and refused: %s\n", asked,
                    qPrintable(noDialogs.messages.join(QLatin1String(" | "))));
    if (failures)
        std::printf("warning: %d rounds did not add every file\n", failures);
    return failures || asked ? 1 : 0;
}
