/*
 * Builds throw-away folders and tools for tests. ProgramFolder wraps a temporary directory laid
 * out as a program folder: its paths use native separators, files are written relative to it, the
 * built program is copied in, and its libraries and the encoder are linked. UserHome points HOME,
 * XDG_CONFIG_HOME and XDG_DATA_HOME into its own temporary directory, keeps the earlier values and
 * puts them back in its destructor. The free functions find their locations through the
 * environment variables VANTREL_BIN_DIR, VANTREL_TEST_BIN and VANTREL_SOURCE_DIR, or through the
 * system's PATH for ffmpeg.
 */
#include "programfolder.h"

#include "tasks/mediaprobe.h"

#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

ProgramFolder::ProgramFolder()
{
    // Profiles exists from the start, so it is there even before any profile is written.
    QDir(m_dir.path()).mkpath(QStringLiteral("Profiles"));
}

QString ProgramFolder::path() const
{
    // The trailing separator lets callers append a file name directly, so "/tmp/x" becomes
    // "/tmp/x/".
    return QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
}

QString ProgramFolder::programFile() const
{
    return path() + QStringLiteral("vantrel");
}

QString ProgramFolder::filePath(const QString &relative) const
{
    return QDir::toNativeSeparators(m_dir.filePath(relative));
}

bool ProgramFolder::installProgram(const QString &name)
{
    const QDir programs(QString::fromLocal8Bit(qgetenv("VANTREL_BIN_DIR")));
    const QString built = programs.filePath(name);
    const QString target = filePath(name);
    // The copy takes the built file's permissions so that it stays executable. This fails when the
    // built file is missing or a file of that name is already in the folder.
    if (!QFile::copy(built, target) || !QFile::setPermissions(target, QFile::permissions(built)))
        return false;
    // The libraries are linked rather than copied. A library already present is skipped, so a
    // second install does not fail on the link left by the first.
    for (const QString &library : programs.entryList({QStringLiteral("libvantrel*")}, QDir::Files)) {
        if (!QFile::exists(filePath(library))
            && !QFile::link(programs.filePath(library), filePath(library)))
            return false;
    }
    return true;
}

bool ProgramFolder::installRealEncoder()
{
    const QString ffmpeg = systemFfmpeg();
    return !ffmpeg.isEmpty() && installEncoder(ffmpeg);
}

bool ProgramFolder::installEncoder(const QString &program)
{
    const QString target = filePath(QStringLiteral("vezizi.dll"));
    // The earlier file is removed first because QFile::link does not replace an existing file.
    // This lets a test swap encoders by calling again.
    QFile::remove(target);
    return QFile::link(program, target);
}

void ProgramFolder::writeFile(const QString &relative, const QByteArray &content)
{
    const QString target = filePath(relative);
    // Parent folders are made first, so a path such as "Original Profiles/a.apf" works in a fresh
    // folder. When opening fails, nothing is written and nothing is reported.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray ProgramFolder::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
    // A missing or unreadable file gives an empty array, which looks the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProgramFolder::installShippedProfiles()
{
    const QDir shipped(sourceDir() + QStringLiteral("/data/Profiles"));
    QDir().mkpath(filePath(QStringLiteral("Original Profiles")));
    for (const QString &name : shipped.entryList({QStringLiteral("*.apf")}, QDir::Files)) {
        // QFile::copy does not overwrite, so a profile the test wrote earlier under the same name
        // is kept.
        QFile::copy(shipped.filePath(name), filePath(QStringLiteral("Profiles/") + name));
        QFile::copy(shipped.filePath(name), filePath(QStringLiteral("Original Profiles/") + name));
    }
}

UserHome::UserHome()
{
    const QString home = m_dir.path();
    const QList<QPair<const char *, QString>> variables
            = {{"HOME", home},
               {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
               {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")}};
    for (const auto &[name, value] : variables) {
        // An unset variable is kept as a null array, which the destructor takes as the sign to
        // unset it again rather than set it.
        m_kept.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        qputenv(name, value.toLocal8Bit());
    }
}

UserHome::~UserHome()
{
    for (const auto &[name, value] : std::as_const(m_kept)) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString UserHome::configFolder() const
{
    // This matches the XDG_CONFIG_HOME set in the constructor, plus "vantrel".
    return QDir::toNativeSeparators(m_dir.filePath(QStringLiteral(".config/vantrel")))
            + QDir::separator();
}

QString UserHome::profileFolder() const
{
    // This matches the XDG_DATA_HOME set in the constructor, plus "vantrel/Profiles".
    return QDir::toNativeSeparators(m_dir.filePath(QStringLiteral(".local/share/vantrel/Profiles")))
            + QDir::separator();
}

QString UserHome::videosFolder() const
{
    return QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("Videos"))) + QDir::separator();
}

QString systemFfmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString testTool(const QString &name)
{
    // When the variable is unset, the result is "/name".
    return QString::fromLocal8Bit(qgetenv("VANTREL_TEST_BIN")) + QLatin1Char('/') + name;
}

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("VANTREL_SOURCE_DIR"));
}

ProbeValues probeFile(const QString &encoder, const QString &path)
{
    TMediaProbe probe;
    QSignalSpy finished(&probe, &TMediaProbe::finished);
    probe.ProbeMedia(encoder, path, 30000);
    // The signal may already have fired during ProbeMedia, so the spy is checked before waiting.
    // Otherwise the wait lasts up to 60 seconds, and empty values come back if the signal does not
    // arrive.
    if (finished.isEmpty() && !finished.wait(60000))
        return {};
    // The first argument of the first emission holds the probe's result.
    return finished.constFirst().constFirst().value<ProbeValues>();
}
