#pragma once

#include "../tools/fakeencodercontrol.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// vantrel-cli installed beside the fake encoder with one profile ("Test", MP4), its output
// folder, a folder of inputs and a data folder of its own (XDG_DATA_HOME while this lives): what
// the tests that run the converter as a process start from.
class CliFolders
{
public:
    CliFolders() = default;
    ~CliFolders() { qunsetenv("XDG_DATA_HOME"); }
    CliFolders(const CliFolders &) = delete;
    CliFolders &operator=(const CliFolders &) = delete;

    // Empty when the converter is ready to run, or why it is not.
    QString prepare()
    {
        if (!fake.isValid())
            return QStringLiteral("the fake encoder is built with the tests");
        if (!folder.installProgram(QStringLiteral("vantrel-cli")))
            return QStringLiteral("the converter is built");
        if (!folder.installEncoder(FakeEncoderControl::program()))
            return QStringLiteral("the fake encoder can be installed as the encoder");
        if (!media.isValid() || !output.isValid() || !data.isValid())
            return QStringLiteral("temporary folders can be made");
        folder.writeFile(QStringLiteral("Profiles/Test.apf"), "[Main]\r\nType=mp4\r\nPara=0\r\n");
        folder.writeFile(QStringLiteral("Preferences.ini"),
                         "[Main]\r\nOutput Path=" + QFile::encodeName(output.path())
                                 + "\r\nProfile=0\r\nOverwrite=1\r\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        return {};
    }

    QString cli() const { return folder.filePath(QStringLiteral("vantrel-cli")); }
    QStringList outputs() const { return QDir(output.path()).entryList(QDir::Files); }
    // A ten-second input with a picture, which the fake encoder's probe answers for itself.
    QString input(const QString &name) const
    {
        const QString path = media.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("FAKEMEDIA 10 video\n");
        return path;
    }

    FakeEncoderControl fake;
    ProgramFolder folder;
    QTemporaryDir media;
    QTemporaryDir output;
    QTemporaryDir data;
};
