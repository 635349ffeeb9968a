// What shapes the help's pictures of the windows: the windows' code and skin, the shipped
// profiles they list, and the program that takes the pictures. scripts/help-pictures.sh stores a
// manifest of these files beside the pictures; a test compares it with the sources, so a change
// of the windows without new pictures fails.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace WindowInputs {

// The manifest's name in the pictures' folder.
inline QString ManifestName()
{
    return QStringLiteral("windows.sha256");
}

// Folders whose every file counts, and single files, relative to the source folder.
inline QStringList Folders()
{
    return {QStringLiteral("src/app"),         QStringLiteral("src/preview"),
            QStringLiteral("src/tasks/ui"),    QStringLiteral("src/profiles/ui"),
            QStringLiteral("src/settings/ui"), QStringLiteral("src/conversion/ui"),
            QStringLiteral("src/platform"),    QStringLiteral("data/Profiles")};
}

inline QStringList Files()
{
    return {QStringLiteral("tests/xvfb/xvfb_windows.cpp")};
}

// The files, relative to `sourceDir`, in byte order of their paths.
inline QStringList List(const QString &sourceDir)
{
    const QDir root(sourceDir);
    QStringList files;
    for (const QString &folder : Folders()) {
        QDirIterator it(root.filePath(folder), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // An editor's backup beside a source is not part of the program.
            if (it.fileName().startsWith(QLatin1Char('.')) || path.endsWith(QLatin1Char('~')))
                continue;
            files << root.relativeFilePath(path);
        }
    }
    for (const QString &file : Files()) {
        if (QFile::exists(root.filePath(file)))
            files << file;
    }
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return files;
}

// One line per file, as sha256sum writes them: the hash, two blanks, the path. A checkout that
// turned line ends into CR LF hashes as the repository holds the file.
inline QByteArray Manifest(const QString &sourceDir)
{
    const QDir root(sourceDir);
    QByteArray manifest;
    for (const QString &file : List(sourceDir)) {
        QFile content(root.filePath(file));
        if (!content.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = content.readAll().replace("\r\n", "\n");
        manifest += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  "
                + file.toUtf8() + '\n';
    }
    return manifest;
}

} // namespace WindowInputs
