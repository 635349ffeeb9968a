#include "conversion/encodercount.h"

#include "base/commandline.h"
#include "conversion/streamplan.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace {

// The value of the last of the switches given, as the encoder takes it.
QString lastValue(const QStringList &arguments, const QStringList &switches)
{
    QString value;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (switches.contains(arguments.at(i)))
            value = arguments.at(i + 1);
    }
    return value;
}

// The cores one threaded video encoder keeps busy at that picture size: its threads work on rows
// of the picture, so a small one leaves most of them idle.
int coresPerEncoder(qint64 framePixels)
{
    if (framePixels <= 0)
        return 4; // not known: as for a middling picture
    if (framePixels <= 640 * 480)
        return 2;
    if (framePixels <= 1280 * 720)
        return 4;
    if (framePixels <= 1920 * 1088)
        return 8;
    return 16;
}

} // namespace

MachineLoad CurrentMachineLoad()
{
    MachineLoad machine;
    machine.cores = std::max(1, QThread::idealThreadCount());
#ifdef Q_OS_UNIX
    double averages[1];
    if (::getloadavg(averages, 1) == 1)
        machine.load = averages[0];
#endif
    return machine;
}

int AutoEncoderCount(const MachineLoad &machine, const QString &profileArguments,
                     const QString &profileExt, qint64 framePixels)
{
    const int cores = std::max(1, machine.cores);
    if (cores == 1 || machine.load > cores)
        return 1;
    const QStringList arguments = SplitCommandLine(profileArguments);
    const QString video = lastValue(arguments, {"-c:v", "-vcodec", "-codec:v"});
    const bool noVideo = IsSoundOnlyType(profileExt) || arguments.contains(QStringLiteral("-vn"));
    if (!noVideo && video == QLatin1String("copy"))
        return 2;
    static const QStringList threaded
            = {"libx264", "libx265", "libvpx-vp9", "libaom-av1", "libsvtav1", "librav1e"};
    if (noVideo || !threaded.contains(video))
        return cores;
    return std::clamp(cores / coresPerEncoder(framePixels), 2, cores);
}
