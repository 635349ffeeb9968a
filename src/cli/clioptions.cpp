#include "cli/clioptions.h"

#include "tasks/timecode.h"

#include <QLocale>

namespace {

// The options that take a value, and where it goes.
bool takeValue(const QString &name, const QString &value, CliOptions &options, QString &error)
{
    if (name == QLatin1String("--profile")) {
        options.profile = value;
    } else if (name == QLatin1String("--output")) {
        options.output = value;
    } else if (name == QLatin1String("--simultaneous")) {
        bool ok = false;
        const int count = value.toInt(&ok);
        if (!ok || count < 1) {
            error = QStringLiteral("--simultaneous takes a number of 1 or more, not \"%1\".")
                            .arg(value);
            return false;
        }
        options.simultaneous = count;
    } else if (name == QLatin1String("--placement")) {
        const QStringList words = {"output", "beside", "tree"};
        const qsizetype word = words.indexOf(value);
        if (word < 0) {
            error = QStringLiteral("--placement takes output, beside or tree, not \"%1\".")
                            .arg(value);
            return false;
        }
        options.placement = OutputPlacement(word);
    } else if (name == QLatin1String("--set")) {
        if (!value.contains(QLatin1Char('='))) {
            error = QStringLiteral("--set takes \"KEY=VALUE\", not \"%1\".").arg(value);
            return false;
        }
        options.settings << value;
    } else if (name == QLatin1String("--start") || name == QLatin1String("--end")) {
        if (CliSeconds(value) < 0) {
            error = QStringLiteral("%1 takes a time such as 0:01:05.5 or 65.5, not \"%2\".")
                            .arg(name, value);
            return false;
        }
        (name == QLatin1String("--start") ? options.start : options.end) = value;
    } else {
        error = QStringLiteral("Unknown option %1.").arg(name);
        return false;
    }
    return true;
}

const QStringList ValueOptions
        = {"--profile", "--output", "--simultaneous", "--placement", "--set", "--start", "--end"};

} // namespace

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    options = CliOptions();
    bool pathsOnly = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        if (pathsOnly || !argument.startsWith(QLatin1String("--"))) {
            options.paths << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            pathsOnly = true;
            continue;
        }
        // Both "--name value" and "--name=value".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (ValueOptions.contains(name)) {
            QString value;
            if (equals >= 0) {
                value = argument.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                error = QStringLiteral("%1 needs a value.").arg(name);
                return false;
            }
            if (!takeValue(name, value, options, error))
                return false;
            continue;
        }
        if (equals >= 0) {
            error = QStringLiteral("%1 takes no value.").arg(name);
            return false;
        }
        if (name == QLatin1String("--overwrite"))
            options.overwrite = true;
        else if (name == QLatin1String("--rename"))
            options.overwrite = false;
        else if (name == QLatin1String("--subfolders"))
            options.subfolders = true;
        else if (name == QLatin1String("--no-subfolders"))
            options.subfolders = false;
        else if (name == QLatin1String("--list-profiles"))
            options.listProfiles = true;
        else if (name == QLatin1String("--dry-run"))
            options.dryRun = true;
        else if (name == QLatin1String("--help"))
            options.help = true;
        else if (name == QLatin1String("--version"))
            options.version = true;
        else {
            error = QStringLiteral("Unknown option %1.").arg(name);
            return false;
        }
    }
    // A clip that ends before it starts has nothing to convert; no file could fit it.
    if (!options.start.isEmpty() && !options.end.isEmpty()
        && CliSeconds(options.end) <= CliSeconds(options.start)) {
        error = QStringLiteral("--end %1 must come after --start %2.")
                        .arg(options.end, options.start);
        return false;
    }
    return true;
}

double CliSeconds(const QString &text)
{
    if (text.contains(QLatin1Char(':')))
        return TimeCodeToSeconds(text);
    bool ok = false;
    // Seconds with a point, whatever the locale: a script must mean the same everywhere.
    const double seconds = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && seconds >= 0 ? seconds : -1;
}

QString CliUsage()
{
    return QStringLiteral(
            "Usage: vantrel-cli [options] PATH...\n"
            "Converts a batch of video and sound files with the program's profiles, without a\n"
            "window. PATHs are files, folders, or a .tmp file listing one path per line, given\n"
            "first.\n"
            "\n"
            "Options:\n"
            "  --profile NAME|NUMBER   the profile, by its name or its number (\"3\" or \"03\")\n"
            "                          (default: the one the program last used)\n"
            "  --output DIR            the output folder (default: the program's)\n"
            "  --simultaneous N        convert N files at once\n"
            "  --overwrite             replace existing output files\n"
            "  --rename                give an output of an existing file's name an index\n"
            "  --subfolders            take the files of folders' subfolders too\n"
            "  --no-subfolders         take only the files lying in the folders themselves\n"
            "                          (default: as the program was last set)\n"
            "  --placement WHERE       where outputs go: output (the output folder), beside\n"
            "                          (each input's folder) or tree (the output folder,\n"
            "                          keeping the subfolders of the folders given)\n"
            "  --set \"KEY=VALUE\"       set a profile parameter, as its grid shows it (repeat\n"
            "                          for several); --list-profiles shows the choices\n"
            "  --start T, --end T      convert only that part of every file (0:01:05.5 or 65.5)\n"
            "  --list-profiles         list the profiles and their parameters' choices\n"
            "  --dry-run               print each file's encoder command line, convert nothing\n"
            "  --help, --version\n"
            "\n"
            "Exit codes: 0 every file converted; 1 a file failed or a path given was not\n"
            "converted, or the run was stopped (Ctrl+C); 2 a usage error, an unknown profile\n"
            "or no file to convert.\n"
            "Preferences.ini beside the program is read, never written.\n");
}
