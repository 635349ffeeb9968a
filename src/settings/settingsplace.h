#pragma once

#include <QString>

// Where the user's settings live.
//
// A program folder the user may write (a build, a copied folder) keeps everything beside the
// program, as it always has. An installed one is shared by every user and replaced whole by the
// next version, so each user's settings live in the user's own folders: Preferences.ini in the
// config location, the profiles the user saved or edited in the data location. The profiles the
// program ships are always read from the program folder; a user's edited copy of one stands in
// for it.
//
// The place is the one value the core knows the program by: the window and the command-line
// converter each decide it once at start and hand it to their TBatch, which the rest asks.
struct SettingsPlace
{
    QString programFolder; // the program's own folder, ending in the separator
    QString settingsFolder; // where Preferences.ini lives
    QString profileFolder; // where the user's profiles are saved
    QString defaultOutputFolder; // "Output Path" when the preferences name none
    bool ownFolders = false; // the user's own folders, away from the program folder
    // The version the program shows: "Version" of "Main" in Preferences.ini (ReadProgramVersion).
    QString version = QStringLiteral("3.0");
};

// The file that marks a program folder as installed (laid out by the install step): settings go
// to the user's folders even where this user could write the program folder (the super-user).
QString InstalledMarkName();

// Whether a program folder keeps its users' settings elsewhere: it is marked installed, or this
// user may not write it.
bool IsSharedProgramFolder(const QString &programFolder);

// The place for a program folder, decided from the folder itself and the user's standard
// folders; nothing is created.
SettingsPlace SettingsPlaceFor(const QString &programFolder);

// For the user's own folders, creates them at the first start: Preferences.ini from the program
// folder's, the profile folder and the default output folder. What cannot be created is not
// reported here: nothing is lost yet, and a change that cannot be saved later is reported where
// it happens.
void PrepareSettingsPlace(const SettingsPlace &place);

// The program folder's Preferences.ini. Where the program folder keeps the settings it is the
// user's file; in an installed one, the shipped file, whose "Main"/"Version" names the version
// of the program installed, whatever the user's file was copied from.
QString ProgramPreferencesPath(const SettingsPlace &place);
