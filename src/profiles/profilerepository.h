#pragma once

#include "settings/settingsplace.h"

#include <QString>
#include <QStringList>

struct TProfile;

// The profiles of one program place, by display name: which there are, reading one, the file a
// save writes, a copy under a new name ("Save as") and the shipped original of one. The batch,
// the settings dialog and the command-line converter all reach profile files through it.
class TProfileRepository
{
public:
    explicit TProfileRepository(SettingsPlace place = SettingsPlace());

    // The display names, in the order the profile list shows them.
    QStringList Names() const;
    // The file a profile is read from, and the one saving it writes (ProfilePath and
    // ProfileSavePath).
    QString PathOf(const QString &name) const;
    QString SavePathOf(const QString &name) const;
    // Where the user's profiles are saved: the folder "Save as" starts in.
    QString Folder() const;

    // Reads the profile into `profile` (ReadProfile): false, with nothing read, when it does not
    // exist; throws EListError or EIniFileError as ReadProfile does, `profile` keeping what was
    // read.
    bool Read(const QString &name, TProfile &profile) const;
    // Whether the program shipped the profile, so that its original can be read back.
    bool HasOriginal(const QString &name) const;
    // Reads the shipped original's values into `profile`; its path stays the profile's own, so
    // that saving puts the values back where the profile lives. False for a profile of the
    // user's own. Throws as Read does.
    bool ReadOriginal(const QString &name, TProfile &profile) const;

    // Copies a profile file to `destination` (a folder on the way is made, a file there is
    // replaced; a file copied onto itself stays), the first step of "Save as": the values are
    // then saved into the copy. False, with `error` in the user's words, when it could not be
    // made; false without an error when `source` does not exist.
    static bool CopyFile(const QString &source, const QString &destination, QString &error);

private:
    SettingsPlace m_place;
};
