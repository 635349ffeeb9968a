/*
 * Loads and saves the whole Preferences.ini as one StoredPreferences, built on the per-key readers
 * and writers. A load fills the value from an empty TNewInifile so every field starts at its
 * default, then overlays the file's contents when it holds text. It may write the file back to
 * create a missing one, and takes the version from the program folder's file when the user's file
 * lives elsewhere. A save reopens the file, writes only the requested parts and writes it back,
 * skipping a file that is not text. Failures arrive as EIniFileError and are turned into message
 * strings.
 */
#include "settings/preferencesfile.h"

#include "base/newinifiles.h"
#include "settings/settingsplace.h"

#include <memory>

namespace {

// Overwrites every field the file covers; when the key is missing, the version keeps the value
// passed in.
void readFrom(const TNewInifile &ini, const SettingsPlace &place, StoredPreferences &value)
{
    value.version = ini.ReadString(PreferenceSectionName(PreferenceSection::Main),
                                   QStringLiteral("Version"), value.version);
    value.general = ReadGeneralPreferences(ini, PreferenceSection::Main, place.defaultOutputFolder);
    value.factory
            = ReadGeneralPreferences(ini, PreferenceSection::Default, place.defaultOutputFolder);
    // The position alone, as older files hold it; the name where there is one.
    value.profilePosition = ReadPreferredProfile(ini, QStringList());
    value.profileName = ini.ReadString(PreferenceSectionName(PreferenceSection::Main),
                                       QStringLiteral("Profile Name"), QString());
    value.unreported = ReadUnreportedFailures(ini);
}

} // namespace

int StoredPreferences::PreferredProfile(const QStringList &names) const
{
    // An empty stored name never matches, even when names holds an empty entry.
    const int named = profileName.isEmpty() ? -1 : names.indexOf(profileName);
    return named >= 0 ? named : profilePosition;
}

StoredPreferences LoadPreferences(const SettingsPlace &place, PreferencesAccess access,
                                  QString *error)
{
    StoredPreferences value;
    // What an empty file gives: every default.
    readFrom(TNewInifile(QString()), place, value);
    try {
        auto ini = std::make_unique<TNewInifile>(PreferencesPath(place));
        value.fileHoldsText = ini->HoldsText();
        if (value.fileHoldsText)
            readFrom(*ini, place, value);
        if (access == PreferencesAccess::CreateMissing)
            WriteBackAndFree(ini);
        // The paths are equal when the settings live in the program folder; the user's own version
        // then stands.
        if (PreferencesPath(place) != ProgramPreferencesPath(place))
            value.version = ReadProgramVersion(place, value.version);
    } catch (const EIniFileError &failure) {
        if (error)
            *error = failure.message();
    }
    return value;
}

QString SavePreferences(const SettingsPlace &place, const StoredPreferences &value, int parts)
{
    std::unique_ptr<TNewInifile> ini;
    try {
        ini = std::make_unique<TNewInifile>(PreferencesPath(place));
    } catch (const EIniFileError &failure) {
        return failure.message();
    }
    // Whatever it holds is the user's, and stays whole.
    if (!ini->HoldsText())
        return QString();
    if (parts & PreferredProfilePart)
        WritePreferredProfile(*ini, value.profilePosition, value.profileName);
    if (parts & GeneralPart)
        WriteGeneralPreferences(*ini, value.general);
    if (parts & UnreportedPart)
        WriteUnreportedFailures(*ini, value.unreported);
    try {
        // A write-back that changes no line loses nothing, whatever becomes of it.
        WriteBackAndFree(ini);
    } catch (const EIniFileError &failure) {
        return failure.message();
    }
    return QString();
}
