/*
 * Maps a profile's display name to its files within one settings place, using the catalogue and
 * loader functions for paths and reading. The repository holds only the place, so each call looks
 * the files up afresh. ReadOriginal reads the shipped file but then sets the profile's path back
 * to the user's own file. CopyFile is a standalone file step that prepares the destination a later
 * save writes into.
 */
#include "profiles/profilerepository.h"

#include "base/filenames.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TProfileRepository::TProfileRepository(SettingsPlace place)
    : m_place(std::move(place))
{ }

QStringList TProfileRepository::Names() const
{
    QStringList names;
    // Each file name loses its extension to become a display name, in the order ProfileFileNames
    // gives them.
    for (const QString &file : ProfileFileNames(m_place))
        names << RemoveFileExt(file);
    return names;
}

QString TProfileRepository::PathOf(const QString &name) const
{
    return ProfilePath(m_place, name);
}

QString TProfileRepository::SavePathOf(const QString &name) const
{
    return ProfileSavePath(m_place, name);
}

QString TProfileRepository::Folder() const
{
    return ProfileFolder(m_place);
}

bool TProfileRepository::Read(const QString &name, TProfile &profile) const
{
    return ReadProfile(PathOf(name), profile);
}

bool TProfileRepository::HasOriginal(const QString &name) const
{
    // An empty path from OriginalProfilePath means the program shipped no file under that name.
    return !OriginalProfilePath(m_place, name).isEmpty();
}

bool TProfileRepository::ReadOriginal(const QString &name, TProfile &profile) const
{
    const QString original = OriginalProfilePath(m_place, name);
    if (original.isEmpty())
        return false;
    // Whatever the read does, the values stay the chosen profile's.
    try {
        // The path is reset both after a normal read and before rethrowing, so a caller that
        // catches the read's exception still holds a profile whose path is its own file.
        const bool read = ReadProfile(original, profile);
        profile.path = PathOf(name);
        return read;
    } catch (...) {
        profile.path = PathOf(name);
        throw;
    }
}

bool TProfileRepository::CopyFile(const QString &source, const QString &destination, QString &error)
{
    const QFileInfo from(source);
    if (!from.isFile())
        return false;
    const QFileInfo to(destination);
    // Copying a file onto itself would first remove it.
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return true;
    // The result of mkpath is not checked; a folder that cannot be made surfaces as the copy's
    // failure below.
    QDir().mkpath(to.absolutePath());
    // Without a copy there is nothing to save into: the store would only fail later.
    QFile target(destination);
    // QFile::copy fails when the destination already exists, so an old file there is removed
    // first.
    if (to.exists() && !target.remove()) {
        error = QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(destination, target.errorString());
        return false;
    }
    QFile file(source);
    if (!file.copy(destination)) {
        error = QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(destination, file.errorString());
        return false;
    }
    return true;
}
