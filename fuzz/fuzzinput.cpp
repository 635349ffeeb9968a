/*
 * Scratch files for the harnesses: paths inside one temporary folder made on first use, files
 * written and read whole, and a failed open aborts as a broken property.
 */
#include "fuzzinput.h"

#include <QFile>
#include <QTemporaryDir>

QString scratchFile(const QString &name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

void writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write %s",
                 qPrintable(path));
    file.write(bytes);
}

QByteArray readScratch(const QString &path)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::ReadOnly), "cannot read %s", qPrintable(path));
    return file.readAll();
}
