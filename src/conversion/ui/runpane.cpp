// The run pane's controls: the progress panel that takes the idle panel's place during a run,
// the picture panel with Start and Stop, the run's clock, and their binding to the batch.
#include "conversion/ui/runpane.h"

#include "conversion/batch.h"
#include "conversion/ui/runpausecontrols.h"
#include "platform/artwork.h"
#include "platform/picturebutton.h"
#include "platform/placedwidget.h"
#include "tasks/tasklist.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

namespace {

const QColor CaptionColor(235, 235, 235);
// The darker backdrop of the bottom panels, in the program's blue.
const QColor Backdrop(46, 88, 140);
// Between a caption and the value it names, and on each side of a bar.
constexpr int CaptionGap = 6;
constexpr int BarGap = 4;
// Where the picture buttons' panel begins: nothing of the progress panel may reach under it.
constexpr int PanelRight = 628;

QLabel *progressLabel(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(CaptionColor.name()));
    label->adjustSize();
    return label;
}

// A value stands out from its caption: white and bold, starting a gap after the caption, in
// a fixed width so its changing text never moves what follows.
QLabel *valueLabel(QWidget *parent, const QString &name, const QString &text, const QLabel *caption,
                   int width)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label->adjustSize();
    label->setGeometry(caption->geometry().right() + 1 + CaptionGap, caption->y(), width,
                       label->height());
    return label;
}

QProgressBar *progressBar(QWidget *parent, const QString &name, const QLabel *caption, int y)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(caption->geometry().right() + 1 + BarGap, y, 210, 17);
    bar->setRange(0, 100);
    bar->setValue(0);
    // The percentage has its own label beside the bar.
    bar->setTextVisible(false);
    return bar;
}

} // namespace

TRunPane::TRunPane(TBatch &batch, QWidget &idlePanel, QWidget *parent)
    : QWidget(parent)
    , m_batch(batch)
    , m_idlePanel(idlePanel)
{
    setObjectName(QStringLiteral("runPane"));
    setGeometry(parent->rect());
    createPicturePanel();
    createProgressPanel();
    bindRun();
}

TTaskList &TRunPane::tasks() const
{
    return m_batch.Tasks();
}

void TRunPane::createPicturePanel()
{
    panBottomRight
            = MakePanel(this, QStringLiteral("panBottomRight"), QRect(628, 0, 184, 90), Backdrop);
    panBottomRight->setMouseTracking(true);
    // A picture that keeps its colours while a dialog disables the window.
    Image3 = MakePlaced<QLabel>(panBottomRight, QStringLiteral("Image3"), QRect(0, 0, 184, 90));
    Image3->setAutoFillBackground(true);
    QPalette picture = Image3->palette();
    picture.setBrush(QPalette::Window, QBrush(PanelBackdrop(Image3->size())));
    Image3->setPalette(picture);
    Image3->setMouseTracking(true);
    imgStart = MakePlaced<TPictureButton>(panBottomRight, QStringLiteral("imgStart"),
                                          QRect(16, 16, 133, 65));
    imgStart->SetPictures(StartPicture(0), StartPicture(1), StartPicture(2));
    imgStart->setText(QStringLiteral("Start"));
    imgStart->setToolTip(QStringLiteral("Convert every task of the list, from the top (F5)"));
    imgStop = MakePlaced<TPictureButton>(panBottomRight, QStringLiteral("imgStop"),
                                         QRect(16, 16, 133, 65));
    imgStop->SetPictures(StopPicture(0), StopPicture(1), StopPicture(2));
    imgStop->setText(QStringLiteral("Stop"));
    imgStop->setToolTip(QStringLiteral("Stop converting; finished files are kept (Shift+F5)"));
    imgStop->hide();

    connect(imgStart, &TPictureButton::mouseMove, this, &TRunPane::imgStartMouseMove);
    connect(imgStart, &TPictureButton::mouseDown, this, &TRunPane::imgStartMouseDown);
    connect(imgStart, &TPictureButton::mouseUp, this, &TRunPane::imgStartMouseUp);
    connect(imgStop, &TPictureButton::mouseMove, this, &TRunPane::imgStopMouseMove);
    connect(imgStop, &TPictureButton::mouseDown, this, &TRunPane::imgStopMouseDown);
    connect(imgStop, &TPictureButton::mouseUp, this, &TRunPane::imgStopMouseUp);
    panBottomRight->installEventFilter(this);
    Image3->installEventFilter(this);
}

void TRunPane::createProgressPanel()
{
    // Swapped with the idle panel while a run lasts; the same place and width. It reaches 19
    // pixels into the picture's panel: its controls stay whole above it, and its own
    // background gives way to the picture below.
    panBottomLeft
            = MakePanel(this, QStringLiteral("panBottomLeft"), QRect(0, 0, 637, 90), Backdrop);
    panBottomLeft->setAutoFillBackground(false);
    panBottomLeft->hide();

    // Captions where the layout puts them; each value follows its caption.
    const int top = 12;
    const int bottom = 45;
    const QLabel *converting
            = progressLabel(panBottomLeft, QString(), QStringLiteral("Converting:"), 19, top);
    labConvertingFile = valueLabel(panBottomLeft, QStringLiteral("labConvertingFile"),
                                   QStringLiteral("No File"), converting, 249);
    const QLabel *elapsed
            = progressLabel(panBottomLeft, QString(), QStringLiteral("Time Elapsed:"), 338, top);
    labElapsed = valueLabel(panBottomLeft, QStringLiteral("labElapsed"), QStringLiteral("00:00:00"),
                            elapsed, 66);
    const QLabel *remaining
            = progressLabel(panBottomLeft, QString(), QStringLiteral("Time Remaining:"), 485, top);
    labRemaining = valueLabel(panBottomLeft, QStringLiteral("labRemaining"),
                              QStringLiteral("00:00:00"), remaining, 56);
    labRemaining->setFixedWidth(qMin(56, PanelRight - 1 - labRemaining->x()));
    // The file's name must leave the elapsed time's caption clear.
    labConvertingFile->setFixedWidth(elapsed->x() - CaptionGap - labConvertingFile->x());

    const QLabel *current
            = progressLabel(panBottomLeft, QString(), QStringLiteral("Current:"), 20, bottom);
    pgbCurrent = progressBar(panBottomLeft, QStringLiteral("pgbCurrent"), current, 42);
    labCurProgress
            = progressLabel(panBottomLeft, QStringLiteral("labCurProgress"), QStringLiteral("0%"),
                            pgbCurrent->geometry().right() + 1 + BarGap, bottom);
    // The percentage has the room up to the next caption; the text-fit test holds "100%" to it.
    const int totalX = 318;
    labCurProgress->setFixedWidth(totalX - BarGap - 1 - labCurProgress->x());
    const QLabel *total
            = progressLabel(panBottomLeft, QString(), QStringLiteral("Total:"), totalX, bottom);
    pgbTotal = progressBar(panBottomLeft, QStringLiteral("pgbTotal"), total, 42);
    labTotalProgress
            = progressLabel(panBottomLeft, QStringLiteral("labTotalProgress"), QStringLiteral("0%"),
                            pgbTotal->geometry().right() + 1 + BarGap, bottom);
    labTotalProgress->setFixedWidth(labCurProgress->width());
    for (QLabel *percent : {labCurProgress, labTotalProgress})
        percent->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // Which of the batch's files is being converted, in the panel's lower part.
    labFileCount = progressLabel(panBottomLeft, QStringLiteral("labFileCount"), QString(), 19, 68);
    labFileCount->setFixedSize(300, labCurProgress->height());
}

void TRunPane::bindRun()
{
    timerTime = new QTimer(this);
    timerTime->setObjectName(QStringLiteral("timerTime"));
    timerTime->setInterval(1000);
    // Ticks are counted as seconds, so they must not drift as coarse timers may.
    timerTime->setTimerType(Qt::PreciseTimer);
    connect(timerTime, &QTimer::timeout, this, &TRunPane::timerTimeTimer);
    // Pause/Resume and Stop After Current, in the panel's lower right beside Stop.
    new TRunPauseControls(m_batch, panBottomLeft, *timerTime, this);
    connect(&m_batch, &TBatch::runStarted, this, &TRunPane::RunConversion);
    connect(&m_batch, &TBatch::progressChanged, this, &TRunPane::RunProgress);
    connect(&m_batch, &TBatch::convertingChanged, this, &TRunPane::RunConverting);
    connect(&tasks(), &TTaskList::tasksChanged, this, &TRunPane::RunTasksChanged);
    connect(&m_batch, &TBatch::runEnded, this, &TRunPane::RunEnded);

    connect(imgStart, &QAbstractButton::clicked, this, &TRunPane::imgStartClick);
    connect(imgStop, &QAbstractButton::clicked, this, &TRunPane::imgStopClick);
    // The picture buttons take no focus; their keys reach them from anywhere in the window (the
    // pane is shown whenever the window is).
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &TRunPane::imgStartClick);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5), this), &QShortcut::activated, this,
            &TRunPane::tbtnStopClick);
}

bool TRunPane::eventFilter(QObject *watched, QEvent *event)
{
    // Neither has a handler of its own to override.
    if (event->type() == QEvent::MouseMove) {
        if (watched == panBottomRight)
            panBottomRightMouseMove();
        else if (watched == Image3)
            Image3MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

void TRunPane::imgStartMouseMove()
{
    imgStart->MouseMove();
}

void TRunPane::imgStartMouseDown()
{
    imgStart->MouseDown();
}

void TRunPane::imgStartMouseUp()
{
    imgStart->MouseUp();
}

void TRunPane::imgStopMouseMove()
{
    imgStop->MouseMove();
}

void TRunPane::imgStopMouseDown()
{
    imgStop->MouseDown();
}

void TRunPane::imgStopMouseUp()
{
    imgStop->MouseUp();
}

void TRunPane::panBottomRightMouseMove()
{
    imgStart->ResetToNormal();
    imgStop->ResetToNormal();
}

void TRunPane::Image3MouseMove()
{
    imgStart->ResetToNormal();
    imgStop->ResetToNormal();
}
