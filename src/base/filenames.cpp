/*
 * Path and file-name helpers built on QDir and QFileInfo: they join, split, identify and list
 * files, and listings go through SortFileNames so repeated scans agree.
 */
#include "base/filenames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString WithTrailingBackslash(const QString &path)
{
    if (path.endsWith(QDir::separator()))
        return path;
    return path + QDir::separator();
}

QString ProgramFolderOf(const QString &programFile)
{
    const QFileInfo info(programFile);
    return WithTrailingBackslash(QDir::toNativeSeparators(info.absolutePath()));
}

QString ExtractFileName(const QString &path)
{
    int cut = path.lastIndexOf(QDir::separator());
    // With no separator or colon, cut stays -1 and mid(0) returns the whole path.
    cut = qMax(cut, path.lastIndexOf(QLatin1Char(':')));
#ifdef Q_OS_WIN
    cut = qMax(cut, path.lastIndexOf(QLatin1Char('/')));
#endif
    return path.mid(cut + 1);
}

QString FileIdentity(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that names nothing yet, so the cleaned absolute path
    // is used instead.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString RemoveFileExt(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? fileName.left(dot) : fileName;
}

void SortFileNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byName = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case are ordered by exact comparison, so "A.txt" and "a.txt" always
        // come in one order.
        return byName != 0 ? byName < 0 : a < b;
    });
}

QStringList FindFilesByExt(const QString &folder, const QString &extension)
{
    const QDir dir(WithTrailingBackslash(folder));
    if (!dir.exists())
        return {};
    const QString wanted = extension.toLower();
    QStringList names;
    const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // The extension keeps its dot: "Clip.AVI" gives ".avi", so `extension` must include the
        // dot to match. A name without a dot matches only an empty extension.
        const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
        if (ext == wanted)
            names << name;
    }
    SortFileNames(names);
    return names;
}
