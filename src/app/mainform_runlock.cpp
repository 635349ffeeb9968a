// What a run asks of the window outside the run pane: the commands it locks while the run lasts,
// the focus Start moves, and the close a run's end step asks for.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "tasks/ui/tasklistview.h"

#include <QLineEdit>
#include <QToolButton>

void TMainForm::bindConversionHandlers()
{
    // Bound after the pane: the pane shows the run's end before these commands come back.
    connect(&Batch(), &TBatch::runStarted, this, &TMainForm::LockControls);
    connect(&Batch(), &TBatch::runEnded, this, &TMainForm::UnlockControls);
    // Taking the focus commits a value still being edited in the output grid.
    connect(m_runPane, &TRunPane::startRequested, this, [this] { ltvTask->setFocus(); });
    connect(m_runPane, &TRunPane::outputFolderMissing, this, [this] { edtOutputdir->setFocus(); });
    connect(m_runPane, &TRunPane::closeRequested, this, &QWidget::close);
}

void TMainForm::LockControls()
{
    for (QWidget *control : std::initializer_list<QWidget *> {
                 sbtnAddFile, sbtnAddDir, sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions})
        control->setEnabled(false);
    // The list shows the run; only its commands are locked.
    ltvTask->SetLocked(true);
}

void TMainForm::UnlockControls()
{
    for (QWidget *control : std::initializer_list<QWidget *> {
                 sbtnAddFile, sbtnAddDir, sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions})
        control->setEnabled(true);
    ltvTask->SetLocked(false);
    // A run stopped while files still come in leaves the list locked for them.
    if (Adding())
        LockControlsForAdd(true);
}
