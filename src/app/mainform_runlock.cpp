// What a run asks of the window outside the run pane: the focus Start moves, and the close a
// run's end step asks for.
#include "app/mainform.h"

#include "conversion/ui/runpane.h"
#include "tasks/ui/taskpane.h"

#include <QLineEdit>

void TMainForm::bindConversionHandlers()
{
    // Taking the focus commits a value still being edited in the output grid.
    connect(m_runPane, &TRunPane::startRequested, m_taskPane, &TTaskPane::FocusList);
    connect(m_runPane, &TRunPane::outputFolderMissing, this, [this] { edtOutputdir->setFocus(); });
    connect(m_runPane, &TRunPane::closeRequested, this, &QWidget::close);
}
