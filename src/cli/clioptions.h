#pragma once

#include "settings/preferences.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of vantrel-cli.
struct CliOptions
{
    QStringList paths; // files, folders, or a ".tmp" list first
    QString profile; // a display name or a number; empty for the preferred one
    QString output; // the output folder; empty for the preferred one
    std::optional<int> simultaneous;
    std::optional<bool> overwrite; // --overwrite true, --rename false
    std::optional<bool> subfolders; // --subfolders true, --no-subfolders false
    std::optional<OutputPlacement> placement;
    QStringList settings; // "KEY=VALUE", in their order
    QString start; // the clip of every task, as typed
    QString end;
    bool listProfiles = false;
    bool dryRun = false;
    bool quiet = false; // only failures and the summary
    bool jsonProgress = false; // one JSON object a line in place of the bar and the plain lines
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program's name). False, with `error` saying why, for a
// usage error: an unknown option, an option without its value, a value that does not read.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);

// Of `names`, the few closest to `asked`, closest first: those sharing the most of its words,
// then those a few typing slips away. Empty when none is near.
QStringList ClosestNames(const QString &asked, const QStringList &names, int most = 3);

// The text --help prints.
QString CliUsage();

// A time typed on the command line as the program's time codes ("0:1:5.5") or as seconds
// ("65.5"), in seconds; -1 when it is neither.
double CliSeconds(const QString &text);
