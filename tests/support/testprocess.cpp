/*
 * Runs a child program to its end for a test and hands back its merged output.
 */
#include "testprocess.h"

#include <QProcess>

bool runProgram(const QString &program, const QStringList &arguments, QByteArray &output,
                int limitMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(limitMs);
    output = process.readAll();
    // A timeout, a crash or a nonzero exit code each counts as failure.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
