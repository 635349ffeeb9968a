// The main window's profile list and its parameter column.
#include "profiles/ui/profilepane.h"

#include "conversion/batch.h"

#include "base/filenames.h"
#include "platform/placedwidget.h"
#include "platform/platform.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilecolumn.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/intake.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// ColumnWidth also sets the width of each section's caption label through the column's look.
const QColor SectionHeaderColor(91, 172, 242);
const QColor CaptionColor(235, 235, 235);
const QColor CaptionBandColor(33, 64, 104);
constexpr int ColumnWidth = 237;

// Converts between the grid's separate font and brush references and the CellColors that
// PaintParameterCell takes, then copies the results back.
void paintParameterCell(const TValueListEditor &grid, int col, int row, QColor &font, QColor &brush)
{
    TValueListEditor::CellColors colors {font, brush};
    PaintParameterCell(grid, col, row, colors);
    font = colors.font;
    brush = colors.brush;
}

} // namespace

TProfilePane::TProfilePane(TBatch &batch, QWidget *parent)
    : QWidget(parent)
    , m_batch(batch)
{
    setObjectName(QStringLiteral("ProfilePane"));
    // The column and the box must exist before bindProfileHandlers, which connects to their grids,
    // combo box and button.
    createColumn();
    createProfileBox();
    bindProfileHandlers();
}

TProfilePane::~TProfilePane()
{
    // Deletes the box explicitly, before the base destructor deletes the remaining children.
    delete m_profileBox;
}

void TProfilePane::createColumn()
{
    // The caption has a band of its own above the sections, clear of the preview's buttons, so
    // it reads as the sections' title and not as a button's label.
    auto *band = MakePlaced<QWidget>(this, QStringLiteral("panProfileCaption"),
                                     QRect(0, 0, ColumnWidth, 18));
    // Without filling its own background, the band would not show the palette colour behind the
    // caption.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, CaptionBandColor);
    band->setPalette(palette);
    auto *caption = new QLabel(QStringLiteral("Profile"), band);
    caption->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(CaptionColor.name()));
    caption->adjustSize();
    // Centred vertically in the 18-pixel band: a label 14 pixels high lands at (18 - 14) / 2 = 2.
    caption->move(8, (band->height() - caption->height()) / 2);

    // Starts just below the 18-pixel caption band.
    sbxProfile = MakePlaced<QScrollArea>(this, QStringLiteral("sbxProfile"),
                                         QRect(0, 18, ColumnWidth, 190));
    sbxProfile->setFrameShape(QFrame::NoFrame);
    // Resizable, so the column fills the area's width and a taller column scrolls vertically only.
    sbxProfile->setWidgetResizable(true);
    sbxProfile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TProfileColumn::Look look;
    look.width = ColumnWidth;
    look.headerColor = SectionHeaderColor;
    look.withOutput = true;
    look.headerDoubleClick = true;
    // The column edits the batch's own profile, which must outlive it, and its construction
    // replaces that profile's rows with the design-time rows.
    m_column = new TProfileColumn(m_batch.EditableProfile(), look);
    m_column->setAutoFillBackground(true);
    sbxProfile->setWidget(m_column);
    // These pointers never change afterwards; the column owns the grids.
    vleVideo = m_column->Grid(VideoGrid);
    vleAudio = m_column->Grid(AudioGrid);
    vleAdvanced = m_column->Grid(AdvancedGrid);
}

void TProfilePane::createProfileBox()
{
    // Laid out as it sits in the window's bottom panel, from the caption's left edge.
    m_profileBox = new QWidget(this);
    m_profileBox->setObjectName(QStringLiteral("panProfileBox"));
    // Sized by hand; the children sit at fixed positions inside its 585 by 26 pixels, the button
    // ending at 510 + 75 = 585.
    m_profileBox->resize(585, 26);
    auto *caption = new QLabel(QStringLiteral("Profile:"), m_profileBox);
    caption->move(0, 6);
    caption->adjustSize();
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(CaptionColor.name()));
    cmbProfile = MakePlaced<QComboBox>(m_profileBox, QStringLiteral("cmbProfile"),
                                       QRect(38, 3, 463, 21));
    // Not editable, so currentText is always a listed name, or empty when no item is current.
    cmbProfile->setEditable(false);
    bbtnSetting = MakePlaced<QPushButton>(m_profileBox, QStringLiteral("bbtnSetting"),
                                          QRect(510, 0, 75, 25));
    bbtnSetting->setText(QStringLiteral("&Detail"));
}

void TProfilePane::bindProfileHandlers()
{
    // The batch converts with the profile the list shows, whether its file loads or not.
    connect(cmbProfile, &QComboBox::currentTextChanged, &m_batch, &TBatch::SetProfileName);
    // A profile read anew is shown; one read part-way keeps the grids' heights.
    connect(&m_batch, &TBatch::profileChanged, this,
            [this](bool whole) { m_column->ShowProfile(whole); });
    // Only the user's pick; code that moves the list's position runs cmbProfileChange itself.
    connect(cmbProfile, &QComboBox::activated, this, [this] { cmbProfileChange(); });
    // Forwarded as a signal, so the owner decides what the detail button opens.
    connect(bbtnSetting, &QPushButton::clicked, this, &TProfilePane::detailRequested);
    // The dialog would take the window while files still come in to a list that is growing.
    connect(&m_batch.Intake(), &TTaskIntake::busyChanged, bbtnSetting,
            [this](bool busy) { bbtnSetting->setEnabled(!busy); });
    // The section number indexes the handler table, so its order must follow the section
    // numbering; 0 can arrive here because this column has the output section.
    connect(m_column, &TProfileColumn::sectionClicked, this, [this](int number) {
        void (TProfilePane::*const handlers[])()
                = {&TProfilePane::btnOutputClick, &TProfilePane::btnVideoClick,
                   &TProfilePane::btnAudioClick, &TProfilePane::btnAdvancedClick};
        (this->*handlers[number])();
    });
    // Each parameter grid's cells are coloured through its own handler below, each of which
    // applies PaintParameterCell.
    vleVideo->SetDrawCellHandler([this](int col, int row, const QRect &rect, auto &colors) {
        vleVideoDrawCell(col, row, rect, colors.font, colors.brush);
    });
    vleAudio->SetDrawCellHandler([this](int col, int row, const QRect &rect, auto &colors) {
        vleAudioDrawCell(col, row, rect, colors.font, colors.brush);
    });
    vleAdvanced->SetDrawCellHandler([this](int col, int row, const QRect &rect, auto &colors) {
        vleAdvancedDrawCell(col, row, rect, colors.font, colors.brush);
    });
    // A press on any parameter grid repaints all of them, so the grid that loses the focus redraws
    // its cursor-row marker.
    connect(vleVideo, &TValueListEditor::mouseDown, this, &TProfilePane::vleVideoMouseDown);
    connect(vleAudio, &TValueListEditor::mouseDown, this, &TProfilePane::vleAudioMouseDown);
    connect(vleAdvanced, &TValueListEditor::mouseDown, this, &TProfilePane::vleAdvancedMouseDown);
    // Only the video grid is watched for the custom size choice.
    connect(vleVideo, &TValueListEditor::stringsChange, this, &TProfilePane::vleVideoStringsChange);
}

QWidget *TProfilePane::ProfileBox() const
{
    return m_profileBox;
}

TValueListEditor *TProfilePane::OutputGrid() const
{
    // Never null here, because this pane's look sets withOutput.
    return m_column->Grid(0);
}

void TProfilePane::ListProfiles()
{
    // Clearing and refilling moves the current item, and each move reaches the batch through
    // currentTextChanged; the final index of -1 leaves no item current.
    cmbProfile->clear();
    for (const QString &name : ProfileFileNames(m_batch.Place()))
        cmbProfile->addItem(RemoveFileExt(name));
    cmbProfile->setCurrentIndex(-1);
}

QStringList TProfilePane::ProfileNames() const
{
    QStringList names;
    // Read from the list itself, so the names match what the user sees, not the files on disk now.
    for (int i = 0; i < cmbProfile->count(); ++i)
        names << cmbProfile->itemText(i);
    return names;
}

int TProfilePane::ProfileIndex() const
{
    return cmbProfile->currentIndex();
}

void TProfilePane::SetProfileIndex(int index)
{
    // Moving the index emits currentTextChanged but not activated, so the batch learns the name
    // without reading the profile; a caller that needs it read runs cmbProfileChange.
    cmbProfile->setCurrentIndex(index);
}

QString TProfilePane::ProfileName() const
{
    return cmbProfile->currentText();
}

void TProfilePane::cmbProfileChange()
{
    const QString name = cmbProfile->currentText();
    // A name with no file is left alone: the batch already has the name through
    // currentTextChanged, and the grids keep what they show.
    if (!QFileInfo(m_batch.Profiles().PathOf(name)).isFile())
        return;
    // Nothing above this handler reports errors, so it shows them as the standard error box.
    // The grids follow the batch's profileChanged.
    QString error;
    // On failure SelectProfile fills error; the grids are not touched here either way.
    if (!m_batch.SelectProfile(name, &error))
        Platform::ShowMessage(error);
}

const TProfile &TProfilePane::Profile() const
{
    return m_batch.Profile();
}

QString TProfilePane::ProfileExt() const
{
    return m_batch.ProfileExt();
}

void TProfilePane::SetProfile(const TProfile &profile)
{
    // Assignment replaces the batch's profile in place, the same object the column's grids refer
    // to, so ShowProfile redraws them from its new rows and fits their heights.
    m_batch.EditableProfile() = profile;
    m_column->ShowProfile();
}

TValueListEditor *TProfilePane::Grid(int number) const
{
    return m_column->Grid(number);
}

void TProfilePane::SetGridValue(int grid, const QString &key, const QString &value)
{
    // Grid 0 sets only the output grid's row; grids 1 to 3 also write into the batch's profile;
    // any other number changes nothing.
    m_column->SetValue(grid, key, value);
}

void TProfilePane::vleVideoDrawCell(int col, int row, const QRect &, QColor &font, QColor &brush)
{
    // The cell rectangle is unused; only the cell's position and the grid's state choose the
    // colours.
    paintParameterCell(*vleVideo, col, row, font, brush);
}

void TProfilePane::vleAudioDrawCell(int col, int row, const QRect &, QColor &font, QColor &brush)
{
    paintParameterCell(*vleAudio, col, row, font, brush);
}

void TProfilePane::vleAdvancedDrawCell(int col, int row, const QRect &, QColor &font, QColor &brush)
{
    paintParameterCell(*vleAdvanced, col, row, font, brush);
}

void TProfilePane::vleVideoMouseDown(Qt::MouseButton, const QPoint &)
{
    m_column->RepaintGrids();
}

void TProfilePane::vleAudioMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    // Audio and advanced presses share the video handler, so every grid is repainted alike.
    vleVideoMouseDown(button, pos);
}

void TProfilePane::vleAdvancedMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    vleVideoMouseDown(button, pos);
}

void TProfilePane::vleVideoStringsChange()
{
    const QString videoSize = QStringLiteral("Video Size");
    // Fires only while the current row is the video-size row and its value reads "Custom Size";
    // changes to other rows stay silent even while that value is chosen.
    if (vleVideo->Key(vleVideo->Row()) == videoSize
        && vleVideo->Values(videoSize) == QLatin1String("Custom Size"))
        emit customSizeChosen();
}

void TProfilePane::btnOutputClick()
{
    // Each button toggles its own section; section 0 is the output section.
    m_column->ToggleSection(0);
}

void TProfilePane::btnVideoClick()
{
    m_column->ToggleSection(VideoGrid);
}

void TProfilePane::btnAudioClick()
{
    m_column->ToggleSection(AudioGrid);
}

void TProfilePane::btnAdvancedClick()
{
    m_column->ToggleSection(AdvancedGrid);
}
