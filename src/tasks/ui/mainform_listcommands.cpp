// Remove, Clear, Move Up and Move Down on the task list, the list's context menu and keys, and
// Undo, which takes the last of them back.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "tasks/taskhistory.h"
#include "tasks/tasklist.h"

#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

void TMainForm::bindTaskCommands()
{
    ppmTask = new QMenu(this);
    ppmTask->setObjectName(QStringLiteral("ppmTask"));
    mniOpen = menuItem(ppmTask, QStringLiteral("mniOpen"), QStringLiteral("Open"));
    ppmTask->addSeparator();
    mniAddFiles = menuItem(ppmTask, QStringLiteral("mniAddFiles"), QStringLiteral("Add Files..."));
    mniAddDirs
            = menuItem(ppmTask, QStringLiteral("mniAddDirs"), QStringLiteral("Add Directorys..."));
    ppmTask->addSeparator();
    mniRemove = menuItem(ppmTask, QStringLiteral("mniRemove"), QStringLiteral("Remove"));
    mniClear = menuItem(ppmTask, QStringLiteral("mniClear"), QStringLiteral("Clear"));
    ppmTask->addSeparator();
    mniUndo = menuItem(ppmTask, QStringLiteral("mniUndo"), QStringLiteral("Undo"));
    // The window's Ctrl+Z; a text box with the focus keeps its own.
    mniUndo->setShortcut(QKeySequence::Undo);
    mniUndo->setShortcutContext(Qt::WindowShortcut);
    mniUndo->setEnabled(false);
    addAction(mniUndo);
    connect(mniUndo, &QAction::triggered, this, &TMainForm::mniUndoClick);
    connect(&Batch().History(), &TTaskHistory::canUndoChanged, mniUndo, &QAction::setEnabled);
    connect(mniAddFiles, &QAction::triggered, this, &TMainForm::tbtnAddFileClick);
    connect(mniAddDirs, &QAction::triggered, this, &TMainForm::tbtnAddDirClick);
    connect(mniRemove, &QAction::triggered, this, &TMainForm::tbtnRemoveClick);
    connect(mniClear, &QAction::triggered, this, &TMainForm::tbtnClearClick);
    connect(ppmTask, &QMenu::aboutToShow, this, &TMainForm::ppmTaskPopup);
    ltvTask->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ltvTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmTask->popup(ltvTask->viewport()->mapToGlobal(pos)); });

    connect(sbtnDelete, &QToolButton::clicked, this, &TMainForm::tbtnRemoveClick);
    connect(sbtnClear, &QToolButton::clicked, this, &TMainForm::tbtnClearClick);
    connect(sbtnUp, &QToolButton::clicked, this, &TMainForm::tbtnUpClick);
    connect(sbtnDown, &QToolButton::clicked, this, &TMainForm::tbtnDownClick);
    connect(ltvTask, &TAdvListView::keyDown, this, &TMainForm::ltvTaskKeyDown);

    bindOutputSettings();
}

void TMainForm::tbtnRemoveClick()
{
    // The list may not change under a folder being added, as under a run.
    if (Adding() || ltvTask->Locked())
        return;
    Batch().History().RemoveSelected();
    // Emptied even when nothing was removed.
    vleOutput->SetValues(QStringLiteral("New FileName"), QString());
    vleOutput->SetValues(QStringLiteral("Start Time"), QString());
    vleOutput->SetValues(QStringLiteral("End Time"), QString());
}

void TMainForm::tbtnClearClick()
{
    if (Adding() || ltvTask->Locked())
        return;
    Batch().History().Clear();
    vleOutput->SetValues(QStringLiteral("New FileName"), QString());
    vleOutput->SetValues(QStringLiteral("Start Time"), QString());
    vleOutput->SetValues(QStringLiteral("End Time"), QString());
}

// Marks move by hand, not by a click, so the output grid keeps showing its task, which has
// travelled with the mark.
void TMainForm::tbtnUpClick()
{
    if (Adding() || ltvTask->Locked())
        return;
    Batch().History().MoveSelected(-1);
}

void TMainForm::tbtnDownClick()
{
    if (Adding() || ltvTask->Locked())
        return;
    Batch().History().MoveSelected(1);
}

void TMainForm::ppmTaskPopup()
{
    const bool selected = Tasks().FirstSelected() >= 0;
    mniOpen->setEnabled(selected);
    mniRemove->setEnabled(selected && !Adding());
    mniClear->setEnabled(Tasks().Count() > 0 && !Adding());
    mniAddFiles->setEnabled(true);
    mniAddDirs->setEnabled(true);
    mniUndo->setEnabled(Batch().History().CanUndo() && !Adding());
}

void TMainForm::mniUndoClick()
{
    // Like the commands it takes back, it waits for an add and cannot change a run's list.
    if (Adding() || ltvTask->Locked())
        return;
    Batch().History().Undo();
}

void TMainForm::ltvTaskKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Backspace)
        tbtnClearClick();
    else if (key == Qt::Key_Delete)
        tbtnRemoveClick();
}
