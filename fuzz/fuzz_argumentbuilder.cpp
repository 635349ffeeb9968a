// The argument builder: any profile and any grid texts build in bounded time (the fuzzer's
// timeout), and whatever they add, the task's command line still splits into the input right
// after "-i" and the output as the last argument.
#include "conversion/argumentbuilder.h"
#include "conversion/commandline.h"
#include "fuzzinput.h"
#include "profiles/newinifiles.h"
#include "tasks/taskrecord.h"

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    ltvItemData task;
    task.InputFile = input.text();
    const QString output = input.text();
    // The grids: "name=text" lines up to a blank line; the rest is the profile.
    QHash<QString, QString> shown;
    for (QByteArray line = input.bytes(); !line.isEmpty(); line = input.bytes()) {
        const qsizetype equals = line.indexOf('=');
        shown.insert(QString::fromUtf8(line.left(equals)).toLower(),
                     equals < 0 ? QString() : QString::fromUtf8(line.mid(equals + 1)));
    }
    const QString path = scratchFile(QStringLiteral("fuzz.apf"));
    writeScratch(path, input.rest());

    QString arguments;
    try {
        BuildProfileArguments(
                path, [&](int, const QString &name) { return shown.value(name.toLower()); },
                arguments);
    } catch (const EIniFileError &) {
        return 0;
    }
    const QString line = BuildTaskCommandLine(task, arguments, output);
    const QStringList split = SplitCommandLine(line);
    FUZZ_REQUIRE(split.size() >= 4 && split.at(2) == task.InputFile && split.last() == output, "%s",
                 printable(line).constData());
    return 0;
}
