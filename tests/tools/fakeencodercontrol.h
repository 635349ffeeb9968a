#pragma once

#include "programfolder.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

// Drives the fake encoder (tests/tools/fakeencoder.cpp) from a test: sets the script it acts
// out and reads back the arguments of each run. One instance per test case is enough; it points
// the fake's environment variables at its own temporary folder while it lives.
class FakeEncoderControl
{
public:
    FakeEncoderControl()
    {
        qputenv("VANTREL_FAKE_LOG", QFile::encodeName(m_dir.filePath(QStringLiteral("runs.log"))));
        qputenv("VANTREL_FAKE_SCRIPT",
                QFile::encodeName(m_dir.filePath(QStringLiteral("script.txt"))));
        setScript(QString());
    }
    ~FakeEncoderControl()
    {
        qunsetenv("VANTREL_FAKE_LOG");
        qunsetenv("VANTREL_FAKE_SCRIPT");
    }
    FakeEncoderControl(const FakeEncoderControl &) = delete;
    FakeEncoderControl &operator=(const FakeEncoderControl &) = delete;

    static QString program() { return testTool(QStringLiteral("fakeencoder")); }
    bool isValid() const { return m_dir.isValid() && QFile::exists(program()); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    void setScript(const QString &script)
    {
        QFile file(filePath(QStringLiteral("script.txt")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(script.toUtf8());
    }

    // The arguments of every run since the last clearRuns(), oldest first.
    QList<QStringList> runs() const
    {
        QFile file(filePath(QStringLiteral("runs.log")));
        QList<QStringList> result;
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QStringList run;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line == "<<<end of run>>>") {
                result << run;
                run.clear();
            } else {
                run << QString::fromUtf8(line);
            }
        }
        return result;
    }
    // The runs that converted (begun with "-y"), leaving out the probes.
    QList<QStringList> conversions() const
    {
        QList<QStringList> result;
        for (const QStringList &run : runs()) {
            if (run.value(0) == QLatin1String("-y"))
                result << run;
        }
        return result;
    }
    void clearRuns()
    {
        QFile::remove(filePath(QStringLiteral("runs.log")));
        QFile::remove(filePath(QStringLiteral("runs.log.overlaps")));
    }
    // The most conversions (probes left out) that ran at once since the last clearRuns().
    int mostAtOnce() const
    {
        QFile file(filePath(QStringLiteral("runs.log.overlaps")));
        int most = 0;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                most = std::max(most, line.toInt());
        }
        return most;
    }

    // An encoder's report as a script: two lines of heading, then one progress line per time,
    // each a piece of its own (the pauses leave a reader on a busy machine time to take each
    // alone); `tail` comes before the output file (`seconds` long) is written, `end` after it.
    static QString reportScript(const QStringList &times, const QString &tail = {},
                                bool heading = true, const QString &end = {}, double seconds = 10)
    {
        QString script;
        if (heading) {
            script += QStringLiteral("print Input #0, avi, from '{input}':\\n\nsleep 100\n"
                                     "print   Stream #0:0: Video: h264\\n\nsleep 100\n");
        }
        for (const QString &time : times) {
            script += QStringLiteral("print frame=   10 fps=0.0 q=29.0 size=       1kB time=%1 "
                                     "bitrate= 1.0kbits/s speed=1x\\r\nsleep 60\n")
                              .arg(time);
        }
        return script + tail + QStringLiteral("write %1\n").arg(seconds) + end;
    }

private:
    QTemporaryDir m_dir;
};
