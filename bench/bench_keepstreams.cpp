// What changing only the container saves: a 60 s 1080p H.264 file in MKV made an MP4 by the
// shipped profile that keeps the streams, against the default MP4 profile that converts them,
// each with the command line the run builds (the profile at its defaults and the stream choices
// for the file), through the encoder process the run uses.
//
// Usage: bench_keepstreams [rounds, an even number, default 4]
#include "benchfigures.h"

#include "base/encoder.h"
#include "conversion/argumentbuilder.h"
#include "conversion/streamplan.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "tasks/mediainfo.h"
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

constexpr double FileSeconds = 60;

// The profile's arguments at its defaults, as the run builds them.
QString profileArguments(const QString &path, QString &ext)
{
    TProfile profile;
    if (!ReadProfile(path, profile))
        return QString();
    ext = profile.Ext();
    QString arguments;
    BuildProfileArguments(path, profile, arguments);
    return arguments;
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
    const QString input = QDir::toNativeSeparators(dir.filePath(QStringLiteral("camera.mkv")));
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(ffmpeg,
               {"-v", "error", "-f", "lavfi", "-i",
                QStringLiteral("testsrc2=duration=%1:size=1920x1080:rate=25").arg(FileSeconds),
                "-f", "lavfi", "-i",
                QStringLiteral("sine=frequency=440:duration=%1").arg(FileSeconds), "-c:v",
                "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", input});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "could not make the input: %s\n", make.readAll().constData());
        return 1;
    }
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(ffmpeg, {"-hide_banner", "-i", input});
    probe.waitForFinished(-1);
    const TMediaInfo info = ParseMediaInfo(QString::fromLocal8Bit(probe.readAll()));

    TTask task;
    task.inputFile = input;
    task.duration = task.clipDuration = task.fileEndTime = task.clipEndTime
            = SecondsToTimeCode(FileSeconds);
    task.fileStartTime = task.clipStartTime = SecondsToTimeCode(0);
    const QString profiles = QStringLiteral(VANTREL_SOURCE_DIR "/data/Profiles/");
    QString commandLines[2];
    const char *names[2] = {"19 MP4 - Keep Streams.apf", "01 MP4 - H264 AAC.apf"};
    for (int i = 0; i < 2; ++i) {
        QString ext;
        const QString arguments = profileArguments(profiles + QLatin1String(names[i]), ext);
        const TStreamPlan plan = PlanStreams(info, arguments, ext);
        if (!plan.refusal.isEmpty() || arguments.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", names[i], qPrintable(plan.refusal));
            return 1;
        }
        const QString output
                = QDir::toNativeSeparators(dir.filePath(QStringLiteral("out%1%2").arg(i).arg(ext)));
        commandLines[i] = BuildTaskCommandLine(task, arguments + plan.arguments, output);
        std::printf("%s:%s\n", names[i], qPrintable(commandLines[i]));
    }

    std::vector<double> keep;
    std::vector<double> convertAll;
    for (int round = 0; round < rounds; ++round) {
        // The two take turns going first, so a warming cache favours neither.
        const bool keepFirst = round % 2 == 0;
        const double first = convert(ffmpeg, commandLines[keepFirst ? 0 : 1]);
        const double second = convert(ffmpeg, commandLines[keepFirst ? 1 : 0]);
        if (first < 0 || second < 0) {
            std::fprintf(stderr, "a conversion failed\n");
            return 1;
        }
        keep.push_back(keepFirst ? first : second);
        convertAll.push_back(keepFirst ? second : first);
        std::printf("round %d: keeping the streams %.3f s, converting them %.3f s\n", round + 1,
                    keep.back(), convertAll.back());
        Bench::figure("keepstreams", "<= 0.05", "x", keep.back() / convertAll.back(),
                      QStringLiteral("60 s 1080p MKV to MP4: keeping the streams vs converting"));
    }
    std::printf("60 s 1080p H.264 MKV to MP4, median of %d rounds:\n", rounds);
    std::printf("  keeping the streams  %.3f s\n  converting them      %.3f s\n  ratio %.4f "
                "(goal <= 0.05)\n",
                median(keep), median(convertAll), median(keep) / median(convertAll));
    return 0;
}
