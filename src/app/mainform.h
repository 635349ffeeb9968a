#pragma once

#include "app/picturebutton.h"
#include "conversion/runend.h"
#include "profiles/profile.h"

#include <QPointer>
#include <QSet>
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
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TAboutForm;
class TBatch;
class TKeptQueue;
class TPreviewGraph;
class TProfileGrids;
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
    // Grid numbers: 0 vleOutput, 1 vleVideo, 2 vleAudio, 3 vleAdvanced; others change nothing.
    // The parameter grids' values go into the working profile at once.
    void SetGridValue(int grid, const QString &key, const QString &value);
    TValueListEditor *Grid(int number) const;

    // The collapsible sections of the parameter column; each is bound to its header's button
    // and to a double click on the header.
    void bindSectionHandlers();
    void btnOutputClick();
    void btnVideoClick();
    void btnAudioClick();
    void btnAdvancedClick();

    // The main window's chrome: the picture buttons' states and the task list's columns.
    void bindChromeHandlers();
    void imgStartMouseMove();
    void imgStartMouseDown();
    void imgStartMouseUp();
    void imgStopMouseMove();
    void imgStopMouseDown();
    void imgStopMouseUp();
    // The pointer over the bottom panel or the picture behind the buttons: both back to normal.
    void panBottomRightMouseMove();
    void Image3MouseMove();

    // --- Drop target: what is dropped goes to the task pane ------------------------------
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // --- Profiles ------------------------------------------------------------------------
    // The working profile: what vleVideo, vleAudio and vleAdvanced show and edit.
    const TProfile &Profile() const;
    // Replaces the working profile and shows it in the grids.
    void SetProfile(const TProfile &profile);
    // "." + the loaded profile's type; empty before the first load.
    QString ProfileExt() const;
    void bindProfileHandlers();
    // Loads the profile chosen in cmbProfile. Bound to the user's pick; preferences and the
    // settings dialog call it directly after setting the list's position.
    void cmbProfileChange();
    void vleVideoDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleAudioDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleAdvancedDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleVideoMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleAudioMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleAdvancedMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleVideoStringsChange();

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
    void bindConversionHandlers();
    // The Start command: checks the output folder, then starts converting every task in list
    // order and returns; the run goes on through the event loop. Ignored while a run is going.
    void tbtnStartClick();
    // The Stop command: ends the running encoders; the run marks their tasks "Stop".
    void tbtnStopClick();
    void imgStartClick();
    void imgStopClick();
    void LockControls();
    void UnlockControls();
    // A run has started: the controls locked, the progress panel shown, the clock started.
    void RunConversion();
    // The run's reports: the bars, the running files.
    void RunProgress(int current, int total);
    void RunConverting(const QString &files);
    // Tasks' statuses changed during a run: the panel names the files being converted.
    void RunTasksChanged(int first, int last);
    // The run's end: the end actions of a completed run, the message of a stopped or failed
    // one; then the controls are unlocked.
    void RunEnded(RunEnd how, int failed, int count);
    // Clock off, idle panel back, idle state: what every run that does not close ends with.
    void EndRun();
    // A run with failures whose end step closes the program leaves a note in Preferences.ini;
    // the next start tells how many tasks failed and offers to open the run's report.
    void KeepUnreportedFailures();
    void TellUnreportedFailures();
    void timerTimeTimer();
    // Called when the window closes, once the user has agreed to stop a run in progress: it
    // ends its encoders, marks their tasks "Stop" and ends, so the close goes on as usual.
    void StopRunForClose();

    // --- Preview -------------------------------------------------------------------------
    // The player's graph, a child of VideoWindow1; tests may put another in its place.
    TPreviewGraph *FilterGraph = nullptr;
    void bindPreviewHandlers();
    // Plays the selected task with the lowest row from its beginning.
    void PreviewSelectedTask();
    void ltvTaskDblClick();
    void sbtnPlayClick();
    void sbtnPauseClick();
    void sbtnStopClick();
    // Once a second while playing: the bar follows the graph unless its thumb is held, then
    // TrackBarTimer.
    void TrackBarTick();
    void TrackBarTimer();

    // --- Controls ------------------------------------------------------------------------
    QWidget *panTop = nullptr;
    QWidget *panProfile = nullptr;
    QWidget *panPreview = nullptr;
    QScrollArea *sbxProfile = nullptr;
    QWidget *panOutput = nullptr;
    QToolButton *btnOutput = nullptr;
    TValueListEditor *vleOutput = nullptr;
    QWidget *panVideo = nullptr;
    QToolButton *btnVideo = nullptr;
    TValueListEditor *vleVideo = nullptr;
    QWidget *panAudio = nullptr;
    QToolButton *btnAudio = nullptr;
    TValueListEditor *vleAudio = nullptr;
    QWidget *panAdvanced = nullptr;
    QToolButton *btnAdvanced = nullptr;
    TValueListEditor *vleAdvanced = nullptr;

    QWidget *panBottom = nullptr;
    QWidget *panBottomCenter = nullptr;
    QComboBox *cmbProfile = nullptr;
    QPushButton *bbtnSetting = nullptr;
    QLineEdit *edtOutputdir = nullptr;
    QPushButton *bbtnBrowser = nullptr;
    QPushButton *bbtnOpen = nullptr;
    QWidget *panBottomLeft = nullptr;
    QWidget *panBottomRight = nullptr;
    QLabel *Image3 = nullptr; // the picture behind the picture buttons
    TPictureButton *imgStart = nullptr;
    TPictureButton *imgStop = nullptr;

    // Conversion
    QLabel *labConvertingFile = nullptr;
    QLabel *labElapsed = nullptr;
    QLabel *labRemaining = nullptr;
    QProgressBar *pgbCurrent = nullptr;
    QLabel *labCurProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QLabel *labTotalProgress = nullptr;
    QLabel *labFileCount = nullptr;
    // The rows whose task the run is converting now, as their statuses tell.
    QSet<int> RunningRows;
    QTimer *timerTime = nullptr;

    // Preview
    QWidget *VideoWindow1 = nullptr;
    QSlider *TrackBar = nullptr;
    QTimer *tmrTrackBar = nullptr;
    QToolButton *sbtnPlay = nullptr;
    QToolButton *sbtnPause = nullptr;
    QToolButton *sbtnStop = nullptr;
    QLabel *labPreviewTime = nullptr;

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
    // Gone before the profile it edits.
    std::unique_ptr<TProfileGrids> m_profileGrids;
    TBatch *m_batch;
    QPointer<TAboutForm> m_about;
    QPointer<TSettingForm> m_settings;
    QPointer<TSizeForm> m_size;
};
