#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes a harness's input apart: texts are cut at a separator byte, so a saved corpus file is
// readable and easy to write by hand (one field per line).
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size))
    { }

    bool atEnd() const { return m_at >= m_bytes.size(); }

    // The bytes up to the next `separator` (not included), or the rest.
    QByteArray bytes(char separator = '\n')
    {
        qsizetype end = m_bytes.indexOf(separator, m_at);
        if (end < 0)
            end = m_bytes.size();
        const QByteArray field = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return field;
    }

    QString text(char separator = '\n') { return QString::fromUtf8(bytes(separator)); }
    QByteArray rest()
    {
        const QByteArray field = m_bytes.mid(m_at);
        m_at = m_bytes.size();
        return field;
    }

    // A number written as text in the next field; `fallback` when it is none.
    double number(double fallback = 0)
    {
        bool ok = false;
        const double value = text().toDouble(&ok);
        return ok && std::isfinite(value) ? value : fallback;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// A broken property: say what and where, then abort so libFuzzer keeps the input.
#define FUZZ_REQUIRE(condition, ...)                                                               \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property broken: %s\n", #condition);                             \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline QByteArray printable(const QString &text)
{
    return text.toUtf8().toPercentEncoding(" :=[]/.\\,");
}

// One scratch file per harness process, rewritten for every input.
QString scratchFile(const QString &name);
void writeScratch(const QString &path, const QByteArray &bytes);
QByteArray readScratch(const QString &path);
