#include "settings/settingsplace.h"

#include "base/filenames.h"
#include "settings/appglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

SettingsPlace g_place;

const QString PreferencesName = QStringLiteral("Preferences.ini");

QString FolderIn(QStandardPaths::StandardLocation location, const QString &name)
{
    const QString base = QStandardPaths::writableLocation(location);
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
    place.defaultOutputFolder = FolderIn(QStandardPaths::MoviesLocation, QString());
    return place;
}

void UseSettingsPlace()
{
    g_place = SettingsPlaceFor(AppDir);
    if (!g_place.ownFolders)
        return;
    const QString preferences = g_place.settingsFolder + PreferencesName;
    if (!QFileInfo::exists(preferences)) {
        // The first start: the shipped preferences (the factory settings of "Default") become
        // the user's, and the default output folder is made ready for the first run.
        QDir().mkpath(g_place.settingsFolder);
        const QString shipped = g_place.programFolder + PreferencesName;
        // The copy keeps the shipped file's read-only permissions, which the user's may not.
        if (QFile::copy(shipped, preferences))
            QFile::setPermissions(preferences,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                          | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        QDir().mkpath(g_place.defaultOutputFolder);
    }
    QDir().mkpath(g_place.profileFolder);
}

SettingsPlace CurrentSettingsPlace()
{
    const QString folder = WithTrailingBackslash(AppDir);
    if (!AppDir.isEmpty() && g_place.programFolder == folder)
        return g_place;
    SettingsPlace own;
    own.programFolder = AppDir;
    own.settingsFolder = AppDir;
    own.profileFolder = AppDir + QStringLiteral("Profiles") + QDir::separator();
    own.defaultOutputFolder = AppDir;
    return own;
}

QString SettingsFolder()
{
    return CurrentSettingsPlace().settingsFolder;
}

QString DefaultOutputFolder()
{
    return CurrentSettingsPlace().defaultOutputFolder;
}

QString ProgramPreferencesPath()
{
    return AppDir + PreferencesName;
}
