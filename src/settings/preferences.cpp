/*
 * Maps the keys of Preferences.ini to the general preferences, the preferred profile and the last
 * run's unreported failures, reading from and writing into a TNewInifile that the caller opens.
 * Every reader falls back to a fixed default for a missing key, so an empty file gives the same
 * values as a first start. The readers and writers share one constant per key name, so both sides
 * always address the same key.
 */
#include "settings/preferences.h"

#include "base/newinifiles.h"
#include "settings/settingsplace.h"

#include <QDir>
#include <QThread>

#include <algorithm>

namespace {

// Key names as they stand in the file; renaming one here changes both what is read and what is
// written.
const QString OutputPathKey = QStringLiteral("Output Path");
const QString SynModeKey = QStringLiteral("Syn Mode");
const QString AutoOpenDirKey = QStringLiteral("Auto Open Dir");
const QString AutoExitKey = QStringLiteral("Auto Exit");
const QString AutoTurnOffKey = QStringLiteral("Auto Turn Off");
const QString OverwriteKey = QStringLiteral("Overwrite");
const QString SimultaneousKey = QStringLiteral("Simultaneous Conversions");
// Written instead of a number for AutoSimultaneous, and matched in any letter case when read.
const QString AutoText = QStringLiteral("Auto");
const QString SubfoldersKey = QStringLiteral("Include Subfolders");
const QString PlacementKey = QStringLiteral("Output Placement");
const QString ProfileKey = QStringLiteral("Profile");
const QString ProfileNameKey = QStringLiteral("Profile Name");

// Kept apart from "Main", so the run-end note is read and cleared on its own.
const QString LastRunSection = QStringLiteral("Last Run");
// One key, "<failed> <count> <report's path>": a key is found by its name and "=" anywhere in a
// line, and a path may hold any text, another key's name with "=" too.
const QString UnreportedKey = QStringLiteral("Unreported Failures");

} // namespace

// Any section other than Main maps to "Default".
QString PreferenceSectionName(PreferenceSection section)
{
    return section == PreferenceSection::Main ? QStringLiteral("Main") : QStringLiteral("Default");
}

QString PreferencesPath(const SettingsPlace &place)
{
    // Nothing is inserted between folder and name, so settingsFolder must already end in the
    // separator, as SettingsPlaceFor builds it.
    return place.settingsFolder + QStringLiteral("Preferences.ini");
}

QString ReadProgramVersion(const SettingsPlace &place, const QString &fallback)
{
    // Reads the program folder's file, which in an installed layout is not the user's.
    const TNewInifile shipped(ProgramPreferencesPath(place));
    // A file that is not text is never read, so it yields the fallback as well.
    if (!shipped.HoldsText())
        return fallback;
    return shipped.ReadString(QStringLiteral("Main"), QStringLiteral("Version"), fallback);
}

QString SettingsNotTextMessage(const QString &path)
{
    return QStringLiteral("\"%1\" cannot be read as text (it is UTF-16, or holds bytes that are "
                          "not text). It is left as it is: the settings it holds are not used, "
                          "and changes made now are not saved in it.")
            .arg(QDir::toNativeSeparators(path));
}

GeneralPreferences ReadGeneralPreferences(const TNewInifile &ini, PreferenceSection section,
                                          const QString &defaultOutputFolder)
{
    const QString name = PreferenceSectionName(section);
    GeneralPreferences result;
    result.outputPath = ini.ReadString(name, OutputPathKey, defaultOutputFolder);
    result.synMode = ini.ReadInteger(name, SynModeKey, 0);
    // On in "Main" and off in "Default", so "Load Default" on a file without a "Default" section
    // unticks the box.
    result.autoOpenDir = ini.ReadBool(name, AutoOpenDirKey, section == PreferenceSection::Main);
    result.autoExit = ini.ReadBool(name, AutoExitKey, false);
    result.autoTurnOff = ini.ReadBool(name, AutoTurnOffKey, false);
    result.overwrite = ini.ReadBool(name, OverwriteKey, true);
    // A stored 0 is not AutoSimultaneous: it is out of range and becomes 1. With 8 cores, 12 also
    // gives 1, while 4 stays 4.
    const int simultaneous = ini.ReadInteger(name, SimultaneousKey, 1);
    result.simultaneous
            = simultaneous >= 1 && simultaneous <= MaxSimultaneousConversions() ? simultaneous : 1;
    // The same key is read again as text. When it holds "Auto" (surrounding spaces and letter case
    // ignored), this replaces whatever the integer read gave.
    if (ini.ReadString(name, SimultaneousKey, QString())
                .trimmed()
                .compare(AutoText, Qt::CaseInsensitive)
        == 0)
        result.simultaneous = AutoSimultaneous;
    result.includeSubfolders = ini.ReadBool(name, SubfoldersKey, false);
    // Values outside 0 to 2, such as -1 or 3, leave the struct's default, OutputFolder.
    const int placement = ini.ReadInteger(name, PlacementKey, 0);
    if (placement >= 0 && placement <= int(OutputPlacement::OutputTree))
        result.placement = OutputPlacement(placement);
    return result;
}

void WriteGeneralPreferences(TNewInifile &ini, const GeneralPreferences &preferences)
{
    // Only "Main" is written; "Default" is never touched here.
    const QString name = PreferenceSectionName(PreferenceSection::Main);
    ini.WriteString(name, OutputPathKey, preferences.outputPath);
    ini.WriteInteger(name, SynModeKey, preferences.synMode);
    ini.WriteBool(name, AutoOpenDirKey, preferences.autoOpenDir);
    ini.WriteBool(name, AutoExitKey, preferences.autoExit);
    ini.WriteBool(name, AutoTurnOffKey, preferences.autoTurnOff);
    ini.WriteBool(name, OverwriteKey, preferences.overwrite);
    // In words: an older program reads it as no number, and so converts one at a time.
    if (preferences.simultaneous == AutoSimultaneous)
        ini.WriteString(name, SimultaneousKey, AutoText);
    else
        ini.WriteInteger(name, SimultaneousKey, preferences.simultaneous);
    ini.WriteBool(name, SubfoldersKey, preferences.includeSubfolders);
    // Stored as the enum's number, so reordering OutputPlacement would change what existing files
    // mean.
    ini.WriteInteger(name, PlacementKey, int(preferences.placement));
}

int MaxSimultaneousConversions()
{
    // The floor keeps the maximum at 1 or more, whatever the reported thread count.
    return std::max(1, QThread::idealThreadCount());
}

int ReadPreferredProfile(const TNewInifile &ini, const QStringList &names)
{
    const QString section = PreferenceSectionName(PreferenceSection::Main);
    // With an empty list, as readFrom passes, this always misses and the stored position is used.
    const int named = names.indexOf(ini.ReadString(section, ProfileNameKey, QString()));
    if (named >= 0)
        return named;
    // Returned unchecked, so it may be -1 or beyond the end of names.
    return ini.ReadInteger(section, ProfileKey, 0);
}

void WritePreferredProfile(TNewInifile &ini, int position, const QString &name)
{
    const QString section = PreferenceSectionName(PreferenceSection::Main);
    ini.WriteInteger(section, ProfileKey, position);
    // With no preferred profile, the name is emptied, so a later read falls back to the position
    // instead of matching an old name.
    ini.WriteString(section, ProfileNameKey, position >= 0 ? name : QString());
}

UnreportedFailures ReadUnreportedFailures(const TNewInifile &ini)
{
    UnreportedFailures failures;
    const QString value = ini.ReadString(LastRunSection, UnreportedKey, QString());
    // Uses the first space-separated field; a missing or non-numeric field gives 0, which means no
    // note. Example: "2 5 report.txt" gives failed 2, count 5 and report "report.txt".
    const int failed = value.section(QLatin1Char(' '), 0, 0).toInt();
    if (failed <= 0)
        return failures;
    failures.failed = failed;
    // Count is never below failed: "3 1 x" reads count 3.
    failures.count = std::max(failed, value.section(QLatin1Char(' '), 1, 1).toInt());
    // Takes the third field to the end, so a report path containing spaces stays whole.
    failures.report = value.section(QLatin1Char(' '), 2);
    return failures;
}

void WriteUnreportedFailures(TNewInifile &ini, const UnreportedFailures &failures)
{
    const bool any = failures.failed > 0;
    // Only a file that holds a note has one to clear: an ordinary start leaves the file alone.
    if (!any && !ini.KeyExists(LastRunSection, UnreportedKey))
        return;
    // Clearing writes an empty value under the key, which reads back as failed 0.
    ini.WriteString(LastRunSection, UnreportedKey,
                    any ? QStringLiteral("%1 %2 %3")
                                    .arg(failures.failed)
                                    .arg(failures.count)
                                    .arg(failures.report)
                        : QString());
}
