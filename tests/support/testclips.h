#pragma once

#include <QString>
#include <QStringList>

// A clip of the encoder's test picture, and of a tone when it has sound, made by the system's
// encoder: what the tests that need a real video take in.
struct TestClip
{
    double seconds = 1;
    QString size = QStringLiteral("160x120");
    int rate = 25;
    QStringList videoOptions = {QStringLiteral("-c:v"), QStringLiteral("mpeg4")};
    QString audioCodec; // empty: no sound
    bool shortest = false; // ends with the shorter stream
};

// Makes the clip at `path` (replacing a file there); false, with the encoder's words in `error`,
// when it could not.
bool makeTestClip(const QString &path, const TestClip &clip, QString *error = nullptr);

// Makes the file at `path` (replacing a file there) with the system's encoder, from `arguments`
// placed before it (usually lavfi sources and codecs): for the inputs a TestClip cannot
// describe. False, with the encoder's words in `error`, when it could not.
bool makeMedia(const QString &path, const QStringList &arguments, QString *error = nullptr);
