/*
 * Reads vantrel-cli's arguments into CliOptions and finds the names nearest to a mistyped one.
 * ParseCliOptions walks the arguments once: bare words and everything after "--" become paths,
 * two-character short options go to takeFlag, and long options are looked up in ValueOptions and
 * FlagOptions, a value coming from "=value" or the next argument and being checked by takeValue.
 * An unknown option is reported through ClosestNames, which ranks candidates by shared words and
 * then by edit distance. CliSeconds checks each --start and --end as it is read, and the two
 * together once every argument is in.
 */
#include "cli/clioptions.h"

#include "tasks/timecode.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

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
        // Compared without regard to case, so "Auto" and "AUTO" also choose AutoSimultaneous.
        if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
            options.simultaneous = AutoSimultaneous;
            return true;
        }
        // Refuses zero, negatives and text toInt cannot read, such as "2.5" or "two".
        if (!ok || count < 1) {
            error = QStringLiteral("--simultaneous takes auto or a number of 1 or more, not "
                                   "\"%1\".")
                            .arg(value);
            return false;
        }
        options.simultaneous = count;
    } else if (name == QLatin1String("--placement")) {
        // Matched exactly, so "Beside" is refused; the index is cast straight to OutputPlacement,
        // "tree" becoming OutputPlacement(2), so this order and the enum's values go together.
        const QStringList words = {"output", "beside", "tree"};
        const qsizetype word = words.indexOf(value);
        if (word < 0) {
            error = QStringLiteral("--placement takes output, beside or tree, not \"%1\".")
                            .arg(value);
            return false;
        }
        options.placement = OutputPlacement(word);
    } else if (name == QLatin1String("--set")) {
        // Only the presence of "=" is checked; the text is kept whole, in the order given, and
        // repeats are kept too.
        if (!value.contains(QLatin1Char('='))) {
            error = QStringLiteral("--set takes \"KEY=VALUE\", not \"%1\".").arg(value);
            return false;
        }
        options.settings << value;
    } else if (name == QLatin1String("--progress")) {
        if (value != QLatin1String("json")) {
            error = QStringLiteral("--progress takes json, not \"%1\".").arg(value);
            return false;
        }
        options.jsonProgress = true;
    } else if (name == QLatin1String("--start") || name == QLatin1String("--end")) {
        // The text is only checked here and stored as typed, so whoever uses the clip reads it
        // again with CliSeconds.
        if (CliSeconds(value) < 0) {
            error = QStringLiteral("%1 takes a time such as 0:01:05.5 or 65.5, not \"%2\".")
                            .arg(name, value);
            return false;
        }
        (name == QLatin1String("--start") ? options.start : options.end) = value;
    }
    return true;
}

// Long names only: ParseCliOptions uses them to tell value options from flags, and unknownOption
// offers them as suggestions, so -h, -V and -q are never suggested.
const QStringList ValueOptions = {"--profile", "--output", "--simultaneous", "--placement",
                                  "--set",     "--start",  "--end",          "--progress"};
const QStringList FlagOptions
        = {"--overwrite", "--rename", "--subfolders", "--no-subfolders", "--list-profiles",
           "--dry-run",   "--quiet",  "--help",       "--version"};

// The options without a value, by their long name or their letter.
bool takeFlag(const QString &name, CliOptions &options)
{
    // False for a name with no branch, which the short-option path reports as unknown; --overwrite
    // and --rename set the one optional, as do --subfolders and --no-subfolders, so the last given
    // wins.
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
    else if (name == QLatin1String("--quiet") || name == QLatin1String("-q"))
        options.quiet = true;
    else if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        options.help = true;
    else if (name == QLatin1String("--version") || name == QLatin1String("-V"))
        options.version = true;
    else
        return false;
    return true;
}

// "Unknown option -x." and, where one is near, the option that was probably meant: a long one
// typed with one dash, as the encoder's own options are, or one with a slip in it.
QString unknownOption(const QString &name)
{
    QString message = QStringLiteral("Unknown option %1.").arg(name);
    // A one-dash word gets a second dash before comparing: "-profile" is matched as "--profile",
    // and "-x" as "--x".
    const QString asLong = name.startsWith(QLatin1String("--")) ? name : QLatin1Char('-') + name;
    const QStringList near = ClosestNames(asLong, ValueOptions + FlagOptions, 1);
    if (!near.isEmpty())
        message += QStringLiteral(" Did you mean %1?").arg(near.constFirst());
    return message;
}

// Levenshtein distance kept in one row: after step i, row[j] is the cost between the first i
// letters of a and the first j of b, and diagonal holds the previous row's value at j - 1. For
// "--qiet" against "--quiet", one insertion gives 1.
int editDistance(const QString &a, const QString &b)
{
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // row[j] + 1 is a deletion from a (the cell above), row[j - 1] + 1 an insertion (the
            // cell to the left), and diagonal a substitution or a match.
            row[j] = std::min(
                    {row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Lower-cased words split at every run of characters other than letters, digits and underscores:
// "H.264 Fast" gives "h", "264" and "fast".
QStringList wordsOf(const QString &text)
{
    // Static, so the expression is built once for every call.
    static const QRegularExpression between(QStringLiteral("[^\\w]+"));
    return text.toLower().split(between, Qt::SkipEmptyParts);
}

} // namespace

QStringList ClosestNames(const QString &asked, const QStringList &names, int most)
{
    struct Candidate
    {
        int shared;
        int distance;
        qsizetype place;
    };
    // Trimmed and lower-cased for the edit distance; wordsOf lower-cases on its own, so both
    // comparisons ignore letter case.
    const QString wanted = asked.toLower().trimmed();
    const QStringList wantedWords = wordsOf(asked);
    QList<Candidate> near;
    for (qsizetype place = 0; place < names.size(); ++place) {
        const QString name = names.at(place).toLower();
        const QStringList words = wordsOf(name);
        // Counts each asked word found among the name's words, a repeated word each time: asking
        // "fast fast" of "Fast" gives 2.
        const int shared
                = int(std::count_if(wantedWords.cbegin(), wantedWords.cend(),
                                    [&words](const QString &w) { return words.contains(w); }));
        // Also against the name without its number, as profiles are asked for.
        const int distance = std::min(editDistance(wanted, name),
                                      editDistance(wanted, name.section(QLatin1Char(' '), 1)));
        // Kept when it shares a word or lies within max(2, a quarter of the asked length) edits: a
        // 10-letter "--overwrit" allows 2, a 16-letter name 4. For "03 fast" the part after the
        // first space is "fast", so asking "fast" gives distance 0.
        if (shared > 0 || distance <= std::max<qsizetype>(2, wanted.size() / 4))
            near.append({shared, distance, place});
    }
    // Most shared words first, then fewest edits, then the order of `names`, so ties keep the
    // order they were given in.
    std::sort(near.begin(), near.end(), [](const Candidate &a, const Candidate &b) {
        if (a.shared != b.shared)
            return a.shared > b.shared;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.place < b.place;
    });
    QStringList closest;
    // Fewer than `most` come back when fewer are near.
    for (const Candidate &candidate : std::as_const(near).mid(0, most))
        closest << names.at(candidate.place);
    return closest;
}

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    // Reset first, so nothing from an earlier call carries over; on failure the options hold
    // whatever was read before the error.
    options = CliOptions();
    bool pathsOnly = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        // A lone "-" is no option; a path that begins with "-" comes after "--".
        if (pathsOnly || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            options.paths << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            pathsOnly = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--"))) {
            // The short ones: -h, -V, -q.
            if (argument.size() != 2 || !takeFlag(argument, options)) {
                error = unknownOption(argument);
                return false;
            }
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
                // The next argument is taken even when it begins with a dash, so in "--output
                // --quiet" the folder is "--quiet".
                value = arguments.at(++i);
            } else {
                error = QStringLiteral("%1 needs a value.").arg(name);
                return false;
            }
            if (!takeValue(name, value, options, error))
                return false;
            continue;
        }
        // An unknown long option is named without its "=value".
        if (!FlagOptions.contains(name)) {
            error = unknownOption(name);
            return false;
        }
        // A flag given a value, such as "--quiet=1", is refused rather than read as the flag.
        if (equals >= 0) {
            error = QStringLiteral("%1 takes no value.").arg(name);
            return false;
        }
        // Cannot fail here: every name in FlagOptions has a branch in takeFlag.
        takeFlag(name, options);
    }
    // A clip that ends before it starts has nothing to convert; no file could fit it.
    if (!options.start.isEmpty() && !options.end.isEmpty()
        && CliSeconds(options.end) <= CliSeconds(options.start)) {
        // Checked only once every argument is read, so --start and --end may come in either order;
        // equal times, such as --start 10 --end 10, are refused too.
        error = QStringLiteral("--end %1 must come after --start %2.")
                        .arg(options.end, options.start);
        return false;
    }
    return true;
}

double CliSeconds(const QString &text)
{
    // Any colon hands the whole text to TimeCodeToSeconds, whose result is returned as it comes.
    if (text.contains(QLatin1Char(':')))
        return TimeCodeToSeconds(text);
    bool ok = false;
    // Seconds with a point, whatever the locale: a script must mean the same everywhere.
    const double seconds = QLocale::c().toDouble(text.trimmed(), &ok);
    // A negative number, or text such as "65,5" that the C locale cannot read, gives -1; zero is
    // accepted.
    return ok && seconds >= 0 ? seconds : -1;
}

QString CliUsage()
{
    // Lists every option ParseCliOptions takes, in lines short enough for an 80-column terminal.
    return QStringLiteral(
            "Usage: vantrel-cli [options] PATH...\n"
            "Converts a batch of video and sound files with the program's profiles, without a\n"
            "window. PATHs are files, folders, or a .tmp file listing one path per line, given\n"
            "first.\n"
            "\n"
            "Options:\n"
            "  --profile NAME|NUMBER   the profile, by its name, its name without the number\n"
            "                          (any letter case) or its number (\"3\" or \"03\")\n"
            "                          (default: the one the program last used)\n"
            "  --output DIR            the output folder, made when missing (default: the\n"
            "                          program's)\n"
            "  --simultaneous auto|N   convert N files at once, or as many as suit the\n"
            "                          machine, the profile and the pictures (one while the\n"
            "                          machine is busy)\n"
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
            "  --dry-run               print each file's encoder command line, as a POSIX shell\n"
            "                          runs it; convert nothing\n"
            "  -q, --quiet             print only failures and the summary\n"
            "  --progress json         print progress as one JSON object a line (file,\n"
            "                          status, percent, speed, time left) for scripts\n"
            "  -h, --help              print this help\n"
            "  -V, --version           print the version\n"
            "  --                      what follows are paths, even those beginning with -\n"
            "\n"
            "Signals: Ctrl+C (SIGINT), SIGTERM or SIGHUP stop the run as the window's Stop\n"
            "does. Ctrl+Z (SIGTSTP) pauses it, its encoders held with the converter, until fg\n"
            "or bg (SIGCONT); the time paused is not counted. SIGUSR1 stops after the files\n"
            "being converted: they finish, no other begins, and the run ends as stopped.\n"
            "\n"
            "Exit codes: 0 every file converted; 1 a file failed or a path given was not\n"
            "converted, or the run was stopped (Ctrl+C, SIGUSR1); 2 a usage error, an unknown\n"
            "profile or no file to convert.\n"
            "Preferences.ini beside the program is read, never written.\n"
            "Long videos are made in pieces where the profile allows (--dry-run says): the\n"
            "same command run again after Ctrl+C or kill -9 goes on from the pieces made.\n");
}
