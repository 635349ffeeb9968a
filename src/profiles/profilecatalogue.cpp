#include "profiles/profilecatalogue.h"

#include "base/filenames.h"
#include "settings/appglobals.h"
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

QString ProfileFolder()
{
    return CurrentSettingsPlace().profileFolder;
}

QString ShippedProfileFolder()
{
    return AppDir + QStringLiteral("Profiles") + QDir::separator();
}

QStringList ProfileFileNames()
{
    QStringList names = FindFilesByExt(ShippedProfileFolder(), QStringLiteral(".apf"));
    if (ProfileFolder() == ShippedProfileFolder())
        return names;
    // The user's copy of a shipped profile stands in for it under the same name.
    bool added = false;
    for (const QString &name : FindFilesByExt(ProfileFolder(), QStringLiteral(".apf"))) {
        if (!names.contains(name)) {
            names << name;
            added = true;
        }
    }
    if (added)
        SortFileNames(names);
    return names;
}

QString ProfilePath(const QString &displayName)
{
    QString path = ProfileFileIn(ProfileFolder(), displayName);
    if (path.isEmpty() && ProfileFolder() != ShippedProfileFolder())
        path = ProfileFileIn(ShippedProfileFolder(), displayName);
    return path.isEmpty() ? ProfileFolder() + displayName + QStringLiteral(".apf") : path;
}

QString ProfileSavePath(const QString &displayName)
{
    return ProfileFolder() + QFileInfo(ProfilePath(displayName)).fileName();
}

QString OriginalProfileFolder()
{
    return AppDir + QStringLiteral("Original Profiles") + QDir::separator();
}

QString OriginalProfilePath(const QString &displayName)
{
    if (displayName.isEmpty())
        return {};
    const QString original
            = OriginalProfileFolder() + QFileInfo(ProfilePath(displayName)).fileName();
    return QFileInfo(original).isFile() ? original : QString();
}
