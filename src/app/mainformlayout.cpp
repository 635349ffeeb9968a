// The main window's controls, at the places and sizes of its fixed layout, and the panes bound
// to each other's requests.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "platform/artwork.h"
#include "platform/picturebutton.h"
#include "platform/placedwidget.h"
#include "platform/programlook.h"
#include "platform/tooltips.h"
#include "preview/ui/previewpane.h"
#include "profiles/ui/gridsection.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/tasklist.h"
#include "tasks/ui/taskpane.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

const QColor CaptionColor(235, 235, 235);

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
    panTop = MakePanel(this, QStringLiteral("panTop"), QRect(0, 0, 812, 15), StripColor);
    createTaskPane();
    createProfilePane();
    createBottomPane();
    // The player stands at the top of the profile column.
    m_previewPane = new TPreviewPane(Batch(), panProfile);
    m_previewPane->setGeometry(0, 0, 250, 225);
}

void TMainForm::createTaskPane()
{
    m_taskPane = new TTaskPane(Batch(), this);
    m_taskPane->move(0, 15);
}

void TMainForm::createProfilePane()
{
    panProfile = MakePanel(this, QStringLiteral("panProfile"), QRect(552, 15, 260, 442), Backdrop);
    MakePanel(panProfile, QStringLiteral("panProfileStrip"), QRect(250, 0, 10, 442), StripColor);
    // The caption band and the sections below the preview.
    m_profilePane = new TProfilePane(Batch(), panProfile);
    m_profilePane->setGeometry(0, 226, 237, 208);
    vleOutput = m_profilePane->OutputGrid();
}

void TMainForm::createBottomPane()
{
    panBottom = MakePanel(this, QStringLiteral("panBottom"), QRect(0, 457, 812, 90), Backdrop);
    MakePanel(panBottom, QStringLiteral("panBottomStrip"), QRect(0, 0, 10, 90), StripColor);

    panBottomCenter = MakePanel(panBottom, QStringLiteral("panBottomCenter"), QRect(10, 0, 637, 90),
                                Backdrop);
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

void TMainForm::bindPanes()
{
    // The run's output folder is what the box shows, from the first text it is given.
    connect(edtOutputdir, &QLineEdit::textChanged, &Batch(), &TBatch::SetOutputFolder);
    connect(bbtnBrowser, &QPushButton::clicked, this, &TMainForm::bbtnBrowserClick);
    connect(bbtnOpen, &QPushButton::clicked, this, &TMainForm::bbtnOpenClick);

    m_taskPane->BindOutputGrid(vleOutput);
    connect(m_taskPane, &TTaskPane::previewRequested, m_previewPane,
            &TPreviewPane::PreviewSelectedTask);
    connect(m_taskPane, &TTaskPane::settingsRequested, this, &TMainForm::tbtnSettingClick);
    connect(m_taskPane, &TTaskPane::aboutRequested, this, &TMainForm::tbtnAboutClick);
    connect(m_taskPane, &TTaskPane::helpRequested, this, &TMainForm::tbtnHelpClick);
    connect(m_profilePane, &TProfilePane::detailRequested, this, &TMainForm::bbtnSettingClick);

    // Taking the focus commits a value still being edited in the output grid.
    connect(m_runPane, &TRunPane::startRequested, m_taskPane, &TTaskPane::FocusList);
    connect(m_runPane, &TRunPane::outputFolderMissing, this, [this] { edtOutputdir->setFocus(); });
    connect(m_runPane, &TRunPane::closeRequested, this, &QWidget::close);

    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TMainForm::tbtnHelpClick);
}
