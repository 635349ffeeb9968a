#pragma once

#include <QObject>

class QLabel;
class QTimer;
class QToolButton;
class QWidget;
class TBatch;
class TTimerHold;

// The progress panel's Pause/Resume and "Stop After Current" buttons beside Stop, with their
// keys (F6, Ctrl+F5), the panel's "Paused" line, and the hold of the run's clock while paused.
// It keeps itself in step with the batch's signals, whoever paused the run.
class TRunPauseControls : public QObject
{
    Q_OBJECT
public:
    // `panel` is the progress panel; `clock` the run's one-second timer; the keys work anywhere
    // in `window`'s window while it is shown.
    TRunPauseControls(TBatch &batch, QWidget *panel, QTimer &clock, QWidget *window);

    QToolButton *PauseButton() const { return m_pause; }
    QToolButton *StopAfterButton() const { return m_stopAfter; }
    QLabel *StateLabel() const { return m_state; }

    // The commands, as the buttons and keys give them; nothing while no run goes.
    void PauseClick();
    void StopAfterClick();

private:
    void pausedChanged(bool paused);
    void showState();

    TBatch &m_batch;
    TTimerHold *m_clockHold;
    QToolButton *m_pause;
    QToolButton *m_stopAfter;
    QLabel *m_state;
};
