#pragma once

#include "settings/preferences.h"

#include <QString>
#include <QStringList>

struct SettingsPlace;

// Everything Preferences.ini holds for the window and the command-line converter, read in one
// load and written in one save (the settings folder's file; see settings/settingsplace). The
// batch holds it while the program runs.
struct StoredPreferences
{
    // "Version" of "Main": the program folder's where the user's file lives elsewhere (it names
    // the version installed), else the user's; "3.0" where neither names one.
    QString version = QStringLiteral("3.0");
    GeneralPreferences general; // "Main"
    // "Default": the factory settings that "Load Default" brings back; never written.
    GeneralPreferences factory;
    // The preferred profile: its position in the profile list, all that older files hold, and
    // its name (see ReadPreferredProfile).
    int profilePosition = 0;
    QString profileName;
    UnreportedFailures unreported; // "Last Run"
    // False when the file was found but is not text (TNewInifile::HoldsText()): the value holds
    // the defaults, and no save ever writes that file.
    bool fileHoldsText = true;

    // The preferred profile's position in `names`: by name where the list holds it, else the
    // stored position, which may lie outside the list.
    int PreferredProfile(const QStringList &names) const;
};

// What a load may do to the file besides reading it.
enum class PreferencesAccess {
    ReadOnly, // the command-line converter: the file belongs to the window program
    // The window: a missing file is created, so that it exists after the first start; where the
    // folder may not be written that fails without a word, nothing being lost.
    CreateMissing,
};

// Loads the place's Preferences.ini. A missing file or one that is not text gives the defaults
// (the output folder the place's default); one that cannot be read gives them too, with
// `error` the message to tell (its reading, or the program folder's for the version).
StoredPreferences LoadPreferences(const SettingsPlace &place, PreferencesAccess access,
                                  QString *error = nullptr);

// The parts of the value a save writes, each where it stands in the file or, for new keys,
// under the section's header.
enum PreferencesPart {
    PreferredProfilePart = 0x1, // "Profile", "Profile Name"
    GeneralPart = 0x2, // the keys of WriteGeneralPreferences
    UnreportedPart = 0x4, // "Last Run"
};

// Writes those parts of `value` into the place's Preferences.ini, the preferred profile first.
// A file that is not text is left as it is, and so is one in which nothing changes. Returns the
// message of a file that could not be read, or whose changes could not be written; empty when
// nothing was lost.
QString SavePreferences(const SettingsPlace &place, const StoredPreferences &value, int parts);
