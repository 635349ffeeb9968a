// The INI store: any file loads; a store only read from leaves its file byte for byte as it was;
// a value written under plain names (no "[", no line break in it) reads back, from the store and
// from the file, wherever the section's first header stands (also with text after it on its
// line, "[S][" or "[S] [note]"); and writing it again changes nothing, so a file saved over and
// over does not grow.
#include "base/newinifiles.h"
#include "fuzzinput.h"

#include <memory>

namespace {

// The file as the store writes it: every line ended by CR LF, whatever ended it before.
QByteArray withCrLf(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            continue; // the LF after it ends the line
        if (c == '\r' || c == '\n')
            out.append("\r\n");
        else
            out.append(c);
    }
    if (!out.isEmpty() && !out.endsWith("\r\n"))
        out.append("\r\n");
    return out;
}

// Letters and digits only: names without any of the characters the format gives a meaning.
QString plainName(const QByteArray &bytes)
{
    QString name;
    for (const char c : bytes) {
        if (QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 0x80)
            name += QLatin1Char(c);
    }
    return name.isEmpty() ? QStringLiteral("k") : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString section = plainName(input.bytes());
    const QString key = plainName(input.bytes());
    QString value = input.text();
    value.remove(QLatin1Char('[')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QByteArray raw = input.rest();

    const QString path = scratchFile(QStringLiteral("fuzz.ini"));
    writeScratch(path, raw);
    std::unique_ptr<TNewInifile> store(new TNewInifile(path));
    store->ReadString(section, key, QString());
    store->ReadInteger(section, key, 0);
    store->ReadFloat(section, key, 0);
    store->ReadBool(section, key, false);
    store->HoldsText();
    SaveAndFree(store);
    FUZZ_REQUIRE(readScratch(path) == raw, "a file changed by a load and save");

    // The section's header at the end, so there is one; an earlier one, if any, is where the
    // store reads and writes.
    const QByteArray file = withCrLf(raw) + "[" + section.toUtf8() + "]\r\n";
    writeScratch(path, file);
    store.reset(new TNewInifile(path));
    store->WriteString(section, key, value);
    FUZZ_REQUIRE(store->ReadString(section, key, QStringLiteral("?")) == value,
                 "[%s] %s=%s does not read back", qPrintable(section), qPrintable(key),
                 printable(value).constData());
    SaveAndFree(store);
    const QByteArray written = readScratch(path);
    store.reset(new TNewInifile(path));
    FUZZ_REQUIRE(store->ReadString(section, key, QStringLiteral("?")) == value,
                 "[%s] %s=%s does not read back from the file", qPrintable(section),
                 qPrintable(key), printable(value).constData());
    store->WriteString(section, key, value);
    SaveAndFree(store);
    FUZZ_REQUIRE(readScratch(path) == written, "[%s] %s=%s written again changed the file",
                 qPrintable(section), qPrintable(key), printable(value).constData());
    return 0;
}
