// The task pane's controls at the places and sizes of the window's fixed layout, the lock a run
// puts on them, and the list's columns following its width.
#include "tasks/ui/taskpane.h"

#include "conversion/batch.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"

#include "platform/artwork.h"
#include "platform/placedwidget.h"
#include "platform/programlook.h"
#include "platform/tooltips.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/ui/taskcolumns.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

namespace {

const QColor TaskHeaderColor(202, 227, 255);
// The darker backdrop of the tool bars, in the program's blue; the strip along the window's
// left side has the same blue, so it reads as the frame and not as a gap.
const QColor Backdrop(46, 88, 140);
const QColor StripColor = Backdrop;

void fillWith(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The flat buttons keep their own look (tag 9999): a caption readable in every state, a
// visible press, a focus mark and a faded form while a run locks them. Their tooltips say what
// the caption does not.
QToolButton *flatButton(QWidget *parent, const QString &name, const QString &caption,
                        const QString &hint, const QRect &geometry, GlyphKind glyph, bool large)
{
    auto *button = MakePlaced<QToolButton>(parent, name, geometry);
    button->setText(caption);
    button->setToolTip(hint);
    ShowToolTipBelow(button);
    button->setAutoRaise(true);
    SetTag(button, UnskinnedTag);
    button->setFocusPolicy(Qt::TabFocus);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(Glyph(glyph, 24, QColor(235, 235, 235)));
        button->setIconSize(QSize(24, 24));
        button->setStyleSheet(QStringLiteral(
                "QToolButton { color: #ebebeb; font-weight: bold; border: 1px solid transparent;"
                " border-radius: 4px; background: transparent; padding: 2px; }"
                "QToolButton:hover { background: rgba(255, 255, 255, 38);"
                " border-color: rgba(255, 255, 255, 70); }"
                "QToolButton:pressed { background: rgba(0, 0, 0, 60); padding-top: 3px;"
                " padding-bottom: 1px; }"
                "QToolButton:focus { border: 1px dashed white; background: rgba(255, 255, 255, "
                "24); }"
                "QToolButton:disabled { color: rgba(235, 235, 235, 90); }"));
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(Glyph(glyph, 14, QColor(46, 88, 140)));
        button->setIconSize(QSize(14, 14));
        button->setStyleSheet(
                QStringLiteral("QToolButton { color: #1d2b3a; border: 1px solid transparent;"
                               " border-radius: 3px; background: transparent; padding: 1px 2px; }"
                               "QToolButton:hover { background: #e3eefa; border-color: #a9c4e4; }"
                               "QToolButton:pressed { background: #c9dcf2; border-color: #316ac5; }"
                               "QToolButton:focus { border: 1px dashed #316ac5; }"
                               "QToolButton:disabled { color: #a5afba; }"));
    }
    return button;
}

} // namespace

TTaskPane::TTaskPane(TBatch &batch, QWidget *parent)
    : QWidget(parent)
    , m_batch(batch)
{
    setObjectName(QStringLiteral("panMain"));
    createControls();
    createMenu();
    bindAddHandlers();
    bindCommandHandlers();
    bindOutputHandlers();
    bindRunLock();
}

TTaskPane::~TTaskPane()
{
    // The grid may outlive the pane while the window goes; it must not call back into it.
    if (m_outputGrid)
        m_outputGrid->SetDrawCellHandler({});
}

void TTaskPane::createControls()
{
    resize(552, 442);
    fillWith(this, Backdrop);
    MakePanel(this, QStringLiteral("panMainStrip"), QRect(0, 0, 10, 442), StripColor);

    auto *rows = new TTaskListModel(tasks());
    ltvTask = new TAdvListView(rows, this);
    // The list's rows go with the list, after it has let go of them.
    rows->setParent(ltvTask);
    ltvTask->setObjectName(QStringLiteral("ltvTask"));
    ltvTask->setGeometry(18, 12, 519, 323);
    ltvTask->header()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }")
                    .arg(TaskHeaderColor.name()));
    // "Size" holds a display aspect beside the size ("1440x1080 (16:9)"), still whole once the
    // first resize has taken its share; "Input File" gives it the room, and cuts long names in
    // the middle anyway.
    const int widths[] = {190, 90, 120, 100};
    for (int column = 0; column < 4; ++column)
        ltvTask->SetColumnWidth(column, widths[column]);
    // The width the columns were laid out for; the list itself is narrower.
    ltvTask->Tag = ColumnSpreadStartWidth;
    ltvTask->installEventFilter(this);

    panSmallToolbar = MakePanel(this, QStringLiteral("panSmallToolbar"), QRect(18, 334, 519, 35),
                                Qt::white);
    const QStringList small
            = {QStringLiteral("Delete"),    QStringLiteral("Clear"), QStringLiteral("Move Up"),
               QStringLiteral("Move Down"), QStringLiteral("About"), QStringLiteral("Help")};
    QToolButton **smallButtons[]
            = {&sbtnDelete, &sbtnClear, &sbtnUp, &sbtnDown, &sbtnAbout, &sbtnHelp};
    const QStringList smallNames = {QStringLiteral("sbtnDelete"), QStringLiteral("sbtnClear"),
                                    QStringLiteral("sbtnUp"),     QStringLiteral("sbtnDown"),
                                    QStringLiteral("sbtnAbout"),  QStringLiteral("sbtnHelp")};
    const QStringList hints = {QStringLiteral("Remove the selected tasks from the list (Delete)"),
                               QStringLiteral("Remove every task from the list (Backspace)"),
                               QStringLiteral("Convert the selected tasks earlier"),
                               QStringLiteral("Convert the selected tasks later"),
                               QStringLiteral("Version and copyright of this program"),
                               QStringLiteral("Open the help (F1)")};
    const GlyphKind glyphs[] = {GlyphKind::Delete,   GlyphKind::Clear, GlyphKind::MoveUp,
                                GlyphKind::MoveDown, GlyphKind::About, GlyphKind::Help};
    for (int i = 0; i < small.size(); ++i) {
        const int x = i < 4 ? 4 + i * 94 : 519 - (6 - i) * 66 - 2;
        *smallButtons[i] = flatButton(panSmallToolbar, smallNames.at(i), small.at(i), hints.at(i),
                                      QRect(x, 5, i < 4 ? 92 : 64, 25), glyphs[i], false);
    }

    panbg = MakePanel(this, QStringLiteral("panbg"), QRect(18, 12, 519, 357), Qt::white);
    labProgramName = new QLabel(panbg);
    labProgramName->setObjectName(QStringLiteral("labProgramName"));
    labProgramName->setGeometry(0, 140, 519, 40);
    labProgramName->setAlignment(Qt::AlignCenter);
    QFont nameFont(QStringLiteral("Verdana"), 18, QFont::Bold);
    nameFont.setItalic(true);
    labProgramName->setFont(nameFont);
    labProgramName->setStyleSheet(QStringLiteral("color: rgb(46, 88, 140);"));
    auto *hint = new QLabel(QStringLiteral("Add files or folders, or drop them here."), panbg);
    hint->setGeometry(0, 185, 519, 20);
    hint->setAlignment(Qt::AlignCenter);
    // The splash covers the empty list only: About and Help stay in reach before any task.
    panSmallToolbar->raise();

    panToolbar = MakePanel(this, QStringLiteral("panToolbar"), QRect(10, 380, 542, 62), Backdrop);
    sbtnAddFile = flatButton(panToolbar, QStringLiteral("sbtnAddFile"), QStringLiteral("Add File"),
                             QStringLiteral("Choose one or more video files to convert"),
                             QRect(8, 8, 96, 46), GlyphKind::AddFile, true);
    sbtnAddDir = flatButton(panToolbar, QStringLiteral("sbtnAddDir"), QStringLiteral("Add Dir"),
                            QStringLiteral("Add every video file lying directly in a folder"),
                            QRect(110, 8, 96, 46), GlyphKind::AddDir, true);
    sbtnOptions = flatButton(
            panToolbar, QStringLiteral("sbtnOptions"), QStringLiteral("Settings"),
            QStringLiteral("Output folder, what happens after a batch, and the profiles"),
            QRect(212, 8, 96, 46), GlyphKind::Settings, true);

    connect(sbtnAbout, &QToolButton::clicked, this, &TTaskPane::aboutRequested);
    connect(sbtnHelp, &QToolButton::clicked, this, &TTaskPane::helpRequested);
    connect(sbtnOptions, &QToolButton::clicked, this, &TTaskPane::settingsRequested);
    connect(ltvTask, &QAbstractItemView::doubleClicked, this, &TTaskPane::previewRequested);
}

void TTaskPane::SetProgramName(const QString &name)
{
    labProgramName->setText(name);
}

bool TTaskPane::TakesDrops() const
{
    return !ltvTask->Locked();
}

void TTaskPane::FocusList()
{
    ltvTask->setFocus();
}

TTaskList &TTaskPane::tasks() const
{
    return m_batch.Tasks();
}

bool TTaskPane::adding() const
{
    return m_batch.Intake().Busy();
}

void TTaskPane::bindRunLock()
{
    connect(&m_batch, &TBatch::runStarted, this, &TTaskPane::LockControls);
    // Locked while the window tells how the run ended, as every control the run locks.
    connect(&m_batch, &TBatch::runEndAnswered, this, &TTaskPane::UnlockControls);
}

void TTaskPane::LockControls()
{
    setRunLocked(true);
}

void TTaskPane::UnlockControls()
{
    setRunLocked(false);
}

void TTaskPane::setRunLocked(bool locked)
{
    for (QWidget *control : std::initializer_list<QWidget *> {
                 sbtnAddFile, sbtnAddDir, sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions})
        control->setEnabled(!locked);
    // The list shows the run; only its commands are locked.
    ltvTask->SetLocked(locked);
    // A run stopped while files still come in leaves the list locked for them.
    if (!locked && adding())
        LockControlsForAdd(true);
}

bool TTaskPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ltvTask && event->type() == QEvent::Resize)
        ltvTaskResize();
    return QWidget::eventFilter(watched, event);
}

void TTaskPane::ltvTaskResize()
{
    const int width = ltvTask->width();
    const int delta = width - ltvTask->Tag;
    ltvTask->Tag = width;
    if (delta == 0)
        return;
    QVector<int> widths;
    for (int column = 0; column < 4; ++column)
        widths << ltvTask->columnWidth(column);
    widths = SpreadColumnWidths(widths, delta);
    for (int column = 0; column < 4; ++column)
        ltvTask->SetColumnWidth(column, widths.at(column));
}
