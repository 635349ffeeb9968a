#include "app/mainform.h"

#include "app/aboutform.h"
#include "app/keptqueue.h"
#include "app/programinfo.h"
#include "base/filenames.h"
#include "conversion/batch.h"
#include "platform/platform.h"
#include "preview/ui/previewpane.h"
#include "profiles/profilecatalogue.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "profiles/ui/valuelisteditor.h"
#include "settings/preferences.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/ui/taskpane.h"

#include <QAction>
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
    bindConversionHandlers();
    bindPreferencesHandlers();
    // The player stands at the top of the profile column; the list's Open plays the selection.
    m_previewPane = new TPreviewPane(Batch(), panProfile);
    m_previewPane->setGeometry(0, 0, 250, 225);
    connect(m_taskPane, &TTaskPane::previewRequested, m_previewPane,
            &TPreviewPane::PreviewSelectedTask);
    bindProductHandlers();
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
    if (size)
        connect(m_profilePane, &TProfilePane::customSizeChosen, size, &QWidget::show);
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

    // The one read of the preferences; the window shows and saves what the batch then holds.
    // A file that is no text is used for nothing and left as it is; the window tells so once it
    // is shown.
    QString error;
    const StoredPreferences stored
            = LoadPreferences(place, PreferencesAccess::CreateMissing, &error);
    if (!error.isEmpty())
        Platform::ShowMessage(error);
    place.version = stored.version;
    // The folders named on the command line need to know now whether their subfolders come
    // along.
    Batch().SetStoredValue(stored);
    Batch().SetPlace(place);
    SetProductInfo(*this);
    m_taskPane->SetProgramName(ShortProductName());

    m_profilePane->ListProfiles();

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
}

void TMainForm::bindTaskPane()
{
    m_taskPane->BindOutputGrid(vleOutput);
    connect(m_taskPane, &TTaskPane::settingsRequested, this, &TMainForm::tbtnSettingClick);
    connect(m_taskPane, &TTaskPane::aboutRequested, this, &TMainForm::tbtnAboutClick);
    connect(m_taskPane, &TTaskPane::helpRequested, this, &TMainForm::tbtnHelpClick);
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
