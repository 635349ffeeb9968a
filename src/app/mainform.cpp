#include "app/mainform.h"

#include "app/aboutform.h"
#include "app/keptqueue.h"
#include "app/programinfo.h"
#include "base/filenames.h"
#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "platform/platform.h"
#include "profiles/profilecatalogue.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/sizeform.h"
#include "profiles/ui/valuelisteditor.h"
#include "settings/preferences.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/ui/taskpane.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

TMainForm::TMainForm(const StartupInfo &startup, TBatch &batch, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                      | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint)
    , m_startup(startup)
    , m_batch(&batch)
{
    setObjectName(QStringLiteral("MainForm"));
    createControls();
    // The run's output folder is what the box shows, from the first text it is given.
    connect(edtOutputdir, &QLineEdit::textChanged, &Batch(), &TBatch::SetOutputFolder);
    connect(bbtnBrowser, &QPushButton::clicked, this, &TMainForm::bbtnBrowserClick);
    connect(bbtnOpen, &QPushButton::clicked, this, &TMainForm::bbtnOpenClick);
    bindTaskPane();
    FormCreate();
    bindProfileHandlers();
    bindConversionHandlers();
    bindPreferencesHandlers();
    bindSectionHandlers();
    bindPreviewHandlers();
    bindProductHandlers();
    bindChromeHandlers();
}

TTaskList &TMainForm::Tasks() const
{
    return m_batch->Tasks();
}

TMainForm::~TMainForm()
{
    // The dialogs go before the window they belong to, last made first.
    delete m_size;
    delete m_settings;
    delete m_about;
    // The controls go before the window's own members they may still use while they go.
    qDeleteAll(findChildren<QObject *>(Qt::FindDirectChildrenOnly));
}

void TMainForm::AdoptDialogs(TAboutForm *about, TSettingForm *settings, TSizeForm *size)
{
    m_about = about;
    m_settings = settings;
    m_size = size;
}

TAboutForm *TMainForm::AboutBox() const
{
    return m_about;
}

TSettingForm *TMainForm::SettingsDialog() const
{
    return m_settings;
}

TSizeForm *TMainForm::SizeDialog() const
{
    return m_size;
}

void TMainForm::FormCreate()
{
    SettingsPlace place = SettingsPlaceFor(ProgramFolderOf(m_startup.programFile));
    PrepareSettingsPlace(place);
    edtOutputdir->setText(place.defaultOutputFolder);

    // Reading the version creates the file when there is none, so it exists after the first
    // start (a file that is there is only read); in a folder the user may only read, that
    // creation fails without a word.
    try {
        auto ini = std::make_unique<TNewInifile>(PreferencesPath(place));
        // A file that is no text is used for nothing and left as it is; the window tells so
        // once it is shown.
        if (ini->HoldsText()) {
            place.version = ini->ReadString(QStringLiteral("Main"), QStringLiteral("Version"),
                                            QStringLiteral("3.0"));
            // The settings dialog, made later, brings the rest; the folders named on the
            // command line need to know now whether their subfolders come along.
            Batch().SetPreferences(ReadGeneralPreferences(*ini, PreferenceSection::Main,
                                                          place.defaultOutputFolder));
        }
        WriteBackAndFree(ini);
        if (PreferencesPath(place) != ProgramPreferencesPath(place))
            place.version = ReadProgramVersion(place, place.version);
    } catch (const EIniFileError &error) {
        Platform::ShowMessage(error.message());
    }
    Batch().SetPlace(place);
    SetProductInfo(*this);
    m_taskPane->SetProgramName(ShortProductName());

    for (const QString &name : ProfileFileNames(Batch().Place()))
        cmbProfile->addItem(RemoveFileExt(name));
    cmbProfile->setCurrentIndex(-1);

    if (!m_startup.queueFolder.isEmpty()) {
        m_keptQueue = new TKeptQueue(Batch(), *m_taskPane, m_startup.queueFolder);
        // Pieces of long conversions are kept with the list they resume.
        Batch().SetPiecesFolder(m_startup.queueFolder + QStringLiteral("/pieces"));
    }
    // After a crash the files named now come after the tasks brought back, once the window is
    // shown and the user has answered.
    if (!m_keptQueue || !m_keptQueue->Pending())
        m_taskPane->TakeCommandLine(m_startup.parameters);

    setAcceptDrops(true);

    panBottomCenter->resize(637, panBottomCenter->height());
    panBottomLeft->resize(637, panBottomLeft->height());
    panBottomLeft->hide();
    panBottomLeft->move(0, panBottomLeft->y());
}

void TMainForm::bindTaskPane()
{
    m_taskPane->BindOutputGrid(vleOutput);
    connect(m_taskPane, &TTaskPane::previewRequested, this, &TMainForm::ltvTaskDblClick);
    connect(m_taskPane, &TTaskPane::settingsRequested, this, &TMainForm::tbtnSettingClick);
    connect(m_taskPane, &TTaskPane::aboutRequested, this, &TMainForm::tbtnAboutClick);
    connect(m_taskPane, &TTaskPane::helpRequested, this, &TMainForm::tbtnHelpClick);
    // The profile's Detail opens the settings dialog, which an add still needs, as Settings does.
    connect(&Batch().Intake(), &TTaskIntake::busyChanged, bbtnSetting,
            [this](bool busy) { bbtnSetting->setEnabled(!busy); });
}

void TMainForm::bbtnBrowserClick()
{
    QString folder;
    if (Platform::BrowseForFolder(this, QStringLiteral("Select the output directory."), QString(),
                                  folder))
        edtOutputdir->setText(WithTrailingBackslash(folder));
}

void TMainForm::bbtnOpenClick()
{
    const QString folder = edtOutputdir->text();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        Platform::OpenFolder(this, folder);
}

TValueListEditor *TMainForm::Grid(int number) const
{
    switch (number) {
    case 0:
        return vleOutput;
    case 1:
        return vleVideo;
    case 2:
        return vleAudio;
    case 3:
        return vleAdvanced;
    default:
        return nullptr;
    }
}

void TMainForm::SetGridValue(int grid, const QString &key, const QString &value)
{
    if (grid == 0)
        vleOutput->SetValues(key, value);
    else
        m_profileGrids->SetValue(grid, key, value);
}
