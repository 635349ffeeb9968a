// The progress panel that takes the idle panel's place during a run, the run's timer, and the
// binding of the Start and Stop commands.
#include "app/mainform.h"

#include "tasks/tasklist.h"

#include "conversion/batch.h"
#include "conversion/ui/runpausecontrols.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

namespace {

const QColor CaptionColor(235, 235, 235);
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

void TMainForm::bindConversionHandlers()
{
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

    timerTime = new QTimer(this);
    timerTime->setObjectName(QStringLiteral("timerTime"));
    timerTime->setInterval(1000);
    // Ticks are counted as seconds, so they must not drift as coarse timers may.
    timerTime->setTimerType(Qt::PreciseTimer);
    connect(timerTime, &QTimer::timeout, this, &TMainForm::timerTimeTimer);
    // Pause/Resume and Stop After Current, in the panel's lower right beside Stop.
    new TRunPauseControls(Batch(), panBottomLeft, *timerTime, this);
    connect(&Batch(), &TBatch::runStarted, this, &TMainForm::RunConversion);
    connect(&Batch(), &TBatch::progressChanged, this, &TMainForm::RunProgress);
    connect(&Batch(), &TBatch::convertingChanged, this, &TMainForm::RunConverting);
    connect(&Tasks(), &TTaskList::tasksChanged, this, &TMainForm::RunTasksChanged);
    connect(&Batch(), &TBatch::runEnded, this, &TMainForm::RunEnded);

    connect(imgStart, &QAbstractButton::clicked, this, &TMainForm::imgStartClick);
    connect(imgStop, &QAbstractButton::clicked, this, &TMainForm::imgStopClick);
    // The picture buttons take no focus; their keys reach them from anywhere in the window.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &TMainForm::imgStartClick);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5), this), &QShortcut::activated, this,
            &TMainForm::tbtnStopClick);
}
