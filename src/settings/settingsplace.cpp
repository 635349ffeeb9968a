/*
 * Decides where settings, profiles and the default output go for a program folder, and creates the
 * user's folders at the first start. SettingsPlaceFor keeps everything in a writable, unmarked
 * program folder. Otherwise it takes folders from QStandardPaths under "vantrel", with output in
 * the movies location. PrepareSettingsPlace acts only on a place whose ownFolders is set, seeding
 * the user's Preferences.ini from the program folder's.
 */
#include "settings/settingsplace.h"

#include "base/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString PreferencesName = QStringLiteral("Preferences.ini");

QString FolderIn(QStandardPaths::StandardLocation location, const QString &name)
{
    const QString base = QStandardPaths::writableLocation(location);
    // An empty name gives the location itself, as for the default output folder.
    return WithTrailingBackslash(
            QDir::toNativeSeparators(name.isEmpty() ? base : QDir(base).filePath(name)));
}

} // namespace

QString InstalledMarkName()
{
    return QStringLiteral("installed-settings-in-home");
}

bool IsSharedProgramFolder(const QString &programFolder)
{
    if (QFileInfo::exists(WithTrailingBackslash(programFolder) + InstalledMarkName()))
        return true;
    // Checks whether this user may write the folder itself.
    return !QFileInfo(programFolder).isWritable();
}

SettingsPlace SettingsPlaceFor(const QString &programFolder)
{
    SettingsPlace place;
    place.programFolder = WithTrailingBackslash(programFolder);
    place.ownFolders = IsSharedProgramFolder(programFolder);
    if (!place.ownFolders) {
        place.settingsFolder = place.programFolder;
        place.profileFolder = place.programFolder + QStringLiteral("Profiles") + QDir::separator();
        place.defaultOutputFolder = place.programFolder;
        return place;
    }
    const QString name = QStringLiteral("vantrel");
    place.settingsFolder = FolderIn(QStandardPaths::GenericConfigLocation, name);
    place.profileFolder = FolderIn(QStandardPaths::GenericDataLocation, name)
            + QStringLiteral("Profiles") + QDir::separator();
    // Uses the movies location with no subfolder, so output goes straight into it.
    place.defaultOutputFolder = FolderIn(QStandardPaths::MoviesLocation, QString());
    return place;
}

void PrepareSettingsPlace(const SettingsPlace &place)
{
    if (!place.ownFolders)
        return;
    const QString preferences = place.settingsFolder + PreferencesName;
    // Only a missing file counts as a first start; an existing file is never replaced.
    if (!QFileInfo::exists(preferences)) {
        // The first start: the shipped preferences (the factory settings of "Default") become
        // the user's, and the default output folder is made ready for the first run.
        QDir().mkpath(place.settingsFolder);
        const QString shipped = place.programFolder + PreferencesName;
        // The copy keeps the shipped file's read-only permissions, which the user's may not.
        if (QFile::copy(shipped, preferences))
            QFile::setPermissions(preferences,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                          | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        QDir().mkpath(place.defaultOutputFolder);
    }
    // Runs on every start, so a deleted profile folder is made again.
    QDir().mkpath(place.profileFolder);
}

QString ProgramPreferencesPath(const SettingsPlace &place)
{
    return place.programFolder + PreferencesName;
}
