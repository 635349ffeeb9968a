// The preview player: the controls, the graph and what the buttons and the bar's timer do.
#include "preview/ui/previewpane.h"

#include "platform/artwork.h"
#include "platform/programlook.h"

#include "conversion/batch.h"
#include "tasks/tasklist.h"
#include "tasks/timecode.h"

#include "preview/previewplayer.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

// Light marks on the dark panel, with a hover, a press and a focus mark of their own (tag 9999).
QToolButton *mediaButton(QWidget *parent, const QString &name, const QString &hint, GlyphKind glyph,
                         const QRect &geometry)
{
    // Parented to the pane, which deletes it with itself.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    SetTag(button, UnskinnedTag);
    button->setIcon(Glyph(glyph, 14, QColor(235, 235, 235)));
    button->setIconSize(QSize(14, 14));
    button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 3px;"
                           " background: transparent; }"
                           "QToolButton:hover { background: rgba(255, 255, 255, 46);"
                           " border-color: rgba(255, 255, 255, 90); }"
                           "QToolButton:pressed { background: rgba(0, 0, 0, 70); }"
                           "QToolButton:focus { border: 1px dashed white; }"));
    return button;
}

} // namespace

// Keeps the batch by reference, so the batch must outlive the pane; parent must not be null, since
// its palette is read here.
TPreviewPane::TPreviewPane(TBatch &batch, QWidget *parent)
    : QWidget(parent)
    , m_batch(batch)
{
    setObjectName(QStringLiteral("panPreview"));
    // The colour of the column it stands in, as its own: under the skin's style sheet a
    // panel's colour does not pass on to the panels inside it.
    setAutoFillBackground(true);
    QPalette column = palette();
    column.setColor(QPalette::Window, parent->palette().color(QPalette::Window));
    setPalette(column);
    // The controls must exist before the connections below take their pointers.
    createControls();
    connect(sbtnPlay, &QToolButton::clicked, this, &TPreviewPane::sbtnPlayClick);
    connect(sbtnPause, &QToolButton::clicked, this, &TPreviewPane::sbtnPauseClick);
    connect(sbtnStop, &QToolButton::clicked, this, &TPreviewPane::sbtnStopClick);
    connect(tmrTrackBar, &QTimer::timeout, this, &TPreviewPane::TrackBarTick);
    // A drag seeks where the thumb is let go; a click beside the thumb seeks at once.
    connect(TrackBar, &QSlider::sliderReleased, this,
            [this] { FilterGraph->Seek(TrackBar->value()); });
    // Page steps and clicks beside the thumb trigger actions other than SliderMove and seek at
    // once; a drag seeks only on release. sliderPosition already holds the action's result when
    // the signal fires, while value does not yet.
    connect(TrackBar, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            FilterGraph->Seek(TrackBar->sliderPosition());
    });
    // The encoders get the machine to themselves; the player itself stays usable.
    connect(&m_batch, &TBatch::runStarted, this, &TPreviewPane::sbtnStopClick);
}

// Deletes the current graph, the default one from createControls at first, and keeps the new one
// as a child of VideoWindow1; graph must not be null, since it is used right away.
void TPreviewPane::SetGraph(TPreviewGraph *graph)
{
    delete FilterGraph;
    FilterGraph = graph;
    FilterGraph->setParent(VideoWindow1);
}

void TPreviewPane::createControls()
{
    VideoWindow1 = new QWidget(this);
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setGeometry(0, 21, 233, 140);
    VideoWindow1->setAutoFillBackground(true);
    QPalette black = VideoWindow1->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow1->setPalette(black);

    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setGeometry(3, 170, 227, 21);
    TrackBar->setTickPosition(QSlider::TicksAbove);
    // The range stays empty until the first tick reads the graph's duration.
    TrackBar->setRange(0, 0);

    sbtnPlay = mediaButton(this, QStringLiteral("sbtnPlay"), QStringLiteral("Play"),
                           GlyphKind::Play, QRect(12, 201, 38, 22));
    sbtnPause = mediaButton(this, QStringLiteral("sbtnPause"), QStringLiteral("Pause / Resume"),
                            GlyphKind::Pause, QRect(56, 201, 37, 22));
    sbtnStop = mediaButton(this, QStringLiteral("sbtnStop"), QStringLiteral("Stop"),
                           GlyphKind::Stop, QRect(98, 201, 38, 22));

    labPreviewTime = new QLabel(QStringLiteral("00:00:00"), this);
    labPreviewTime->setObjectName(QStringLiteral("labPreviewTime"));
    labPreviewTime->setGeometry(164, 207, 57, 13);
    labPreviewTime->setStyleSheet(QStringLiteral("color: white;"));

    tmrTrackBar = new QTimer(this);
    tmrTrackBar->setObjectName(QStringLiteral("tmrTrackBar"));
    // The timer only runs while playing; play and resume start it, pause and stop end it.
    tmrTrackBar->setInterval(1000);

    // The default graph, which SetGraph may replace.
    FilterGraph = new TMediaPreviewGraph(VideoWindow1);
}

// Restarts playback each time: the graph is activated on first use only, emptied of the previous
// file, given the task's input file and run, then the timer starts so the bar follows.
void TPreviewPane::PreviewSelectedTask()
{
    const int row = m_batch.Tasks().FirstSelected();
    if (row < 0)
        return;
    if (!FilterGraph->IsActive())
        FilterGraph->Activate();
    FilterGraph->Clear();
    // A file that cannot be rendered plays as an empty, silent preview.
    FilterGraph->RenderFile(m_batch.Tasks().At(row).inputFile);
    FilterGraph->Run();
    tmrTrackBar->start();
}

// An empty list does nothing; with tasks but none selected, row 0 is selected first so Play has a
// file.
void TPreviewPane::sbtnPlayClick()
{
    if (m_batch.Tasks().Count() == 0)
        return;
    if (m_batch.Tasks().FirstSelected() < 0)
        m_batch.Tasks().SetSelected(0, true);
    PreviewSelectedTask();
}

// Playing pauses and stops the timer, paused resumes and restarts it; a stopped or unstarted graph
// is left alone, so only Play starts a file.
void TPreviewPane::sbtnPauseClick()
{
    switch (FilterGraph->State()) {
    case gsPlaying:
        FilterGraph->Pause();
        tmrTrackBar->stop();
        break;
    case gsPaused:
        FilterGraph->Run();
        tmrTrackBar->start();
        break;
    case gsUninitialized:
    case gsStopped:
        break;
    }
}

// Also runs when the batch starts a run; the bar and the time label keep their last values.
void TPreviewPane::sbtnStopClick()
{
    FilterGraph->Stop();
    tmrTrackBar->stop();
}

// Skipped while the thumb is held so a drag is not undone; the range is reset every tick since the
// duration exists only once a file plays, and seconds are cut to int, so 59.8 s reads 59.
void TPreviewPane::TrackBarTick()
{
    if (TrackBar->isSliderDown() || FilterGraph->State() != gsPlaying)
        return;
    TrackBar->setRange(0, int(FilterGraph->DurationSeconds()));
    TrackBar->setValue(int(FilterGraph->PositionSeconds()));
    TrackBarTimer();
}

// Reads the bar rather than the graph, so the label always matches the thumb.
void TPreviewPane::TrackBarTimer()
{
    labPreviewTime->setText(SecondsToTimeCode(TrackBar->value()));
}
