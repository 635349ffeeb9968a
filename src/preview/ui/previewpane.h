#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class TBatch;
class TPreviewGraph;

// The preview player at the top of the right-hand column: play, pause/resume and stop the input
// file of the selected task, with a position bar and a time label. The pane is the panel
// "panPreview"; the window gives it its place. A run stops the preview as it starts, and the
// player stays usable while the run goes on.
class TPreviewPane : public QWidget
{
    Q_OBJECT
public:
    TPreviewPane(TBatch &batch, QWidget *parent);

    // The player's graph, a child of VideoWindow1.
    TPreviewGraph *Graph() const { return FilterGraph; }
    // Puts another graph in the player's place (tests record what the player asks of it); the
    // pane takes it and the one before goes.
    void SetGraph(TPreviewGraph *graph);

public slots:
    // Plays the selected task with the lowest row from its beginning; nothing when none is.
    void PreviewSelectedTask();
    void sbtnPlayClick();
    void sbtnPauseClick();
    void sbtnStopClick();
    // Once a second while playing: the bar follows the graph unless its thumb is held, then
    // TrackBarTimer.
    void TrackBarTick();
    void TrackBarTimer();

private:
    void createControls();

    TBatch &m_batch;
    QWidget *VideoWindow1 = nullptr;
    QSlider *TrackBar = nullptr;
    QTimer *tmrTrackBar = nullptr;
    QToolButton *sbtnPlay = nullptr;
    QToolButton *sbtnPause = nullptr;
    QToolButton *sbtnStop = nullptr;
    QLabel *labPreviewTime = nullptr;
    TPreviewGraph *FilterGraph = nullptr;
};
