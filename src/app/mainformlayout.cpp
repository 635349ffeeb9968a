// The main window's controls, at the places and sizes of its fixed layout.
#include "app/mainform.h"

#include "tasks/tasklist.h"

#include "platform/artwork.h"
#include "platform/picturebutton.h"
#include "platform/placedwidget.h"
#include "platform/programlook.h"
#include "platform/tooltips.h"

#include "conversion/ui/runpane.h"
#include "profiles/ui/gridsection.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QColor CaptionColor(235, 235, 235);
const QColor TaskHeaderColor(202, 227, 255);

QWidget *panel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &color)
{
    auto *widget = MakePlaced<QWidget>(parent, name, geometry);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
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

QLabel *label(QWidget *parent, const QString &text, const QPoint &at)
{
    auto *widget = new QLabel(text, parent);
    widget->move(at);
    widget->adjustSize();
    return widget;
}

// The darker backdrop of the tool bars and bottom panels, in the program's blue.
const QColor Backdrop(46, 88, 140);
// The strips along the window's top and sides keep their places, but in the frame's own blue:
// white, they read as a gap between the title bar and the window, not as a frame.
const QColor StripColor = Backdrop;

} // namespace

void TMainForm::createControls()
{
    setFixedSize(812, 547);
    panTop = panel(this, QStringLiteral("panTop"), QRect(0, 0, 812, 15), StripColor);
    createTaskPane();
    createProfilePane();
    createBottomPane();
}

void TMainForm::createTaskPane()
{
    panMain = panel(this, QStringLiteral("panMain"), QRect(0, 15, 552, 442), Backdrop);
    panel(panMain, QStringLiteral("panMainStrip"), QRect(0, 0, 10, 442), StripColor);

    ltvTask = new TAdvListView(new TTaskListModel(Tasks(), this), panMain);
    ltvTask->setObjectName(QStringLiteral("ltvTask"));
    ltvTask->setGeometry(18, 12, 519, 323);
    ltvTask->header()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }")
                    .arg(TaskHeaderColor.name()));

    panSmallToolbar
            = panel(panMain, QStringLiteral("panSmallToolbar"), QRect(18, 334, 519, 35), Qt::white);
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

    panbg = panel(panMain, QStringLiteral("panbg"), QRect(18, 12, 519, 357), Qt::white);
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

    panToolbar = panel(panMain, QStringLiteral("panToolbar"), QRect(10, 380, 542, 62), Backdrop);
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
}

void TMainForm::createProfilePane()
{
    panProfile = panel(this, QStringLiteral("panProfile"), QRect(552, 15, 260, 442), Backdrop);
    panel(panProfile, QStringLiteral("panProfileStrip"), QRect(250, 0, 10, 442), StripColor);
    // The caption band and the sections below the preview.
    m_profilePane = new TProfilePane(Batch(), panProfile);
    m_profilePane->setGeometry(0, 226, 237, 208);
    vleOutput = m_profilePane->OutputGrid();
}

void TMainForm::createBottomPane()
{
    panBottom = panel(this, QStringLiteral("panBottom"), QRect(0, 457, 812, 90), Backdrop);
    panel(panBottom, QStringLiteral("panBottomStrip"), QRect(0, 0, 10, 90), StripColor);

    panBottomCenter
            = panel(panBottom, QStringLiteral("panBottomCenter"), QRect(10, 0, 637, 90), Backdrop);
    const QString captionStyle = QStringLiteral("color: %1;").arg(CaptionColor.name());
    m_profilePane->ProfileBox()->setParent(panBottomCenter);
    m_profilePane->ProfileBox()->move(36, 5);
    label(panBottomCenter, QStringLiteral("Output Path:"), QPoint(2, 44))
            ->setStyleSheet(captionStyle);
    edtOutputdir = MakePlaced<QLineEdit>(panBottomCenter, QStringLiteral("edtOutputdir"),
                                         QRect(75, 39, 329, 21));
    bbtnBrowser = MakePlaced<QPushButton>(panBottomCenter, QStringLiteral("bbtnBrowser"),
                                          QRect(411, 37, 75, 25));
    bbtnBrowser->setText(QStringLiteral("&Browse"));
    bbtnOpen = MakePlaced<QPushButton>(panBottomCenter, QStringLiteral("bbtnOpen"),
                                       QRect(494, 36, 75, 25));
    bbtnOpen->setText(QStringLiteral("&Open"));

    // Start and Stop on their picture, and the progress panel swapped with the idle panel while
    // a run lasts. The idle panel reaches 19 pixels into the picture's panel; its controls stay
    // whole above it, and its own background gives way to the picture below.
    m_runPane = new TRunPane(Batch(), *panBottomCenter, panBottom);
    panBottomCenter->setAutoFillBackground(false);
    panBottomCenter->raise();
}
