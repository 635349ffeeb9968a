// What a file holds, read from any report, and the streams chosen from it: the "Size" column
// shows a size, "Audio" or nothing, and the choice maps only streams the file has, a cover
// only into a type that carries one.
#include "base/commandline.h"
#include "conversion/streamplan.h"
#include "fuzzinput.h"
#include "tasks/mediainfo.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString ext = input.text();
    const QString profileArguments = input.text();
    const QString report = input.text('\0');
    const TMediaInfo info = ParseMediaInfo(report);

    static const QRegularExpression shown(
            QStringLiteral("^(\\d+x\\d+( \\(\\d+:\\d+\\))?|Audio)?$"));
    const QString column = SizeColumnText(info);
    FUZZ_REQUIRE(shown.match(column).hasMatch(), "size column %s", printable(column).constData());
    for (const TMediaStream &stream : info.streams) {
        FUZZ_REQUIRE(stream.index >= 0 && stream.rotation % 90 == 0 && stream.rotation >= 0
                             && stream.rotation < 360,
                     "stream %d turned %d", stream.index, stream.rotation);
    }

    const TStreamPlan plan = PlanStreams(info, profileArguments, ext);
    FUZZ_REQUIRE(plan.refusal.isEmpty() || plan.arguments.isEmpty(), "refused, yet %s",
                 printable(plan.arguments).constData());
    const QStringList arguments = SplitCommandLine(plan.arguments);
    const bool carriesCover
            = QStringList({".mp3", ".m4a", ".flac"}).contains(ext, Qt::CaseInsensitive);
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) != QLatin1String("-map"))
            continue;
        const QString target = arguments.at(i + 1);
        const TMediaStream *mapped = nullptr;
        for (const TMediaStream &stream : info.streams) {
            if (target == QStringLiteral("0:%1").arg(stream.index))
                mapped = &stream;
        }
        FUZZ_REQUIRE(mapped, "maps %s, which the file does not have",
                     printable(target).constData());
        FUZZ_REQUIRE(!mapped->cover || carriesCover, "maps the cover %s into %s",
                     printable(target).constData(), printable(ext).constData());
    }
    return 0;
}
