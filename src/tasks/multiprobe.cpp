#include "tasks/multiprobe.h"

#include "base/commandline.h"
#include "base/encoder.h"

#include <algorithm>

namespace {

bool isIndented(const QByteArray &line)
{
    return !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t');
}

// The input a line such as "Input #2, avi, from 'a.avi':" begins the description of; -1 for
// any other line.
int describedInput(const QByteArray &line)
{
    static const QByteArray head("Input #");
    if (!line.startsWith(head))
        return -1;
    qsizetype i = head.size();
    int number = 0;
    while (i < line.size() && line.at(i) >= '0' && line.at(i) <= '9' && number < 100000)
        number = number * 10 + (line.at(i++) - '0');
    if (i == head.size() || i >= line.size() || line.at(i) != ',')
        return -1;
    return number;
}

// A line said of input `number`, or of its description, as a run over that input alone words it.
QByteArray asFirstInput(const QByteArray &line, int number)
{
    const QByteArray mark = '#' + QByteArray::number(number);
    if (line.startsWith("Input " + mark + ','))
        return "Input #0" + line.mid(6 + mark.size());
    // Newer encoders name the input whose opening a message is about: "[in#2/avi @ 0x...]".
    for (const char end : {'/', ' '}) {
        if (line.startsWith("[in" + mark + end))
            return "[in#0" + line.mid(3 + mark.size());
    }
    qsizetype indent = 0;
    while (indent < line.size() && (line.at(indent) == ' ' || line.at(indent) == '\t'))
        ++indent;
    for (const char *name : {"Stream ", "Chapter "}) {
        const QByteArray word(name);
        if (indent > 0 && line.mid(indent).startsWith(word + mark + ':'))
            return line.left(indent) + word + "#0" + line.mid(indent + word.size() + mark.size());
    }
    return line;
}

ProbeValues valuesOf(const QByteArray &report, const QString &path)
{
    // Cut once, whole, as a probe alone cuts its report.
    return ReadProbeReport(QString::fromLocal8Bit(report), path);
}

} // namespace

ProbeSplit SplitProbeReport(const QByteArray &text, bool ended)
{
    const qsizetype usable = ended ? text.size() : text.lastIndexOf('\n') + 1;
    const auto lineEnd = [&](qsizetype from) {
        const qsizetype end = text.indexOf('\n', from);
        return end < 0 || end >= usable ? usable : end + 1;
    };
    const auto lineAt = [&](qsizetype from) { return text.mid(from, lineEnd(from) - from); };
    ProbeSplit split;
    qsizetype pos = 0;
    // The banner: its first line and those indented under it.
    if (usable > 0 && describedInput(lineAt(0)) < 0) {
        pos = lineEnd(0);
        while (pos < usable && isIndented(lineAt(pos)))
            pos = lineEnd(pos);
    }
    split.banner = text.left(pos);
    qsizetype start = pos;
    while (pos < usable) {
        const QByteArray line = lineAt(pos);
        const int number = int(split.inputs.size());
        pos = lineEnd(pos);
        if (describedInput(line) != number)
            continue; // said while the input was being opened
        QByteArray input;
        for (qsizetype at = start; at < pos; at = lineEnd(at))
            input += asFirstInput(lineAt(at), number);
        while (pos < usable && isIndented(lineAt(pos))) {
            input += asFirstInput(lineAt(pos), number);
            pos = lineEnd(pos);
        }
        if (pos >= usable && !ended) {
            pos = start; // more of it may follow
            break;
        }
        split.inputs << input;
        start = pos;
    }
    split.rest = text.mid(start, usable - start);
    return split;
}

TMultiProbe::TMultiProbe(QObject *parent)
    : QObject(parent)
    , m_encoder(new TEncoderProcess(this))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        m_encoder->Terminate();
    });
    connect(m_encoder, &TEncoderProcess::outputReady, this, [this] {
        QByteArray chunk;
        while (m_encoder->TakeChunk(chunk))
            m_report += chunk;
        read(false);
    });
    connect(m_encoder, &TEncoderProcess::ended, this, &TMultiProbe::encoderEnded);
}

TMultiProbe::~TMultiProbe()
{
    Cancel();
}

void TMultiProbe::ProbeMedia(const QString &encoderPath, const QStringList &paths, int timeoutMs)
{
    Cancel();
    m_paths = paths;
    m_reported = QList<bool>(paths.size(), false);
    m_report.clear();
    m_described = 0;
    m_timeoutMs = timeoutMs;
    m_timedOut = false;
    m_running = true;
    QString arguments;
    for (const QString &path : paths)
        arguments += QStringLiteral(" -i ") + QuoteArgument(path);
    if (!m_encoder->Start(encoderPath, arguments)) {
        m_running = false;
        emit ended(0, false);
        return;
    }
    m_timeout.start(timeoutMs);
}

void TMultiProbe::Cancel()
{
    m_running = false;
    m_timeout.stop();
    m_encoder->Terminate();
}

void TMultiProbe::read(bool ended)
{
    const ProbeSplit split = SplitProbeReport(m_report, ended);
    const int described = int(std::min(split.inputs.size(), qsizetype(m_paths.size())));
    if (described > m_described) {
        m_described = described;
        // The time allowed is each file's own, as for a probe alone.
        if (!ended)
            m_timeout.start(m_timeoutMs);
    }
    // What the encoder says after its inputs is known once it has described them all and ended
    // of itself.
    const bool endKnown = ended && !m_timedOut && described == m_paths.size();
    for (int i = 0; i < described; ++i) {
        if (m_reported.at(i))
            continue;
        const QByteArray report = split.banner + split.inputs.at(i);
        ProbeValues values;
        if (endKnown) {
            values = valuesOf(report + split.rest, m_paths.at(i));
        } else {
            // A report without a field the cut looks for lets the cut run on past the input's
            // description; such values wait for the encoder's last words.
            values = valuesOf(report, m_paths.at(i));
            const ProbeValues further
                    = valuesOf(report + "\n, , , Duration: , Video, , ,\n", m_paths.at(i));
            if (values.length != further.length || values.frameSize != further.frameSize)
                continue;
        }
        m_reported[i] = true;
        emit probed(i, values);
        if (!m_running)
            return; // cancelled by whoever heard it
    }
}

void TMultiProbe::encoderEnded()
{
    if (!m_running)
        return;
    m_timeout.stop();
    QByteArray chunk;
    while (m_encoder->TakeChunk(chunk))
        m_report += chunk;
    read(true);
    if (!m_running)
        return;
    const int opening = m_described;
    if (m_timedOut && opening < m_paths.size()) {
        // The file being opened took too long: it keeps what its report gave so far, as a probe
        // of it alone would.
        const ProbeSplit split = SplitProbeReport(m_report, true);
        m_reported[opening] = true;
        emit probed(opening, valuesOf(split.banner + split.rest, m_paths.at(opening)));
        if (!m_running)
            return;
    }
    m_running = false;
    emit ended(std::min(opening + 1, int(m_paths.size())), true);
}
