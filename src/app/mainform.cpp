// The main window: it composes the panes, the output folder row and the drop target, shows the
// preferences the batch loaded and saves the batch's value as it closes, and opens the dialogs.
#include "app/mainform.h"

#include "app/aboutform.h"
#include "app/keptqueue.h"
#include "app/programinfo.h"
#include "base/filenames.h"
#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "platform/dialogwindow.h"
#include "platform/helpfile.h"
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
#include "settings/ui/settingsfile.h"
#include "tasks/intake.h"
#include "tasks/ui/taskpane.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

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
    bindPanes();
    FormCreate();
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

namespace {

// The local files and folders a drag carries, as native paths.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

// Files are only read, never taken away: a drop is accepted as a copy (or a link), because a
// file manager deletes the originals of a drop accepted as a move.
bool acceptWithoutMove(QDropEvent *event)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_taskPane->TakesDrops() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_taskPane->TakesDrops() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QStringList names = localPaths(event->mimeData());
    if (!m_taskPane->TakesDrops() || names.isEmpty() || !acceptWithoutMove(event)) {
        event->ignore();
        return;
    }
    // Probing takes a while; the file manager that dropped should not wait for it.
    QMetaObject::invokeMethod(
            m_taskPane, [pane = m_taskPane, names] { pane->WMDropFiles(names); },
            Qt::QueuedConnection);
}

void TMainForm::tbtnAboutClick()
{
    if (!m_about)
        m_about = new TAboutForm(*this, Batch().Place().version);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TMainForm::tbtnHelpClick()
{
    ShowProgramHelp(this);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system (restoring a minimised window).
    if (!event->spontaneous()) {
        FormShow();
        // Once the window stands: the question is the user's first sight.
        QTimer::singleShot(0, m_runPane, &TRunPane::TellUnreportedFailures);
    }
    // Asked once, when the window can be seen behind the question.
    if (m_keptQueue && !m_offeredQueue) {
        m_offeredQueue = true;
        QMetaObject::invokeMethod(
                this, [this] { m_keptQueue->Offer(m_startup.parameters); }, Qt::QueuedConnection);
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The user may still want the run; the system's request to end is not a question.
    if (!m_closeForSignal && Batch().Running()) {
        const int answer = Platform::MessageBox(
                this, QStringLiteral("A conversion is running. Stop it and quit?"),
                QGuiApplication::applicationDisplayName(), Platform::MessageIcon::Question,
                Platform::MessageButtons::YesNo);
        // A signal that came while the question was open decides: the window closes. (Its own
        // close found this one under way, and did nothing.)
        if (answer != Platform::IdYes && !m_closeForSignal) {
            event->ignore();
            return;
        }
    }
    // A run in progress ends first, so the close saves and ends as usual; so does an add.
    m_runPane->StopRunForClose();
    Batch().Intake().Cancel();
    FormClose();
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        CloseMainWindowDialogs({m_size.data(), m_settings.data(), m_about.data()});
        if (m_keptQueue) {
            if (m_closeForSignal)
                m_keptQueue->Keep();
            else
                m_keptQueue->Close();
        }
    }
}

void TMainForm::CloseForSignal()
{
    m_closeForSignal = true;
    close();
}

void TMainForm::FormShow()
{
    const StoredPreferences &stored = Batch().LoadedValue();
    if (!stored.fileHoldsText)
        TellSettingsNotText(this, PreferencesPath(Batch().Place()));
    // The folder of the preferences in force: the one loaded, unless the settings dialog has
    // changed it since.
    edtOutputdir->setText(Batch().Preferences().outputPath);
    const QStringList names = m_profilePane->ProfileNames();
    if (!names.isEmpty()) {
        // A position outside the list selects nothing and is saved as -1 at exit.
        m_profilePane->SetProfileIndex(stored.PreferredProfile(names));
        m_profilePane->cmbProfileChange();
    }
}

void TMainForm::FormClose()
{
    // The batch holds the preferred profile, the general preferences in force (the settings
    // dialog gives it every change) and the output folder the box shows.
    const QString error = SavePreferences(Batch().Place(), Batch().StoredValue(),
                                          PreferredProfilePart | GeneralPart);
    if (!error.isEmpty())
        ReportFileError(this, error);
}

void TMainForm::tbtnSettingClick()
{
    // The dialog takes the window, which an add still needs.
    if (Batch().Intake().Busy())
        return;
    m_settings->show();
    m_settings->pgcSetting->setCurrentIndex(0);
}

void TMainForm::bbtnSettingClick()
{
    if (Batch().Intake().Busy())
        return;
    m_settings->show();
    m_settings->pgcSetting->setCurrentIndex(1);
    // The dialog shows the profile as stored, not the changes made in this window's grids.
    m_settings->cmbProfile->setCurrentIndex(m_profilePane->ProfileIndex());
    m_settings->cmbProfileChange();
}
