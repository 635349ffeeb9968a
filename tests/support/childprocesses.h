#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <ctime>

// The processes of `parent` that still run (Linux: children found by their parent's id in /proc).
inline QList<qint64> ChildProcesses(qint64 parent)
{
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so read after its ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toLongLong() == parent)
            children << entry.toLongLong();
    }
    return children;
}

// Processes this test started that still run.
inline int RunningChildren()
{
    return int(ChildProcesses(QCoreApplication::applicationPid()).size());
}

// Whether the process runs (a zombie waiting for its parent does not).
inline bool ProcessRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

// The process id the fake encoder's "child" command wrote into `path`, or 0 while there is none.
inline qint64 ProcessIdIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// The fields of /proc/<pid>/stat after the name: [0] is the state, [11] and [12] the user and
// system processor time in clock ticks. Empty when the process is gone.
inline QList<QByteArray> ProcessStatFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The process's state letter ('T' held by a stop signal, 'Z' a zombie), or 0 when it is gone.
inline char ProcessState(qint64 pid)
{
    const QList<QByteArray> fields = ProcessStatFields(pid);
    return fields.isEmpty() || fields.at(0).isEmpty() ? 0 : fields.at(0).at(0);
}

// The processor time the process has used, in clock ticks; -1 when it is gone.
inline qint64 ProcessCpuTicks(qint64 pid)
{
    const QList<QByteArray> fields = ProcessStatFields(pid);
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// Keeps this process busy for `ms` of its own processor time, so that a process the system
// would let run beside it has had its share by the end.
inline void BurnOwnProcessorTime(int ms)
{
    const auto ownMs = [] {
        timespec now {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const qint64 until = ownMs() + ms;
    while (ownMs() < until) { }
}
