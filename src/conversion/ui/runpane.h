#pragma once

#include "conversion/runend.h"

#include <QSet>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;
class TBatch;
class TPictureButton;
class TTaskList;

// The run's part of the window's bottom panel: Start and Stop on their picture, the progress
// panel that takes the idle panel's place while a run lasts (the running files, the clock, the
// bars, Pause/Resume and Stop After Current), and what the window does when a run ends.
//
// It lies over the whole bottom panel and draws nothing of its own; the idle panel, handed in,
// belongs to the window and is only hidden and shown again. It follows the batch's signals,
// whoever started the run.
class TRunPane : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the bottom panel; the pane takes its whole rectangle. The window must keep the
    // idle panel above the pane: both reach into the picture's panel.
    TRunPane(TBatch &batch, QWidget &idlePanel, QWidget *parent);

public slots:
    // The Start command: checks the output folder, then starts converting every task in list
    // order and returns; the run goes on through the event loop. Ignored while a run is going.
    void tbtnStartClick();
    // The Stop command: ends the running encoders; the run marks their tasks "Stop".
    void tbtnStopClick();
    // The picture's Start: nothing without a task, unless files are still coming in; they join
    // the run.
    void imgStartClick();
    void imgStopClick();
    // Stop in Start's place while a run lasts, and back.
    void LockControls();
    void UnlockControls();
    // A run has started: Stop shown, the progress panel in the idle panel's place, the clock on.
    void RunConversion();
    // The run's reports: the bars, the running files.
    void RunProgress(int current, int total);
    void RunConverting(const QString &files);
    // Tasks' statuses changed during a run: the panel names the files being converted.
    void RunTasksChanged(int first, int last);
    // The run's end: the end actions of a completed run, the message of a stopped or failed
    // one; then Start is back.
    void RunEnded(RunEnd how, int failed, int count);
    // Clock off, idle panel back: what every run that does not close the program ends with.
    void EndRun();
    // Once a second while a run goes: elapsed and remaining time.
    void timerTimeTimer();
    // For a window closing once the user has agreed to stop a run in progress: it ends the
    // encoders, marks their tasks "Stop" and ends, so the close goes on as usual.
    void StopRunForClose();
    // A run with failures whose end step closes the program leaves a note in Preferences.ini;
    // the next start tells how many tasks failed and offers to open the run's report.
    void KeepUnreportedFailures();
    void TellUnreportedFailures();

    // The picture buttons' hover and pressed pictures. The pointer over the panel or the
    // picture behind the buttons brings both back to normal.
    void imgStartMouseMove();
    void imgStartMouseDown();
    void imgStartMouseUp();
    void imgStopMouseMove();
    void imgStopMouseDown();
    void imgStopMouseUp();
    void panBottomRightMouseMove();
    void Image3MouseMove();

signals:
    // Start is about to ask the batch: a value still being edited elsewhere must be committed.
    void startRequested();
    // Start found no output folder: the place to name one should take the focus.
    void outputFolderMissing();
    // The run's end step closes the program.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createProgressPanel();
    void createPicturePanel();
    void bindRun();
    TTaskList &tasks() const;

    TBatch &m_batch;
    QWidget &m_idlePanel;

    QWidget *panBottomLeft = nullptr;
    QLabel *labConvertingFile = nullptr;
    QLabel *labElapsed = nullptr;
    QLabel *labRemaining = nullptr;
    QProgressBar *pgbCurrent = nullptr;
    QLabel *labCurProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QLabel *labTotalProgress = nullptr;
    QLabel *labFileCount = nullptr;
    QTimer *timerTime = nullptr;

    QWidget *panBottomRight = nullptr;
    QLabel *Image3 = nullptr; // the picture behind the picture buttons
    TPictureButton *imgStart = nullptr;
    TPictureButton *imgStop = nullptr;

    // The rows whose task the run is converting now, as their statuses tell.
    QSet<int> RunningRows;
};
