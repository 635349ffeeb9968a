/*
 * Makes test media with the system's ffmpeg. makeTestClip turns a TestClip into lavfi inputs and
 * codec options. makeMedia adds the quiet and overwrite flags and places the output path last.
 */
#include "testclips.h"

#include "programfolder.h"
#include "testprocess.h"

bool makeMedia(const QString &path, const QStringList &arguments, QString *error)
{
    QByteArray output;
    // "-v error" limits the output to errors, so what comes back in error is only the encoder's
    // complaint. "-y" replaces an existing file.
    const bool made = runProgram(
            systemFfmpeg(),
            QStringList {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                    + arguments + QStringList {path},
            output);
    if (!made && error)
        *error = QString::fromLocal8Bit(output);
    return made;
}

bool makeTestClip(const QString &path, const TestClip &clip, QString *error)
{
    const QString length = QString::number(clip.seconds);
    // The default clip gives "testsrc=duration=1:size=160x120:rate=25". The two-argument arg fills
    // %1 and %2, then the last one fills %3.
    QStringList arguments = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=duration=%1:size=%2:rate=%3")
                                     .arg(length, clip.size)
                                     .arg(clip.rate)};
    if (!clip.audioCodec.isEmpty()) {
        // A tone of the same length is added as a second input only when a sound codec is named.
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=duration=%1").arg(length);
    }
    // The video options come after both inputs, so they apply to the output.
    arguments << clip.videoOptions;
    if (!clip.audioCodec.isEmpty())
        arguments << QStringLiteral("-c:a") << clip.audioCodec;
    if (clip.shortest)
        arguments << QStringLiteral("-shortest");
    return makeMedia(path, arguments, error);
}
