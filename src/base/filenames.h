#pragma once

#include <QString>
#include <QStringList>

// File and name helpers every subsystem shares. They know nothing of the program: no settings,
// no profiles, no tasks.

// The path with the platform's directory separator appended unless it already ends in one.
QString WithTrailingBackslash(const QString &path);
// The folder of a program file, ending in the separator: the form the program keeps its own
// folder in.
QString ProgramFolderOf(const QString &programFile);
// The part of a path after its last separator (or drive colon).
QString ExtractFileName(const QString &path);
// What tells one file from another whatever its spelling: the path made absolute with "." and
// ".." and symbolic links resolved; for a path that names nothing yet, its cleaned absolute form.
QString FileIdentity(const QString &path);
// Everything before the last "."; a name without "." whole.
QString RemoveFileExt(const QString &fileName);
// File names (no folder) of the files in `folder` whose extension equals `extension` in any
// letter case; hidden files included, folders never. Listed as SortFileNames lists them.
QStringList FindFilesByExt(const QString &folder, const QString &extension);
// Orders file names by name, letter case ignored, so positions in a list stay the same from one
// start to the next.
void SortFileNames(QStringList &names);
