// The main window's controls, at the places and sizes of its fixed layout.
#include "app/mainform.h"

#include "app/artwork.h"
#include "app/picturebutton.h"
#include "app/placedwidget.h"

#include "profiles/ui/gridsection.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/ui/taskpane.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor SectionHeaderColor(91, 172, 242);
const QColor CaptionColor(235, 235, 235);

QWidget *panel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &color)
{
    auto *widget = MakePlaced<QWidget>(parent, name, geometry);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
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
    m_taskPane = new TTaskPane(Batch(), this);
    m_taskPane->move(0, 15);
}

void TMainForm::createProfilePane()
{
    panProfile = panel(this, QStringLiteral("panProfile"), QRect(552, 15, 260, 442), Backdrop);
    panel(panProfile, QStringLiteral("panProfileStrip"), QRect(250, 0, 10, 442), StripColor);
    panPreview = panel(panProfile, QStringLiteral("panPreview"), QRect(0, 0, 250, 225), Backdrop);
    // The caption has a band of its own above the sections, clear of the preview's buttons, so
    // it reads as the sections' title and not as a button's label.
    QWidget *band = panel(panProfile, QStringLiteral("panProfileCaption"), QRect(0, 226, 237, 18),
                          QColor(33, 64, 104));
    auto *caption = label(band, QStringLiteral("Profile"), QPoint(8, 0));
    caption->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(CaptionColor.name()));
    caption->adjustSize();
    caption->move(8, (band->height() - caption->height()) / 2);

    sbxProfile = MakePlaced<QScrollArea>(panProfile, QStringLiteral("sbxProfile"),
                                         QRect(0, 244, 237, 190));
    sbxProfile->setFrameShape(QFrame::NoFrame);
    sbxProfile->setWidgetResizable(true);
    sbxProfile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    GridSection output = AddGridSection(column, QStringLiteral("Output"), SectionHeaderColor, 237,
                                        DesignTimeRows(0));
    GridSection video = AddGridSection(column, QStringLiteral("Video"), SectionHeaderColor, 237,
                                       DesignTimeRows(1));
    GridSection audio = AddGridSection(column, QStringLiteral("Audio"), SectionHeaderColor, 237,
                                       DesignTimeRows(2));
    GridSection advanced = AddGridSection(column, QStringLiteral("Advanced"), SectionHeaderColor,
                                          237, DesignTimeRows(3));
    panOutput = output.header;
    btnOutput = output.button;
    vleOutput = output.grid;
    panVideo = video.header;
    btnVideo = video.button;
    vleVideo = video.grid;
    panAudio = audio.header;
    btnAudio = audio.button;
    vleAudio = audio.grid;
    panAdvanced = advanced.header;
    btnAdvanced = advanced.button;
    vleAdvanced = advanced.grid;
    column->addStretch(1);
    sbxProfile->setWidget(content);
}

void TMainForm::createBottomPane()
{
    panBottom = panel(this, QStringLiteral("panBottom"), QRect(0, 457, 812, 90), Backdrop);
    panel(panBottom, QStringLiteral("panBottomStrip"), QRect(0, 0, 10, 90), StripColor);

    panBottomCenter
            = panel(panBottom, QStringLiteral("panBottomCenter"), QRect(10, 0, 637, 90), Backdrop);
    const QString captionStyle = QStringLiteral("color: %1;").arg(CaptionColor.name());
    label(panBottomCenter, QStringLiteral("Profile:"), QPoint(36, 11))->setStyleSheet(captionStyle);
    cmbProfile = MakePlaced<QComboBox>(panBottomCenter, QStringLiteral("cmbProfile"),
                                       QRect(74, 8, 463, 21));
    cmbProfile->setEditable(false);
    bbtnSetting = MakePlaced<QPushButton>(panBottomCenter, QStringLiteral("bbtnSetting"),
                                          QRect(546, 5, 75, 25));
    bbtnSetting->setText(QStringLiteral("&Detail"));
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

    // Swapped with the idle panel while a run lasts; the same place and width.
    panBottomLeft
            = panel(panBottom, QStringLiteral("panBottomLeft"), QRect(0, 0, 637, 90), Backdrop);
    panBottomLeft->hide();

    panBottomRight
            = panel(panBottom, QStringLiteral("panBottomRight"), QRect(628, 0, 184, 90), Backdrop);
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
    // The idle and progress panels reach 19 pixels into the right panel; their controls stay
    // whole above it, and their own background gives way to the picture below.
    for (QWidget *pane : {panBottomCenter, panBottomLeft}) {
        pane->setAutoFillBackground(false);
        pane->raise();
    }
}
