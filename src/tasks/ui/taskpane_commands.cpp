// Remove, Clear, Move Up and Move Down on the task list, the list's context menu and keys, and
// Undo, which takes the last of them back.
#include "tasks/ui/taskpane.h"

#include "conversion/batch.h"
#include "tasks/taskhistory.h"
#include "tasks/tasklist.h"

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

void TTaskPane::createMenu()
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
}

void TTaskPane::bindCommandHandlers()
{
    connect(mniUndo, &QAction::triggered, this, &TTaskPane::mniUndoClick);
    connect(&m_batch.History(), &TTaskHistory::canUndoChanged, mniUndo, &QAction::setEnabled);
    connect(mniOpen, &QAction::triggered, this, &TTaskPane::previewRequested);
    connect(mniAddFiles, &QAction::triggered, this, &TTaskPane::tbtnAddFileClick);
    connect(mniAddDirs, &QAction::triggered, this, &TTaskPane::tbtnAddDirClick);
    connect(mniRemove, &QAction::triggered, this, &TTaskPane::tbtnRemoveClick);
    connect(mniClear, &QAction::triggered, this, &TTaskPane::tbtnClearClick);
    connect(ppmTask, &QMenu::aboutToShow, this, &TTaskPane::ppmTaskPopup);
    ltvTask->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ltvTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmTask->popup(ltvTask->viewport()->mapToGlobal(pos)); });

    connect(sbtnDelete, &QToolButton::clicked, this, &TTaskPane::tbtnRemoveClick);
    connect(sbtnClear, &QToolButton::clicked, this, &TTaskPane::tbtnClearClick);
    connect(sbtnUp, &QToolButton::clicked, this, &TTaskPane::tbtnUpClick);
    connect(sbtnDown, &QToolButton::clicked, this, &TTaskPane::tbtnDownClick);
    connect(ltvTask, &TAdvListView::keyDown, this, &TTaskPane::ltvTaskKeyDown);
}

void TTaskPane::tbtnRemoveClick()
{
    // The list may not change under a folder being added, as under a run.
    if (adding() || ltvTask->Locked())
        return;
    m_batch.History().RemoveSelected();
    // Emptied even when nothing was removed.
    clearOutputValues();
}

void TTaskPane::tbtnClearClick()
{
    if (adding() || ltvTask->Locked())
        return;
    m_batch.History().Clear();
    clearOutputValues();
}

// Marks move by hand, not by a click, so the output grid keeps showing its task, which has
// travelled with the mark.
void TTaskPane::tbtnUpClick()
{
    if (adding() || ltvTask->Locked())
        return;
    m_batch.History().MoveSelected(-1);
}

void TTaskPane::tbtnDownClick()
{
    if (adding() || ltvTask->Locked())
        return;
    m_batch.History().MoveSelected(1);
}

void TTaskPane::ppmTaskPopup()
{
    const bool selected = tasks().FirstSelected() >= 0;
    mniOpen->setEnabled(selected);
    mniRemove->setEnabled(selected && !adding());
    mniClear->setEnabled(tasks().Count() > 0 && !adding());
    mniAddFiles->setEnabled(true);
    mniAddDirs->setEnabled(true);
    mniUndo->setEnabled(m_batch.History().CanUndo() && !adding());
}

void TTaskPane::mniUndoClick()
{
    // Like the commands it takes back, it waits for an add and cannot change a run's list.
    if (adding() || ltvTask->Locked())
        return;
    m_batch.History().Undo();
}

void TTaskPane::ltvTaskKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Backspace)
        tbtnClearClick();
    else if (key == Qt::Key_Delete)
        tbtnRemoveClick();
}
