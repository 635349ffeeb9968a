#include "testclips.h"

#include "programfolder.h"
#include "testprocess.h"

bool makeTestClip(const QString &path, const TestClip &clip, QString *error)
{
    const QString length = QString::number(clip.seconds);
    QStringList arguments = {QStringLiteral("-v"),
                             QStringLiteral("error"),
                             QStringLiteral("-y"),
                             QStringLiteral("-f"),
                             QStringLiteral("lavfi"),
                             QStringLiteral("-i"),
                             QStringLiteral("testsrc=duration=%1:size=%2:rate=%3")
                                     .arg(length, clip.size)
                                     .arg(clip.rate)};
    if (!clip.audioCodec.isEmpty()) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=duration=%1").arg(length);
    }
    arguments << clip.videoOptions;
    if (!clip.audioCodec.isEmpty())
        arguments << QStringLiteral("-c:a") << clip.audioCodec;
    if (clip.shortest)
        arguments << QStringLiteral("-shortest");
    arguments << path;
    QByteArray output;
    const bool made = runProgram(systemFfmpeg(), arguments, output);
    if (!made && error)
        *error = QString::fromLocal8Bit(output);
    return made;
}
