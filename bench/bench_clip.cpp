// What a clip costs by where it lies in its file: a 5 s clip cut from the start and from the end
// of a generated 3-minute file, with the command line the run builds, through the encoder
// process the run uses. A start that seeks before the input makes both cost about the same.
//
// Usage: bench_clip [rounds, an even number, default 4]
#include "benchfigures.h"

#include "base/commandline.h"
#include "base/encoder.h"
#include "conversion/argumentbuilder.h"
#include "tasks/task.h"
#include "tasks/timecode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double FileSeconds = 180;
constexpr double ClipSeconds = 5;

TTask clipTask(const QString &input, double start)
{
    TTask task;
    task.inputFile = input;
    task.duration = task.fileEndTime = SecondsToTimeCode(FileSeconds);
    task.fileStartTime = SecondsToTimeCode(0);
    task.clipStartTime = SecondsToTimeCode(start);
    task.clipDuration = SecondsToTimeCode(ClipSeconds);
    task.clipEndTime = SecondsToTimeCode(start + ClipSeconds);
    return task;
}

// Seconds one conversion takes, reading the encoder's output as the run does; < 0 on failure.
double convert(const QString &encoder, const QString &commandLine)
{
    TEncoderProcess process;
    QElapsedTimer timer;
    timer.start();
    if (!process.Start(encoder, commandLine))
        return -1;
    QByteArray chunk;
    while (process.Read(chunk)) { }
    const double seconds = timer.nsecsElapsed() / 1e9;
    return process.Crashed() || process.ExitCode() != 0 ? -1 : seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = Bench::evenRounds(argc, argv, 1, 4);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "needs ffmpeg on the PATH\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString input = QDir::toNativeSeparators(dir.filePath(QStringLiteral("long.avi")));
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(ffmpeg,
               {"-v", "error", "-f", "lavfi", "-i",
                QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(FileSeconds), "-f",
                "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(FileSeconds),
                "-c:v", "mpeg4", "-c:a", "mp2", "-shortest", input});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "could not make the input: %s\n", make.readAll().constData());
        return 1;
    }

    const QString arguments = QStringLiteral(" -c:v libx264 -preset veryfast -c:a aac");
    const QString output = QDir::toNativeSeparators(dir.filePath(QStringLiteral("out.mp4")));
    const QString atStart = BuildTaskCommandLine(clipTask(input, 0), arguments, output);
    const QString atEnd
            = BuildTaskCommandLine(clipTask(input, FileSeconds - ClipSeconds), arguments, output);

    std::vector<double> start;
    std::vector<double> end;
    for (int round = 0; round < rounds; ++round) {
        // The two take turns going first, so a warming cache favours neither.
        const bool startFirst = round % 2 == 0;
        const double first = convert(ffmpeg, startFirst ? atStart : atEnd);
        const double second = convert(ffmpeg, startFirst ? atEnd : atStart);
        if (first < 0 || second < 0) {
            std::fprintf(stderr, "a conversion failed\n");
            return 1;
        }
        start.push_back(startFirst ? first : second);
        end.push_back(startFirst ? second : first);
        std::printf("round %d: clip at the start %.3f s, at the end %.3f s\n", round + 1,
                    start.back(), end.back());
        Bench::figure("clip", "<= 1.2", "x", end.back() / start.back(),
                      QStringLiteral("5 s clip at the end vs at the start of a 3-minute file"));
    }
    const double ratio = median(end) / median(start);
    std::printf("5 s clip of a 3-minute file, median of %d rounds:\n", rounds);
    std::printf("  at the start  %.3f s\n  at the end    %.3f s\n  ratio end/start %.3f "
                "(goal <= 1.2)\n",
                median(start), median(end), ratio);
    return 0;
}
