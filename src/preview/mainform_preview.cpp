// The preview player at the top of the right-hand column: play, pause/resume and stop the
// input file of the selected task, with a position bar and a time label.
#include "app/mainform.h"

#include "app/artwork.h"
#include "app/programlook.h"

#include "tasks/tasklist.h"

#include "preview/previewplayer.h"
#include "tasks/timecode.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QAction>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Light marks on the dark panel, with a hover, a press and a focus mark of their own (tag 9999).
QToolButton *mediaButton(QWidget *parent, const QString &name, const QString &hint, GlyphKind glyph,
                         const QRect &geometry)
{
    // Parented to the panel, so the panel owns and deletes it; the caller only keeps the pointer.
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

// Builds the preview controls on panPreview at fixed positions and connects the buttons, the timer
// and the position bar to the handlers below; it must run before any of them, since they all use
// the pointers it sets.
void TMainForm::bindPreviewHandlers()
{
    VideoWindow1 = new QWidget(panPreview);
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setGeometry(0, 21, 233, 140);
    VideoWindow1->setAutoFillBackground(true);
    QPalette black = VideoWindow1->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow1->setPalette(black);

    TrackBar = new QSlider(Qt::Horizontal, panPreview);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setGeometry(3, 170, 227, 21);
    TrackBar->setTickPosition(QSlider::TicksAbove);
    // An empty range until the first tick reads the graph's duration, so the thumb cannot move
    // before anything plays.
    TrackBar->setRange(0, 0);

    sbtnPlay = mediaButton(panPreview, QStringLiteral("sbtnPlay"), QStringLiteral("Play"),
                           GlyphKind::Play, QRect(12, 201, 38, 22));
    sbtnPause
            = mediaButton(panPreview, QStringLiteral("sbtnPause"), QStringLiteral("Pause / Resume"),
                          GlyphKind::Pause, QRect(56, 201, 37, 22));
    sbtnStop = mediaButton(panPreview, QStringLiteral("sbtnStop"), QStringLiteral("Stop"),
                           GlyphKind::Stop, QRect(98, 201, 38, 22));

    labPreviewTime = new QLabel(QStringLiteral("00:00:00"), panPreview);
    labPreviewTime->setObjectName(QStringLiteral("labPreviewTime"));
    labPreviewTime->setGeometry(164, 207, 57, 13);
    labPreviewTime->setStyleSheet(QStringLiteral("color: white;"));

    tmrTrackBar = new QTimer(this);
    tmrTrackBar->setObjectName(QStringLiteral("tmrTrackBar"));
    // One tick a second; only the play and resume paths start it.
    tmrTrackBar->setInterval(1000);

    // The graph is created with VideoWindow1 as its parent, so it goes when that window goes.
    FilterGraph = new TMediaPreviewGraph(VideoWindow1);

    connect(sbtnPlay, &QToolButton::clicked, this, &TMainForm::sbtnPlayClick);
    connect(sbtnPause, &QToolButton::clicked, this, &TMainForm::sbtnPauseClick);
    connect(sbtnStop, &QToolButton::clicked, this, &TMainForm::sbtnStopClick);
    connect(tmrTrackBar, &QTimer::timeout, this, &TMainForm::TrackBarTick);
    // A drag seeks where the thumb is let go; a click beside the thumb seeks at once.
    connect(TrackBar, &QSlider::sliderReleased, this,
            [this] { FilterGraph->Seek(TrackBar->value()); });
    // Page steps and clicks beside the thumb trigger actions other than SliderMove, so they seek
    // at once; a drag sends SliderMove and seeks only on release. sliderPosition is read because,
    // when this signal fires, the position already has the action's result but value does not yet.
    connect(TrackBar, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            FilterGraph->Seek(TrackBar->sliderPosition());
    });
}

// Plays from scratch each time: the graph is activated on first use only, cleared of the previous
// file, given the task's input file and run, and the timer starts so the bar follows.
void TMainForm::PreviewSelectedTask()
{
    const int row = Tasks().FirstSelected();
    if (row < 0)
        return;
    if (!FilterGraph->IsActive())
        FilterGraph->Activate();
    FilterGraph->Clear();
    // A file that cannot be rendered plays as an empty, silent preview.
    FilterGraph->RenderFile(Tasks().At(row).inputFile);
    FilterGraph->Run();
    tmrTrackBar->start();
}

void TMainForm::ltvTaskDblClick()
{
    if (Tasks().FirstSelected() >= 0)
        PreviewSelectedTask();
}

// With tasks but no selection, the first row is selected so Play has something to play; an empty
// list does nothing.
void TMainForm::sbtnPlayClick()
{
    if (Tasks().Count() == 0)
        return;
    if (Tasks().FirstSelected() < 0)
        Tasks().SetSelected(0, true);
    PreviewSelectedTask();
}

// Toggles between playing and paused, stopping the timer while paused so the bar and time label
// hold still; stopped or never started, Pause does nothing and Play must start the file again.
void TMainForm::sbtnPauseClick()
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

// Stops the graph and the timer; the bar and the time label keep their last values.
void TMainForm::sbtnStopClick()
{
    FilterGraph->Stop();
    tmrTrackBar->stop();
}

// The thumb is not moved while held, so a drag is not pulled back under the user. The range is set
// again on every tick because the duration is known only once a file plays; seconds are cut to
// int, so 12.9 s puts the thumb at 12.
void TMainForm::TrackBarTick()
{
    if (TrackBar->isSliderDown() || FilterGraph->State() != gsPlaying)
        return;
    TrackBar->setRange(0, int(FilterGraph->DurationSeconds()));
    TrackBar->setValue(int(FilterGraph->PositionSeconds()));
    TrackBarTimer();
}

void TMainForm::TrackBarTimer()
{
    // The label shows the bar's value rather than asking the graph again, so text and thumb always
    // agree.
    labPreviewTime->setText(SecondsToTimeCode(TrackBar->value()));
}
