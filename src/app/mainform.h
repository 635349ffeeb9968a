#pragma once

#include "profiles/profile.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TAboutForm;
class TBatch;
class TKeptQueue;
class TPreviewPane;
class TProfilePane;
class TRunPane;
class TSettingForm;
class TSizeForm;
class TTaskList;
class TTaskListModel;
class TTaskPane;
class TValueListEditor;

// What the program was started as: its own file and its command-line parameters.
struct StartupInfo
{
    QString programFile;
    QStringList parameters;
    // Where the task list is kept on disk while the program runs; none when empty.
    QString queueFolder = QString();
};

// The main window. Its handlers are defined beside the subsystem they belong to:
// app/ (creation, show, close, the output folder buttons, the drop target), profiles/ (profile
// list and grids), conversion/ (the run), preview/. The task list is a pane of its own
// (tasks/ui/taskpane.h).
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    // The batch is the program's, made before the window and gone after it.
    TMainForm(const StartupInfo &startup, TBatch &batch, QWidget *parent = nullptr);
    ~TMainForm() override;

    // What the window shows and edits.
    TBatch &Batch() const { return *m_batch; }
    TTaskList &Tasks() const;

    // The window's dialogs, made after it by ProgramWindows; the window owns them from then on
    // and shows them.
    void AdoptDialogs(TAboutForm *about, TSettingForm *settings, TSizeForm *size);
    TAboutForm *AboutBox() const;
    TSettingForm *SettingsDialog() const;
    TSizeForm *SizeDialog() const;

    // --- Application shell ---------------------------------------------------------------
    void FormCreate();
    void bbtnBrowserClick();
    void bbtnOpenClick();
    void bindProductHandlers();
    // Shows the About box, creating it first should it not exist.
    void tbtnAboutClick();
    // Opens the help document through the shell.
    void tbtnHelpClick();

    // --- Drop target: what is dropped goes to the task pane ------------------------------
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // --- Profiles ------------------------------------------------------------------------
    // The profile list and the parameter column; the dialogs edit the profile through it.
    TProfilePane &ProfilePane() const { return *m_profilePane; }

    // --- Preferences ---------------------------------------------------------------------
    void bindPreferencesHandlers();
    // Shown: the output folder and the preferred profile from Preferences.ini.
    void FormShow();
    // Closing: the preferred profile, and the batch's output folder and general preferences, into
    // Preferences.ini. A file that cannot be written is reported; the close goes on.
    void FormClose();
    // The close the system asks for (a logout, a shutdown, a kill): no question, a run in
    // progress stops as Stop does, and the task list stays on disk for the next start.
    void CloseForSignal();
    // The settings dialog on its "General" page.
    void tbtnSettingClick();
    // The settings dialog on its "Profiles" page, showing this window's profile as stored.
    void bbtnSettingClick();

    // --- Conversion ----------------------------------------------------------------------
    // The run pane's requests.
    void bindConversionHandlers();

    // --- Controls ------------------------------------------------------------------------
    QWidget *panTop = nullptr;
    QWidget *panProfile = nullptr;
    // The profile pane's top section, which the task list's output settings edit.
    TValueListEditor *vleOutput = nullptr;

    QWidget *panBottom = nullptr;
    QWidget *panBottomCenter = nullptr;
    QLineEdit *edtOutputdir = nullptr;
    QPushButton *bbtnBrowser = nullptr;
    QPushButton *bbtnOpen = nullptr;


protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createTaskPane();
    void bindTaskPane();
    void createProfilePane();
    void createBottomPane();

    StartupInfo m_startup;
    // The task list, its commands and the output grid's behaviour.
    TTaskPane *m_taskPane = nullptr;
    // A child of the task pane, gone with the controls before the batch whose list it keeps.
    TKeptQueue *m_keptQueue = nullptr;
    bool m_offeredQueue = false;
    // The close asked for by the system rather than the user.
    bool m_closeForSignal = false;
    QStringList m_refusedInputs; // "<path>: <reason>", not yet told
    // Start and Stop, the progress panel and the run's end; a child of panBottom.
    TRunPane *m_runPane = nullptr;
    TProfilePane *m_profilePane = nullptr;
    TBatch *m_batch;
    QPointer<TAboutForm> m_about;
    QPointer<TSettingForm> m_settings;
    QPointer<TSizeForm> m_size;
    TPreviewPane *m_previewPane = nullptr;
};
