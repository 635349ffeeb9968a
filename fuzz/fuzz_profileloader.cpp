// The profile reader: any profile reads in bounded time (the fuzzer's timeout), either whole or
// stopped by a bad list index, and never holds more parameters than the file has lines, since
// every parameter needs a numbered key line of its own; and reading a profile, whole, stopped or
// refused, never changes its file.
#include "base/newinifiles.h"
#include "fuzzinput.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = scratchFile(QStringLiteral("fuzz.apf"));
    writeScratch(path, text);
    TProfile profile;
    bool refused = false;
    try {
        ReadProfile(path, profile);
    } catch (const EListError &) {
    } catch (const EIniFileError &) {
        refused = true;
    }
    FUZZ_REQUIRE(readScratch(path) == text, "a profile changed by reading it");
    if (refused)
        return 0;
    // At least the number of lines, whatever breaks them.
    const qsizetype lines = text.count('\n') + text.count('\r') + 1;
    FUZZ_REQUIRE(profile.rows.size() <= lines, "%lld parameters from %lld lines",
                 static_cast<long long>(profile.rows.size()), static_cast<long long>(lines));
    for (const TProfileRow &row : std::as_const(profile.rows))
        FUZZ_REQUIRE(row.grid >= 1 && row.grid <= 3, "grid %d", row.grid);
    FUZZ_REQUIRE(profile.Ext().startsWith(QLatin1Char('.')), "extension %s",
                 printable(profile.Ext()).constData());
    return 0;
}
