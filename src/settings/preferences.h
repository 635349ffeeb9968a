#pragma once

#include <QString>
#include <QStringList>

class TNewInifile;
struct SettingsPlace;

// Where a run writes each task's output.
enum class OutputPlacement {
    OutputFolder, // all of them in the output folder
    BesideInput, // in the folder of each task's input
    OutputTree, // in the output folder, under the subfolders the input had in the folder added
};

// The "General" page's choices as Preferences.ini keeps them.
struct GeneralPreferences
{
    QString outputPath;
    int synMode = 0; // 0 "Auto", 1 "Force Mode", 2 "Progressive Mode"; kept, not used otherwise
    bool autoOpenDir = true;
    bool autoExit = false;
    bool autoTurnOff = false;
    bool overwrite = true; // false: an existing output file gets an indexed name
    // Encoders a run keeps going at once, 1 to MaxSimultaneousConversions(), or AutoSimultaneous.
    int simultaneous = 1;
    bool includeSubfolders = false; // a folder added brings the files of its subfolders too
    OutputPlacement placement = OutputPlacement::OutputFolder;
};

// "Simultaneous Conversions" chosen by the run as it starts, from the machine, the profile and
// the pictures (AutoEncoderCount); kept in the file as "Auto".
constexpr int AutoSimultaneous = 0;

// The most encoders a run may keep going at once: one for each processor core.
int MaxSimultaneousConversions();

// "Main" holds the user's preferences; "Default" the factory settings that "Load Default"
// brings back. The program never writes "Default".
enum class PreferenceSection { Main, Default };

QString PreferenceSectionName(PreferenceSection section);

// Preferences.ini in the settings folder: the program's folder, or the user's config folder for an
// installed program (settings/settingsplace).
QString PreferencesPath(const SettingsPlace &place);

// The version the program shows: "Version" of "Main" in the program folder's Preferences.ini
// (ProgramPreferencesPath), or `fallback` where that file holds no text or no version. Throws
// EIniFileError when the file cannot be read.
QString ReadProgramVersion(const SettingsPlace &place, const QString &fallback);

// What the user is told of a settings file that does not hold text (TNewInifile::HoldsText()):
// it is neither read nor ever written, so that nothing of it is lost.
QString SettingsNotTextMessage(const QString &path);

// Missing keys and values that do not convert give the defaults: `defaultOutputFolder` (the
// place's), "Auto", no exit, no power-off, overwrite, one conversion at a time (also for a number
// outside 1 to MaxSimultaneousConversions(); "Auto" in any letter case is AutoSimultaneous), a
// folder's own files only, every output in the output folder (also for a placement the program
// does not know). The open-folder tick defaults to on in "Main" (a first start) and to off in
// "Default" (a file without factory settings).
GeneralPreferences ReadGeneralPreferences(const TNewInifile &ini, PreferenceSection section,
                                          const QString &defaultOutputFolder);

// Writes "Output Path", "Syn Mode", "Auto Open Dir", "Auto Exit", "Auto Turn Off", "Overwrite",
// "Simultaneous Conversions", "Include Subfolders" and "Output Placement" (0 to 2, in the order of
// OutputPlacement) into "Main", in this order (the order decides where new keys land in the file).
void WriteGeneralPreferences(TNewInifile &ini, const GeneralPreferences &preferences);

// The main window's preferred profile as a position in `names`, its profile list: the profile
// that "Profile Name" names when the list holds it, else the position "Profile" (all that older
// files hold), which may lie outside the list. By name, a profile added or removed before it
// does not make another one the preferred.
int ReadPreferredProfile(const TNewInifile &ini, const QStringList &names);
// Writes "Profile", the position (-1 for none), as stored files expect, then "Profile Name",
// the profile's name (empty for none).
void WritePreferredProfile(TNewInifile &ini, int position, const QString &name);

// Failures of a run that ended by closing the program, not yet told.
struct UnreportedFailures
{
    int failed = 0; // 0: nothing to tell
    int count = 0; // the run's tasks
    QString report; // the report's path; empty when none could be written
};

// Kept in the section "Last Run" of the preferences; writing one whose `failed` is 0 clears it
// (and leaves a file that holds no note alone).
UnreportedFailures ReadUnreportedFailures(const TNewInifile &ini);
void WriteUnreportedFailures(TNewInifile &ini, const UnreportedFailures &failures);
