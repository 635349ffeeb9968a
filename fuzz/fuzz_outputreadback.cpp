// The read-back of an output from any bytes: it asks only for bytes inside the file, and what it
// reads is a length that can be used or nothing.
#include "conversion/outputreadback.h"
#include "fuzzinput.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

namespace {

// The file's bytes, unbuffered so that each read the read-back asks for arrives here as asked.
class WatchedFile : public QIODevice
{
public:
    explicit WatchedFile(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        FUZZ_REQUIRE(pos() + maxSize <= size(), "read of %lld bytes at %lld of %lld",
                     static_cast<long long>(maxSize), static_cast<long long>(pos()),
                     static_cast<long long>(size()));
        if (maxSize > 0)
            std::memcpy(data, m_bytes.constData() + pos(), size_t(maxSize));
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override
    {
        FUZZ_REQUIRE(false, "a write");
        return -1;
    }

private:
    QByteArray m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    WatchedFile file(input.rest());
    FUZZ_REQUIRE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered), "cannot open");
    const OutputReadback first = ReadBackOutput(file);
    FUZZ_REQUIRE(!first.read || (std::isfinite(first.lengthSec) && first.lengthSec > 0),
                 "length %g read", first.lengthSec);
    FUZZ_REQUIRE(first.read || (first.lengthSec == 0 && !first.video), "a value though not read");
    const OutputReadback again = ReadBackOutput(file);
    FUZZ_REQUIRE(again.read == first.read && again.lengthSec == first.lengthSec
                         && again.video == first.video,
                 "a second reading differs");
    return 0;
}
