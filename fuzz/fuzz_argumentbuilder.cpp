// The argument builder: any profile and any shown values build in bounded time (the fuzzer's
// timeout), and whatever they add, the task's command line still splits into the input right
// after "-i" and the output as the last argument.
#include "base/commandline.h"
#include "base/newinifiles.h"
#include "conversion/argumentbuilder.h"
#include "fuzzinput.h"
#include "profiles/profile.h"
#include "tasks/task.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    TTask task;
    task.inputFile = input.text();
    const QString output = input.text();
    // The shown values: "name=text" lines up to a blank line, shown in every grid; the rest is
    // the profile.
    TProfile shown;
    for (QByteArray line = input.bytes(); !line.isEmpty(); line = input.bytes()) {
        const qsizetype equals = line.indexOf('=');
        const QString name = QString::fromUtf8(line.left(equals));
        const QString text = equals < 0 ? QString() : QString::fromUtf8(line.mid(equals + 1));
        for (int grid = 1; grid <= 3; ++grid)
            shown.SetValue(grid, name, text);
    }
    const QString path = scratchFile(QStringLiteral("fuzz.apf"));
    writeScratch(path, input.rest());

    QString arguments;
    try {
        BuildProfileArguments(path, shown, arguments);
    } catch (const EIniFileError &) {
        return 0;
    }
    const QString line = BuildTaskCommandLine(task, arguments, output);
    const QStringList split = SplitCommandLine(line);
    FUZZ_REQUIRE(split.size() >= 4 && split.at(2) == task.inputFile && split.last() == output, "%s",
                 printable(line).constData());
    return 0;
}
