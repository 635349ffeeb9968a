#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QPushButton;
class TAboutForm;
class TBatch;
class TKeptQueue;
class TPreviewPane;
class TProfilePane;
class TRunPane;
class TSettingForm;
class TSizeForm;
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

// The main window. It composes the panes, each a widget of its own bound to the batch: the task
// list (tasks/ui/taskpane.h), the profile list and parameter column (profiles/ui/profilepane.h),
// the run (conversion/ui/runpane.h) and the preview (preview/ui/previewpane.h). It keeps the
// output folder row, is the drop target, shows the preferences the batch loaded, saves the
// batch's value as it closes, and opens the dialogs the panes ask for.
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    // The batch is the program's, made before the window and gone after it.
    TMainForm(const StartupInfo &startup, TBatch &batch, QWidget *parent = nullptr);
    ~TMainForm() override;

    // What the window shows and edits.
    TBatch &Batch() const { return *m_batch; }
    // The profile list and the parameter column; the dialogs edit the profile through it.
    TProfilePane &ProfilePane() const { return *m_profilePane; }
    // The output folder box, which the settings dialog's General page reads and sets.
    QLineEdit &OutputFolderBox() const { return *edtOutputdir; }

    // The window's dialogs, made after it by ProgramWindows; the window owns them from then on
    // and shows them.
    void AdoptDialogs(TAboutForm *about, TSettingForm *settings, TSizeForm *size);
    TAboutForm *AboutBox() const;
    TSettingForm *SettingsDialog() const;
    TSizeForm *SizeDialog() const;

    // The close the system asks for (a logout, a shutdown, a kill): no question, a run in
    // progress stops as Stop does, and the task list stays on disk for the next start.
    void CloseForSignal();

public slots:
    // Shows the About box, creating it first should it not exist.
    void tbtnAboutClick();
    // Opens the help document through the shell.
    void tbtnHelpClick();
    // The settings dialog on its "General" page.
    void tbtnSettingClick();
    // The settings dialog on its "Profiles" page, showing this window's profile as stored.
    void bbtnSettingClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The whole window takes dropped files and folders for the task pane.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The layout (mainformlayout.cpp): the panes and the bottom panel's rows, made in tab order,
    // and the panes' requests bound to what answers them.
    void createControls();
    void createTaskPane();
    void createProfilePane();
    void createBottomPane();
    void bindPanes();

    // Created: the settings place and the preferences read once, the profiles listed, the kept
    // list or the command line's files taken in.
    void FormCreate();
    // Shown: the output folder and the preferred profile from the preferences the batch loaded.
    void FormShow();
    // Closing: the batch's preferred profile, output folder and general preferences into
    // Preferences.ini. A file that cannot be written is reported; the close goes on.
    void FormClose();
    void bbtnBrowserClick();
    void bbtnOpenClick();

    QWidget *panTop = nullptr;
    QWidget *panProfile = nullptr;
    // The profile pane's top section, which the task pane's output settings edit.
    TValueListEditor *vleOutput = nullptr;
    QWidget *panBottom = nullptr;
    QWidget *panBottomCenter = nullptr;
    QLineEdit *edtOutputdir = nullptr;
    QPushButton *bbtnBrowser = nullptr;
    QPushButton *bbtnOpen = nullptr;

    StartupInfo m_startup;
    TBatch *m_batch;
    TTaskPane *m_taskPane = nullptr;
    TProfilePane *m_profilePane = nullptr;
    // Start and Stop, the progress panel and the run's end; a child of panBottom.
    TRunPane *m_runPane = nullptr;
    TPreviewPane *m_previewPane = nullptr;
    // A child of the task pane, gone with the controls before the batch whose list it keeps.
    TKeptQueue *m_keptQueue = nullptr;
    bool m_offeredQueue = false;
    // The close asked for by the system rather than the user.
    bool m_closeForSignal = false;
    QPointer<TAboutForm> m_about;
    QPointer<TSettingForm> m_settings;
    QPointer<TSizeForm> m_size;
};
