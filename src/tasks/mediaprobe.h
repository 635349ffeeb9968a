#pragma once

#include "tasks/probereport.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TEncoderProcess;

// One probe of a file: the encoder run with ` -i "<file>"`, its whole report cut into the
// length and the frame size. It runs beside the caller, driven by the process's own signals;
// `finished` reports the values once, also when the encoder could not be started (empty values)
// or was ended for taking too long (what its report gave so far).
class TMediaProbe : public QObject
{
    Q_OBJECT
public:
    explicit TMediaProbe(QObject *parent = nullptr);
    ~TMediaProbe() override;

    // Starts the probe; `finished` may come before this returns, when the encoder cannot start.
    void ProbeMedia(const QString &encoderPath, const QString &path, int timeoutMs);
    // Ends the encoder at once, without reporting; the object can then be deleted.
    void Cancel();
    bool Running() const { return m_running; }

signals:
    void finished(const ProbeValues &values);

private:
    void encoderEnded();

    TEncoderProcess *m_encoder = nullptr;
    QTimer m_timeout;
    QString m_path;
    QByteArray m_report;
    bool m_running = false;
};
