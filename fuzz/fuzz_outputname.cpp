// Output names: whatever the names and the files already there, the run never writes over its
// input, nor over a file the user chose to keep.
#include "base/filenames.h"
#include "conversion/outputname.h"
#include "fuzzinput.h"
#include "tasks/task.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString folder = input.text();
    TTask task;
    task.inputFile = input.text();
    task.newFileName = input.text();
    task.outputExt = input.text();
    const QString profileExt = input.text();
    const QByteArray flags = input.bytes();
    const bool keepExisting = !flags.isEmpty() && (flags.at(0) & 1);
    const int index = flags.size() > 1 ? uchar(flags.at(1)) : 0;
    // The files already in the folder, given whole or by their name alone.
    QSet<QString> existing;
    while (!input.atEnd()) {
        const QString name = input.text();
        existing << name << WithTrailingBackslash(folder) + name;
    }

    const QString path
            = OutputPathFor(folder, task, profileExt, index, keepExisting,
                            [&](const QString &file) { return existing.contains(file); });
    FUZZ_REQUIRE(path != task.inputFile, "the input %s is the output", printable(path).constData());
    FUZZ_REQUIRE(!keepExisting || !existing.contains(path), "kept file %s is the output",
                 printable(path).constData());
    return 0;
}
