// Command lines: any argument list, quoted and joined as the program joins it, splits back
// exactly; and whatever text is split, quoting its pieces again gives the same pieces.
#include "base/commandline.h"
#include "fuzzinput.h"

namespace {

QString joined(const QStringList &arguments)
{
    QString line;
    for (const QString &argument : arguments)
        line += QLatin1Char(' ') + QuoteArgument(argument);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // Arguments cut at NUL bytes, which no real argument holds.
    QStringList arguments;
    while (!input.atEnd())
        arguments << input.text('\0');
    const QString line = joined(arguments);
    FUZZ_REQUIRE(SplitCommandLine(line) == arguments, "the list quoted as %s splits otherwise",
                 printable(line).constData());

    // The same bytes read as a command line of their own.
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList pieces = SplitCommandLine(raw);
    FUZZ_REQUIRE(SplitCommandLine(joined(pieces)) == pieces,
                 "the pieces of %s do not survive quoting", printable(raw).constData());
    return 0;
}
