// The profile loader: any profile loads in bounded time (the fuzzer's timeout), either whole or
// stopped by a bad list index, and never shows more parameters than the file has lines, since
// every parameter needs a numbered key line of its own.
#include "fuzzinput.h"
#include "profiles/newinifiles.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/valuelisteditor.h"

#include <QApplication>

namespace {

// Kept for the life of the process: libFuzzer ends with exit(), after Qt's own globals are gone,
// so the application must not be destroyed by a static destructor.
TValueListEditor *grids[3] = {};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    for (auto &grid : grids)
        grid = new TValueListEditor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray profile(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = scratchFile(QStringLiteral("fuzz.apf"));
    writeScratch(path, profile);
    TValueListEditor *const targets[3] = {grids[0], grids[1], grids[2]};
    QString extension;
    try {
        LoadProfileIntoGrids(path, targets, &extension);
    } catch (const EListError &) {
    } catch (const EIniFileError &) {
        return 0;
    }
    int parameters = 0;
    for (const TValueListEditor *grid : grids)
        parameters += grid->Strings().size();
    // At least the number of lines, whatever breaks them.
    const qsizetype lines = profile.count('\n') + profile.count('\r') + 1;
    FUZZ_REQUIRE(parameters <= lines, "%d parameters from %lld lines", parameters,
                 static_cast<long long>(lines));
    FUZZ_REQUIRE(extension.startsWith(QLatin1Char('.')), "extension %s",
                 printable(extension).constData());
    return 0;
}
