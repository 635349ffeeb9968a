#include "profiles/profilecatalogue.h"

#include "base/filenames.h"
#include "settings/settingsplace.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file of a display name in one folder: display name + ".apf", or the listed file of that
// display name whose extension differs only in letter case; empty when the folder has none.
QString ProfileFileIn(const QString &folder, const QString &displayName)
{
    const QString path = folder + displayName + QStringLiteral(".apf");
    if (QFileInfo(path).isFile())
        return path;
    // Where letter case matters to the file system, "A.APF" is listed as "A" and must still
    // open as itself.
    for (const QString &name : FindFilesByExt(folder, QStringLiteral(".apf"))) {
        if (RemoveFileExt(name) == displayName)
            return folder + name;
    }
    return {};
}

} // namespace

QStringList SplitList(const QString &text)
{
    QStringList items;
    int start = 0;
    for (int comma = text.indexOf(QLatin1Char(',')); comma >= 0;
         comma = text.indexOf(QLatin1Char(','), start)) {
        items << text.mid(start, comma - start);
        start = comma + 1;
    }
    return items;
}

QString ProfileFolder(const SettingsPlace &place)
{
    return place.profileFolder;
}

QString ShippedProfileFolder(const SettingsPlace &place)
{
    return place.programFolder + QStringLiteral("Profiles") + QDir::separator();
}

QStringList ProfileFileNames(const SettingsPlace &place)
{
    QStringList names = FindFilesByExt(ShippedProfileFolder(place), QStringLiteral(".apf"));
    if (ProfileFolder(place) == ShippedProfileFolder(place))
        return names;
    // The user's copy of a shipped profile stands in for it under the same name.
    bool added = false;
    for (const QString &name : FindFilesByExt(ProfileFolder(place), QStringLiteral(".apf"))) {
        if (!names.contains(name)) {
            names << name;
            added = true;
        }
    }
    if (added)
        SortFileNames(names);
    return names;
}

QString ProfilePath(const SettingsPlace &place, const QString &displayName)
{
    QString path = ProfileFileIn(ProfileFolder(place), displayName);
    if (path.isEmpty() && ProfileFolder(place) != ShippedProfileFolder(place))
        path = ProfileFileIn(ShippedProfileFolder(place), displayName);
    return path.isEmpty() ? ProfileFolder(place) + displayName + QStringLiteral(".apf") : path;
}

QString ProfileSavePath(const SettingsPlace &place, const QString &displayName)
{
    return ProfileFolder(place) + QFileInfo(ProfilePath(place, displayName)).fileName();
}

QString OriginalProfileFolder(const SettingsPlace &place)
{
    return place.programFolder + QStringLiteral("Original Profiles") + QDir::separator();
}

QString OriginalProfilePath(const SettingsPlace &place, const QString &displayName)
{
    if (displayName.isEmpty())
        return {};
    const QString original
            = OriginalProfileFolder(place) + QFileInfo(ProfilePath(place, displayName)).fileName();
    return QFileInfo(original).isFile() ? original : QString();
}
