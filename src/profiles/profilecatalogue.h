#pragma once

#include <QString>
#include <QStringList>

struct SettingsPlace;

// The items of a "a,b,c," list: each item ends at a comma; text after the last comma is dropped.
QStringList SplitList(const QString &text);
// The folder where the user's profiles are saved: Profiles/ in the program folder, or in the
// user's data folder for an installed program (settings/settingsplace).
QString ProfileFolder(const SettingsPlace &place);
// Profiles/ in the program folder: the profiles the program ships (and, where the program folder
// keeps the settings, the user's too).
QString ShippedProfileFolder(const SettingsPlace &place);
// The file names of every profile the program offers, ordered as FindFilesByExt orders them:
// the program folder's and the user's, a user's copy standing in for the shipped profile of the
// same name.
QStringList ProfileFileNames(const SettingsPlace &place);
// The path of a profile by its display name, the user's copy first: display name + ".apf", or,
// when no such file exists, the listed file of that display name whose extension differs only
// in letter case.
QString ProfilePath(const SettingsPlace &place, const QString &displayName);
// Where saving a profile writes: the file of ProfilePath's name in ProfileFolder(place). For a
// shipped profile of an installed program, that is the user's copy, made from the shipped one when
// saved.
QString ProfileSavePath(const SettingsPlace &place, const QString &displayName);
// The shipped profiles' original content, kept read-only beside the program so that a shipped
// profile changed by mistake can be brought back.
QString OriginalProfileFolder(const SettingsPlace &place);
// The original of a shipped profile by its display name: the file of the same name in
// OriginalProfileFolder(); empty for a profile the program did not ship (the user's own).
QString OriginalProfilePath(const SettingsPlace &place, const QString &displayName);
