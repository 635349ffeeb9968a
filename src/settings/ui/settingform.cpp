// The settings dialog's construction: its pages, controls and bindings.
#include "settings/ui/settingform.h"

#include "conversion/batch.h"
#include "platform/dialogwindow.h"
#include "platform/placedwidget.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilecolumn.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

// Builds the dialog as a top-level window: a tab widget holding the two pages, then the three
// bottom buttons and their connections. The order matters: connections to page controls are made
// only after createGeneralPage and createProfilesPage have created them, and FormCreate runs last,
// once every control and connection exists.
TSettingForm::TSettingForm(TBatch &batch, TProfilePane &profilePane, QLineEdit &outputFolder,
                           QWidget &mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_batch(batch)
    , m_profilePane(profilePane)
    , m_outputFolder(outputFolder)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(QStringLiteral("Settings"));
    // The fixed size leaves an 8-pixel margin around the tab widget: 8 + 375 + 8 = 391 wide. The
    // buttons at y 464 end at 489, below the tabs' bottom edge at 8 + 446 = 454.
    setFixedSize(391, 498);

    pgcSetting = MakePlaced<QTabWidget>(this, QStringLiteral("pgcSetting"), QRect(8, 8, 375, 446));
    tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    tabProfiles = new QWidget;
    tabProfiles->setObjectName(QStringLiteral("tabProfiles"));
    // The spaces around each title widen its tab.
    pgcSetting->addTab(tabGeneral, QStringLiteral("     General     "));
    pgcSetting->addTab(tabProfiles, QStringLiteral("     Profiles     "));
    createGeneralPage();
    createProfilesPage();

    btnDefault = MakePlaced<QPushButton>(this, QStringLiteral("btnDefault"),
                                         QStringLiteral("&Load Default"), QRect(8, 464, 96, 25));
    btnOK = MakePlaced<QPushButton>(this, QStringLiteral("btnOK"), QStringLiteral("&OK"),
                                    QRect(226, 464, 75, 25));
    btnCancel = MakePlaced<QPushButton>(this, QStringLiteral("btnCancel"),
                                        QStringLiteral("&Cancel"), QRect(308, 464, 75, 25));

    connect(btnDefault, &QPushButton::clicked, this, &TSettingForm::btnDefaultClick);
    connect(btnOK, &QPushButton::clicked, this, &TSettingForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSettingForm::btnCancelClick);
    // sbtnBrowse exists only once createGeneralPage has run, so this connection must come after
    // it.
    connect(sbtnBrowse, &QToolButton::clicked, this, &TSettingForm::sbtnBrowseClick);
    // Needs cmbProfile, btnRestore, btnSaveAs and the column's grids, which createProfilesPage
    // made.
    bindProfileHandlers();
    // A cancel key goes through btnCancelClick, so it closes the dialog the same way the Cancel
    // button does.
    BindDialogKeys(this, &m_main, btnOK, [this] { btnCancelClick(); });
    MakeMainWindowDialog(this, &m_main);
    // Fills the profile list and the general page. The page's controls are already connected here,
    // so loading them passes their values on through PageChanged.
    FormCreate();
}

TSettingForm::~TSettingForm() = default;

// Lays out the general page's controls at fixed places inside tabGeneral. It sets the first-start
// states before connecting any control to PageChanged.
void TSettingForm::createGeneralPage()
{
    auto *pathLabel
            = MakePlaced<QLabel>(tabGeneral, QStringLiteral("labOutputDir"),
                                 QStringLiteral("Default Output Path:"), QRect(12, 22, 120, 16));
    edtOutputDir = MakePlaced<QLineEdit>(tabGeneral, QStringLiteral("edtOutputDir"),
                                         QRect(134, 19, 192, 21));
    pathLabel->setBuddy(edtOutputDir);
    sbtnBrowse = MakePlaced<QToolButton>(tabGeneral, QStringLiteral("sbtnBrowse"),
                                         QRect(330, 18, 23, 23));
    sbtnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sbtnBrowse->setAutoRaise(true);

    auto *synLabel
            = MakePlaced<QLabel>(tabGeneral, QStringLiteral("labSyn"),
                                 QStringLiteral("Synchronization Mode:"), QRect(12, 60, 120, 16));
    cmbSyn = MakePlaced<QComboBox>(tabGeneral, QStringLiteral("cmbSyn"), QRect(134, 57, 192, 21));
    cmbSyn->setEditable(false);
    cmbSyn->addItems({QStringLiteral("Auto"), QStringLiteral("Force Mode"),
                      QStringLiteral("Progressive Mode")});
    synLabel->setBuddy(cmbSyn);

    chkOpenDir = MakePlaced<QCheckBox>(tabGeneral, QStringLiteral("chkOpenDir"),
                                       QStringLiteral("Open the output directory when the task is "
                                                      "completed. "),
                                       QRect(12, 100, 341, 20));
    chkExit = MakePlaced<QCheckBox>(tabGeneral, QStringLiteral("chkExit"),
                                    QStringLiteral("Exit the program when the task is completed."),
                                    QRect(12, 128, 341, 20));
    chkTurnoff = MakePlaced<QCheckBox>(
            tabGeneral, QStringLiteral("chkTurnoff"),
            QStringLiteral("Turn off the computer when the task is completed."),
            QRect(12, 156, 341, 20));

    GroupBox1 = MakePlaced<QGroupBox>(tabGeneral, QStringLiteral("GroupBox1"),
                                      QRect(12, 192, 341, 84));
    GroupBox1->setTitle(QStringLiteral("Output File Overwrite"));
    rdbOverWrite = MakePlaced<QRadioButton>(GroupBox1, QStringLiteral("rdbOverWrite"),
                                            QStringLiteral("Overwrite"), QRect(12, 24, 317, 20));
    rdbRename = MakePlaced<QRadioButton>(
            GroupBox1, QStringLiteral("rdbRename"),
            QStringLiteral("Not overwrite (Rename to <Filename> + Index"), QRect(12, 52, 317, 20));
    auto *simultaneousLabel = MakePlaced<QLabel>(tabGeneral, QStringLiteral("labSimultaneous"),
                                                 QStringLiteral("Simultaneous conversions:"),
                                                 QRect(12, 295, 170, 16));
    cmbSimultaneous = MakePlaced<QComboBox>(tabGeneral, QStringLiteral("cmbSimultaneous"),
                                            QRect(186, 292, 60, 21));
    cmbSimultaneous->setEditable(false);
    cmbSimultaneous->addItem(QStringLiteral("Auto"));
    // Index 0 is "Auto" and index n means n conversions. With a maximum of 4 the list is Auto, 1,
    // 2, 3, 4.
    for (int count = 1; count <= MaxSimultaneousConversions(); ++count)
        cmbSimultaneous->addItem(QString::number(count));
    simultaneousLabel->setBuddy(cmbSimultaneous);
    chkSubfolders = MakePlaced<QCheckBox>(tabGeneral, QStringLiteral("chkSubfolders"),
                                          QStringLiteral("Include subfolders when adding a folder"),
                                          QRect(12, 328, 341, 20));
    auto *placementLabel
            = MakePlaced<QLabel>(tabGeneral, QStringLiteral("labPlacement"),
                                 QStringLiteral("Output files go:"), QRect(12, 360, 341, 16));
    cmbPlacement = MakePlaced<QComboBox>(tabGeneral, QStringLiteral("cmbPlacement"),
                                         QRect(12, 379, 341, 21));
    cmbPlacement->setEditable(false);
    // In the order of OutputPlacement.
    cmbPlacement->addItems({QStringLiteral("In the output folder"),
                            QStringLiteral("Beside each input"),
                            QStringLiteral("In the output folder, keeping the subfolders")});
    placementLabel->setBuddy(cmbPlacement);

    // The design-time states are the first start's, should the preferences be unreadable.
    chkOpenDir->setChecked(true);
    // These states are set before the connections below, so they do not reach the batch through
    // PageChanged. The two radio buttons share GroupBox1, so only one of them can be checked.
    rdbOverWrite->setChecked(true);
    // Index 1 is "1", so the first start runs one conversion at a time rather than "Auto".
    cmbSimultaneous->setCurrentIndex(1);
    cmbPlacement->setCurrentIndex(0);

    // The page's controls are where the user changes the preferences, even when the dialog is
    // cancelled afterwards; the batch holds what they show, so a run never reads a control.
    const auto changed = [this] { PageChanged(); };
    // Every control change rebuilds the whole page's preferences, not just the changed value.
    connect(edtOutputDir, &QLineEdit::textChanged, this, changed);
    connect(cmbSyn, &QComboBox::currentIndexChanged, this, changed);
    connect(cmbSimultaneous, &QComboBox::currentIndexChanged, this, changed);
    connect(cmbPlacement, &QComboBox::currentIndexChanged, this, changed);
    // Switching between the radio buttons toggles both of them, so PageChanged runs twice, with
    // the same final page.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> {
                 chkOpenDir, chkExit, chkTurnoff, rdbOverWrite, rdbRename, chkSubfolders})
        connect(button, &QAbstractButton::toggled, this, changed);
}

void TSettingForm::PageChanged()
{
    // GeneralPage reads every control, so the batch always gets a complete set of choices.
    m_batch.SetPreferences(GeneralPage());
}

// Builds the profile chooser, its buttons and the scrollable column of three grids. The column
// edits m_profile.
void TSettingForm::createProfilesPage()
{
    cmbProfile = MakePlaced<QComboBox>(tabProfiles, QStringLiteral("cmbProfile"),
                                       QRect(8, 10, 162, 21));
    cmbProfile->setEditable(false);
    btnRestore = MakePlaced<QPushButton>(tabProfiles, QStringLiteral("btnRestore"),
                                         QStringLiteral("&Restore"), QRect(176, 8, 87, 25));
    btnRestore->setToolTip(QStringLiteral("The values this profile was shipped with; OK keeps "
                                          "them."));
    // Stays disabled until the currentIndexChanged handler in bindProfileHandlers finds a shipped
    // original for the chosen name.
    btnRestore->setEnabled(false);
    btnSaveAs = MakePlaced<QPushButton>(tabProfiles, QStringLiteral("btnSaveAs"),
                                        QStringLiteral("&Save as..."), QRect(270, 8, 87, 25));

    ScrollBox1 = MakePlaced<QScrollArea>(tabProfiles, QStringLiteral("ScrollBox1"),
                                         QRect(8, 42, 349, 366));
    // The column follows the viewport's size. Its look has the same width as the scroll area, 349,
    // so no horizontal bar is shown.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same design-time rows as the main window's grids, until a profile is chosen; the
    // headers in the button shadow colour.
    TProfileColumn::Look look;
    look.width = 349;
    look.headerColor = palette().color(QPalette::Dark);
    // The column works on m_profile by reference, so the grids and the dialog's profile stay one
    // object. setWidget below gives the scroll area ownership of the column.
    m_column = new TProfileColumn(m_profile, look);
    vleVideo = m_column->Grid(VideoGrid);
    vleAudio = m_column->Grid(AudioGrid);
    // The grid pointers belong to the column. They are kept only as named handles for the
    // handlers.
    vleAdvanced = m_column->Grid(AdvancedGrid);
    for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced})
        grid->SetColWidths(160, 200);
    ScrollBox1->setWidget(m_column);
}

void TSettingForm::FormCreate()
{
    // The dialog's list is a copy of the main window's, taken once; nothing is chosen in it.
    cmbProfile->addItems(m_profilePane.ProfileNames());
    // setCurrentIndex does not emit activated, so no profile is read here. currentIndexChanged
    // does fire, which leaves btnRestore matching the empty choice.
    cmbProfile->setCurrentIndex(-1);
    LoadGeneralPage(PreferenceSection::Main);
}

// Runs on every showing that the program asks for, not only the first one.
void TSettingForm::FormShow()
{
    CentreOnMainWindow(this, &m_main);
    // Without a modal loop of its own, the dialog keeps the main window from taking input.
    m_main.setEnabled(false);
    // The page takes the main window's folder each time it opens. This fires textChanged, so the
    // batch gets it too.
    edtOutputDir->setText(m_outputFolder.text());
}

void TSettingForm::FormClose()
{
    // Undoes the setEnabled(false) in FormShow. Every close goes through hideEvent, so the main
    // window is always released.
    m_main.setEnabled(true);
}

void TSettingForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system (restoring a minimised desktop).
    if (!event->spontaneous())
        FormShow();
}

void TSettingForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // For the same reason, minimising does not re-enable the main window while the dialog is still
    // open.
    if (!event->spontaneous())
        FormClose();
}

// Saves both the preferences and the profile before deciding whether to close. Neither save
// depends on the other succeeding.
void TSettingForm::btnOKClick()
{
    // A shortcut presses the button without taking the focus from a value being typed.
    CommitGridEditors();
    // The main window's folder field takes the page's text even when a save below fails.
    m_outputFolder.setText(edtOutputDir->text());
    const bool preferencesSaved = SaveGeneralPage();

    const QString profile = ChosenProfilePath();
    // An installed program saves a shipped profile into the user's copy of it, made now.
    const QString target = m_batch.Profiles().SavePathOf(cmbProfile->currentText());
    // A chosen path that is no file counts as saved, since there is nothing to write. When the
    // save path equals the chosen one, the file is written in place. Otherwise it is copied to the
    // target first and then written there.
    const bool profileSaved = !QFileInfo(profile).isFile()
            || (target == profile ? SaveGridsToProfile(profile) : CopyProfileAs(profile, target));
    // The main window shows what was saved; after a failed save there is nothing new to show.
    if (profileSaved && m_profilePane.ProfileName() == cmbProfile->currentText())
        m_profilePane.cmbProfileChange();

    // A dialog whose changes were not all written stays open, so the user can try again, save
    // the profile elsewhere or cancel.
    if (preferencesSaved && profileSaved)
        close();
}

void TSettingForm::btnCancelClick()
{
    // Closing runs FormClose through hideEvent. It undoes neither the grid edits kept in m_profile
    // nor the preferences already given to the batch.
    close();
}
