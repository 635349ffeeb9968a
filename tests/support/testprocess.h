#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a program to its end with no input, its output and errors together in `output`; true
// when it ended by itself with exit code 0. `limitMs` only keeps a hung program from holding
// the suite: the test waits for the program, not for a time.
bool runProgram(const QString &program, const QStringList &arguments, QByteArray &output,
                int limitMs = 120000);
