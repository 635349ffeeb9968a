// The probe's cut: any report, however broken, gives texts taken from the report itself.
#include "fuzzinput.h"
#include "tasks/probereport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString path = input.text();
    const QString report = input.text('\0');
    const ProbeValues values = CutProbeReport(report, path);
    FUZZ_REQUIRE(report.contains(values.length), "length %s is not in the report",
                 printable(values.length).constData());
    FUZZ_REQUIRE(report.contains(values.frameSize), "frame size %s is not in the report",
                 printable(values.frameSize).constData());
    // A length is one field: it never runs on into the next one.
    FUZZ_REQUIRE(!values.length.contains(QLatin1Char(',')), "length %s holds a comma",
                 printable(values.length).constData());
    return 0;
}
