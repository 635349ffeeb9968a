#include "conversion/ui/runpausecontrols.h"

#include "conversion/batch.h"
#include "conversion/processhold.h"
#include "conversion/timerhold.h"
#include "platform/programlook.h"
#include "platform/tooltips.h"

#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The faces of the run's buttons, in the family of Start (green) and Stop (red).
const QColor PauseFace(201, 138, 46);
const QColor ResumeFace(46, 139, 120);
const QColor StopAfterFace(168, 88, 110);

// Where the panel's picture buttons begin; the row of buttons ends a little before them.
constexpr int RowRight = 620;
constexpr int RowTop = 64;
constexpr int RowHeight = 22;
constexpr int ButtonGap = 6;

enum class Mark { Pause, Resume, StopAfter };

// The mark in a light circle, as the Start and Stop pictures have it, at a button's size.
QIcon markIcon(Mark mark, const QColor &face)
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setBrush(face.darker(105));
    switch (mark) {
    case Mark::Pause:
        painter.drawRect(QRectF(4.5, 4, 2.5, 8));
        painter.drawRect(QRectF(9, 4, 2.5, 8));
        break;
    case Mark::Resume: {
        QPainterPath triangle;
        triangle.moveTo(5.5, 3.8);
        triangle.lineTo(12, 8);
        triangle.lineTo(5.5, 12.2);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        break;
    }
    case Mark::StopAfter: {
        // Play to the end: the running files go on to their end, then nothing more.
        QPainterPath triangle;
        triangle.moveTo(4, 4.2);
        triangle.lineTo(9.5, 8);
        triangle.lineTo(4, 11.8);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawRect(QRectF(10, 4.2, 2.2, 7.6));
        break;
    }
    }
    return QIcon(pixmap);
}

// A small button in the look of the Start and Stop pictures: a rounded face in its colour
// with a soft shade, the mark in a light circle, a bold white caption.
void styleButton(QToolButton *button, const QColor &face)
{
    const QString sheet = QStringLiteral(
            "QToolButton { color: white; font-weight: bold; border: 1px solid %2;"
            " border-radius: 6px; padding: 1px 7px 1px 4px;"
            " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 1 %3); }"
            "QToolButton:hover { border-color: %4;"
            " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %5, stop: 1 %4); }"
            "QToolButton:pressed, QToolButton:checked { border-color: %6; padding-top: 2px;"
            " padding-bottom: 0px; background: %7; }"
            "QToolButton:focus { border: 1px dashed white; }"
            "QToolButton:disabled { color: rgba(255, 255, 255, 150); background: %8; }");
    button->setStyleSheet(sheet.arg(face.lighter(112).name(), face.darker(125).name(), face.name(),
                                    face.lighter(115).name(), face.lighter(128).name(),
                                    face.darker(140).name(), face.darker(118).name(),
                                    face.darker(150).name()));
}

QToolButton *runButton(QWidget *panel, const QString &name, const QString &hint)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    ShowToolTipBelow(button);
    SetTag(button, UnskinnedTag);
    // Like Start and Stop, reached by its key from anywhere rather than by the focus.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

TRunPauseControls::TRunPauseControls(TBatch &batch, QWidget *panel, QTimer &clock, QWidget *window)
    : QObject(window)
    , m_batch(batch)
    , m_clockHold(new TTimerHold(clock, this))
    , m_pause(runButton(panel, QStringLiteral("btnRunPause"),
                        QStringLiteral("Hold the conversions still; Resume goes on where they "
                                       "stood (F6)")))
    , m_stopAfter(runButton(panel, QStringLiteral("btnStopAfter"),
                            QStringLiteral("Let the files being converted finish, start no more, "
                                           "then stop (Ctrl+F5)")))
    , m_state(new QLabel(panel))
{
    m_stopAfter->setText(QStringLiteral("Stop After Current"));
    m_stopAfter->setIcon(markIcon(Mark::StopAfter, StopAfterFace));
    styleButton(m_stopAfter, StopAfterFace);
    m_stopAfter->setCheckable(true);
    // One width for both captions, so the button never moves while it changes.
    m_pause->setText(QStringLiteral("Resume"));
    m_pause->setIcon(markIcon(Mark::Resume, ResumeFace));
    styleButton(m_pause, ResumeFace);
    const int pauseWidth = m_pause->sizeHint().width();
    const int stopAfterWidth = m_stopAfter->sizeHint().width();
    m_stopAfter->setGeometry(RowRight - stopAfterWidth, RowTop, stopAfterWidth, RowHeight);
    m_pause->setGeometry(m_stopAfter->x() - ButtonGap - pauseWidth, RowTop, pauseWidth, RowHeight);

    m_state->setObjectName(QStringLiteral("labRunState"));
    m_state->setStyleSheet(QStringLiteral("color: #ffd27a; font-weight: bold;"));
    m_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_state->setGeometry(200, RowTop, m_pause->x() - ButtonGap - 200, RowHeight);

    // Where the system cannot hold the encoders, the button is there but says it cannot.
    if (!ProcessHoldSupported()) {
        m_pause->setEnabled(false);
        m_pause->setToolTip(QStringLiteral("Conversions cannot be paused on this system"));
    }
    connect(m_pause, &QToolButton::clicked, this, &TRunPauseControls::PauseClick);
    connect(m_stopAfter, &QToolButton::clicked, this, &TRunPauseControls::StopAfterClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F6), window), &QShortcut::activated, this,
            &TRunPauseControls::PauseClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5), window), &QShortcut::activated, this,
            &TRunPauseControls::StopAfterClick);
    connect(&m_batch, &TBatch::pausedChanged, this, &TRunPauseControls::pausedChanged);
    connect(&m_batch, &TBatch::stoppingAfterRunning, this, &TRunPauseControls::showState);
    // Each run begins unpaused; one that ended paused leaves nothing held.
    connect(&m_batch, &TBatch::runStarted, this, &TRunPauseControls::showState);
    connect(&m_batch, &TBatch::runEnded, this, [this] {
        m_clockHold->Forget();
        showState();
    });
    showState();
}

void TRunPauseControls::PauseClick()
{
    if (!m_batch.Running())
        return;
    if (m_batch.Paused())
        m_batch.Resume();
    else
        m_batch.Pause();
    // The button shows what the batch did, even when it could not.
    showState();
}

void TRunPauseControls::StopAfterClick()
{
    if (m_batch.Running())
        m_batch.StopAfterRunning();
    showState();
}

void TRunPauseControls::pausedChanged(bool paused)
{
    if (paused)
        m_clockHold->Hold();
    else
        m_clockHold->Release();
    showState();
}

void TRunPauseControls::showState()
{
    const bool paused = m_batch.Paused();
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    m_pause->setIcon(
            markIcon(paused ? Mark::Resume : Mark::Pause, paused ? ResumeFace : PauseFace));
    styleButton(m_pause, paused ? ResumeFace : PauseFace);
    const bool stopping = m_batch.StoppingAfterRunning();
    m_stopAfter->setChecked(stopping);
    m_stopAfter->setEnabled(!stopping);
    // Paused says the most: nothing moves until Resume.
    m_state->setText(paused             ? QStringLiteral("Paused")
                             : stopping ? QStringLiteral("Stopping after these files")
                                        : QString());
}
