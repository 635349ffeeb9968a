#include "tasks/mediaprobe.h"

#include "base/commandline.h"
#include "base/encoder.h"

TMediaProbe::TMediaProbe(QObject *parent)
    : QObject(parent)
    , m_encoder(new TEncoderProcess(this))
{
    m_timeout.setSingleShot(true);
    // A probe that hangs is ended; the file keeps what the report gave so far.
    connect(&m_timeout, &QTimer::timeout, m_encoder, &TEncoderProcess::Terminate);
    connect(m_encoder, &TEncoderProcess::outputReady, this, [this] {
        QByteArray chunk;
        while (m_encoder->TakeChunk(chunk))
            m_report += chunk;
    });
    connect(m_encoder, &TEncoderProcess::ended, this, &TMediaProbe::encoderEnded);
}

TMediaProbe::~TMediaProbe()
{
    Cancel();
}

void TMediaProbe::ProbeMedia(const QString &encoderPath, const QString &path, int timeoutMs)
{
    Cancel();
    m_path = path;
    m_report.clear();
    m_running = true;
    if (!m_encoder->Start(encoderPath, QStringLiteral(" -i ") + QuoteArgument(path))) {
        encoderEnded();
        return;
    }
    m_timeout.start(timeoutMs);
}

void TMediaProbe::Cancel()
{
    m_running = false;
    m_timeout.stop();
    m_encoder->Terminate();
}

void TMediaProbe::encoderEnded()
{
    if (!m_running)
        return;
    m_running = false;
    m_timeout.stop();
    QByteArray chunk;
    while (m_encoder->TakeChunk(chunk))
        m_report += chunk;
    // The report is cut once, whole: a long one (chapters, metadata) spans several chunks, and
    // a multi-byte character may be split between two of them.
    const QString report = QString::fromLocal8Bit(m_report);
    ProbeValues values = CutProbeReport(report, m_path);
    values.media = ParseMediaInfo(report);
    emit finished(values);
}
