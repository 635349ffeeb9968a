/*
 * Converts between one argument string and a list of arguments. SplitCommandLine parses a
 * Windows-style string by the rules the header lists, and QuoteArgument writes one argument so
 * that SplitCommandLine reads it back unchanged. ShellQuote and ShellCommandLine write arguments
 * for a POSIX shell instead. The functions share no state.
 */
#include "base/commandline.h"

#include <algorithm>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList SplitCommandLine(const QString &arguments)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    const qsizetype size = arguments.size();
    QStringList result;
    qsizetype i = 0;
    for (;;) {
        // Skips the blanks between arguments; reaching the end here, before an argument has begun,
        // ends the list, so an empty or all-blank string gives an empty list.
        while (i < size && isBlank(arguments.at(i)))
            ++i;
        if (i == size)
            return result;

        QString argument;
        bool quoted = false;
        // Blanks are kept while quoted, so an argument ends only at an unquoted blank or at the
        // end of the string.
        while (i < size && (quoted || !isBlank(arguments.at(i)))) {
            qsizetype slashes = 0;
            // Counts a run of backslashes; whether they are halved depends on whether a quote
            // follows them.
            while (i < size && arguments.at(i) == backslash) {
                ++slashes;
                ++i;
            }
            if (i < size && arguments.at(i) == quote) {
                // Three backslashes then a quote give one backslash and a literal quote; two
                // backslashes then a quote give one backslash, and the quote toggles quoting.
                argument += QString(slashes / 2, backslash);
                if (slashes % 2 == 1) {
                    argument += quote;
                } else if (quoted && i + 1 < size && arguments.at(i + 1) == quote) {
                    // A doubled quote inside a quoted part gives one literal quote, skips the
                    // second quote and leaves the part open, so "a""b" gives a"b.
                    argument += quote;
                    ++i;
                } else {
                    // A lone "" toggles quoting on and off and adds nothing, but the argument is
                    // still pushed, which gives an empty argument.
                    quoted = !quoted;
                }
                ++i;
            } else if (slashes > 0) {
                // Backslashes not followed by a quote are copied as they are, so a path keeps its
                // separators.
                argument += QString(slashes, backslash);
            } else {
                argument += arguments.at(i);
                ++i;
            }
        }
        result += argument;
    }
}

QString QuoteArgument(const QString &argument)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    QString quoted = quote;
    qsizetype slashes = 0;
    for (const QChar c : argument) {
        // Backslashes are only counted here; how many to write depends on the character that
        // follows them.
        if (c == backslash) {
            ++slashes;
            continue;
        }
        if (c == quote) {
            // Backslashes before a quote are doubled, and one more escapes the quote itself.
            quoted += QString(2 * slashes + 1, backslash);
        } else {
            quoted += QString(slashes, backslash);
        }
        slashes = 0;
        quoted += c;
    }
    // Trailing backslashes stand before the closing quote, so they are doubled too.
    quoted += QString(2 * slashes, backslash);
    quoted += quote;
    return quoted;
}

QString ShellQuote(const QString &argument)
{
    // Only letters, digits and the listed punctuation pass through unquoted.
    const auto plain = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || QStringView(u"_@%+=:,./-").contains(c);
    };
    // An empty argument is never treated as plain, so it becomes '' rather than vanishing from the
    // line.
    if (!argument.isEmpty() && std::all_of(argument.cbegin(), argument.cend(), plain))
        return argument;
    QString quoted = argument;
    // Each single quote closes the quoted part, adds an escaped quote and reopens the part, so
    // it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Quotes each argument with ShellQuote and joins them with single blanks. A plain first word such
// as a=b comes out as 'a=b'.
QString ShellCommandLine(const QStringList &arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString &argument : arguments)
        quoted << ShellQuote(argument);
    // A first word such as a=b would be taken for an assignment, not a command.
    if (!quoted.isEmpty() && quoted.constFirst() == arguments.constFirst()
        && arguments.constFirst().contains(QLatin1Char('=')))
        quoted.first() = QLatin1Char('\'') + arguments.constFirst() + QLatin1Char('\'');
    return quoted.join(QLatin1Char(' '));
}
