#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TAdvListView;
class TBatch;
class TTaskList;
class TValueListEditor;

// The task pane, the left part of the main window: the task list with its small tool bar
// (Delete, Clear, Move Up, Move Down, About, Help), the splash that covers the empty list, the
// tool bar below it (Add File, Add Dir, Settings), the list's menu, and what the output grid
// does for the selected task. It locks its own commands while a run converts the list and
// while files are still coming in; what it cannot answer itself (a preview, the settings, the
// About box, the help) it asks for with a signal. The pane is the window's panel "panMain".
class TTaskPane : public QWidget
{
    Q_OBJECT
public:
    TTaskPane(TBatch &batch, QWidget *parent);
    ~TTaskPane() override;

    // The output grid sits in the parameter column, made by another part of the window; the
    // pane fills it from the selected task and writes its edits back to the task.
    void BindOutputGrid(TValueListEditor *grid);
    // The program's name on the splash.
    void SetProgramName(const QString &name);
    // Whether files may be dropped on the list now: not while a run has it.
    bool TakesDrops() const;
    // The list takes the focus, which commits a value still being edited in the output grid.
    void FocusList();

public slots:
    // --- Adding tasks ----------------------------------------------------------------------
    // Adds one file as a task unless a task has that very path; the file is probed first,
    // beside the window, and its task comes in when the probe ends.
    void AddTask(const QString &path);
    // Adds the accepted files lying directly in the folder, by name, letter case ignored.
    void AddFolder(const QString &folder);
    void tbtnAddFileClick();
    void tbtnAddDirClick();
    // Dropped files and folders, taken in after the drop has been answered.
    void WMDropFiles(const QStringList &names);
    // The files and folders named on the command line, or in a ".tmp" list file named first.
    void TakeCommandLine(const QStringList &parameters);
    // Tells in one message the paths given since the last that did not become tasks, and why.
    void TellRefusedInputs();
    // The controls that must wait for an add, disabled or enabled again.
    void LockControlsForAdd(bool locked);

    // --- The run ---------------------------------------------------------------------------
    // A run has started: the commands that would change its list are locked; the list still
    // shows it.
    void LockControls();
    // The run has ended: the commands are the user's again, unless files are still coming in.
    void UnlockControls();

    // --- List commands ---------------------------------------------------------------------
    void tbtnRemoveClick();
    void tbtnClearClick();
    void tbtnUpClick();
    void tbtnDownClick();
    void ppmTaskPopup();
    // Ctrl+Z and the menu's "Undo": brings back what the last Remove, Clear or move took.
    void mniUndoClick();
    void ltvTaskKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Spreads a change of the task list's width over its columns.
    void ltvTaskResize();

    // --- Output settings -------------------------------------------------------------------
    void ltvTaskClick();
    void vleOutputValidate(int col, int row, const QString &key, const QString &value);
    void vleOutputMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleOutputClick();
    // May change the cell's font and brush colours before it is drawn.
    void vleOutputDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);

signals:
    // A double click on a task, or the menu's "Open": play the selected task.
    void previewRequested();
    void settingsRequested();
    void aboutRequested();
    void helpRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenu();
    void bindAddHandlers();
    void bindCommandHandlers();
    void bindOutputHandlers();
    void bindRunLock();
    void setRunLocked(bool locked);
    // Whether files are still coming in: the list commands wait meanwhile.
    bool adding() const;
    TTaskList &tasks() const;
    void setOutputValue(const QString &key, const QString &value);
    void clearOutputValues();

    TBatch &m_batch;
    QPointer<TValueListEditor> m_outputGrid;
    QStringList m_refusedInputs; // "<path>: <reason>", not yet told

    TAdvListView *ltvTask = nullptr;
    QWidget *panSmallToolbar = nullptr;
    QToolButton *sbtnDelete = nullptr;
    QToolButton *sbtnClear = nullptr;
    QToolButton *sbtnUp = nullptr;
    QToolButton *sbtnDown = nullptr;
    QToolButton *sbtnAbout = nullptr;
    QToolButton *sbtnHelp = nullptr;
    QWidget *panbg = nullptr;
    QLabel *labProgramName = nullptr;
    QWidget *panToolbar = nullptr;
    QToolButton *sbtnAddFile = nullptr;
    QToolButton *sbtnAddDir = nullptr;
    QToolButton *sbtnOptions = nullptr;

    QMenu *ppmTask = nullptr;
    QAction *mniOpen = nullptr;
    QAction *mniAddFiles = nullptr;
    QAction *mniAddDirs = nullptr;
    QAction *mniRemove = nullptr;
    QAction *mniClear = nullptr;
    QAction *mniUndo = nullptr;
};
