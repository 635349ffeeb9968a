#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away program folder: what the running program finds beside itself (the encoder as
// vezizi.dll, Profiles/, Preferences.ini), for tests that start a window against it.
class ProgramFolder
{
public:
    ProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const; // with a trailing separator, as the program keeps its folder
    QString programFile() const; // the program file the window believes it runs as
    QString filePath(const QString &relative) const;

    // A copy of the built program `name` (a copy, not a link: it finds its profiles and
    // preferences beside its own file), with links to the libraries it finds beside itself.
    bool installProgram(const QString &name);
    // vezizi.dll as a link to the system's ffmpeg, or to a program built with the tests.
    bool installRealEncoder();
    bool installEncoder(const QString &program);
    void writeFile(const QString &relative, const QByteArray &content);
    QByteArray readFile(const QString &relative) const;
    // The shipped profiles of data/Profiles, with their originals as the build installs them.
    void installShippedProfiles();

private:
    QTemporaryDir m_dir;
};

// A user's home of the test's own while it lives: HOME and the standard config and data folders
// point into a throw-away folder, so settings kept in the user's folders never touch the real
// ones. The previous values come back at its end.
class UserHome
{
public:
    UserHome();
    ~UserHome();
    UserHome(const UserHome &) = delete;
    UserHome &operator=(const UserHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString configFolder() const; // where the program keeps Preferences.ini, with a separator
    QString profileFolder() const; // where the program keeps the user's profiles, likewise
    QString videosFolder() const; // the user's videos folder, likewise

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_kept;
};

// The encoder's probe of a file, waited for (empty values when it gives no answer in time).
struct ProbeValues;
ProbeValues probeFile(const QString &encoder, const QString &path);

// Where the system's ffmpeg is, or empty.
QString systemFfmpeg();
// A helper program built with the tests (tests/tools), by name.
QString testTool(const QString &name);
// The source tree's root, for shipped data.
QString sourceDir();
