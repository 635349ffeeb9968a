// The output settings grid: a copy of the first selected task's output name and clip, filled
// by a click in the task list and written back to the task when an edited value is committed.
#include "tasks/ui/taskpane.h"

#include "conversion/batch.h"
#include "tasks/tasklist.h"

#include "platform/platform.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/outputsettings.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace {

const QString NewFileNameKey = QStringLiteral("New FileName");
const QString StartTimeKey = QStringLiteral("Start Time");
const QString EndTimeKey = QStringLiteral("End Time");

// A click on the list's empty area below the rows clears the selection but is no click on an
// item, so the view reports no click for it; the grid must still follow it. The view clears
// the selection only when it handles the release itself, so the click is handled after it.
// The filter outlives the list's own destructors: the viewport, a child of the list, sends its
// last events while the list is already half destroyed. So the viewport is remembered here and
// the list is asked nothing until a real release on it arrives.
class EmptyAreaClick : public QObject
{
public:
    EmptyAreaClick(TAdvListView *list, TTaskPane *pane)
        : QObject(list)
        , m_list(list)
        , m_viewport(list->viewport())
        , m_pane(pane)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || watched != m_viewport)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && !m_list->indexAt(mouse->position().toPoint()).isValid()) {
            QMetaObject::invokeMethod(m_pane, &TTaskPane::ltvTaskClick, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TAdvListView *m_list;
    const QObject *m_viewport;
    TTaskPane *m_pane;
};

} // namespace

void TTaskPane::bindOutputHandlers()
{
    connect(ltvTask, &QAbstractItemView::clicked, this, [this] { ltvTaskClick(); });
    ltvTask->viewport()->installEventFilter(new EmptyAreaClick(ltvTask, this));
}

void TTaskPane::BindOutputGrid(TValueListEditor *grid)
{
    m_outputGrid = grid;
    connect(grid, &TValueListEditor::validate, this, &TTaskPane::vleOutputValidate);
    connect(grid, &TValueListEditor::mouseDown, this, &TTaskPane::vleOutputMouseDown);
    connect(grid, &QAbstractItemView::clicked, this, [this] { vleOutputClick(); });
    grid->SetDrawCellHandler(
            [this](int col, int row, const QRect &rect, TValueListEditor::CellColors &colors) {
                vleOutputDrawCell(col, row, rect, colors.font, colors.brush);
            });
}

void TTaskPane::setOutputValue(const QString &key, const QString &value)
{
    if (m_outputGrid)
        m_outputGrid->SetValues(key, value);
}

void TTaskPane::clearOutputValues()
{
    setOutputValue(NewFileNameKey, QString());
    setOutputValue(StartTimeKey, QString());
    setOutputValue(EndTimeKey, QString());
}

void TTaskPane::ltvTaskClick()
{
    const int index = tasks().FirstSelected();
    if (index < 0) {
        clearOutputValues();
        return;
    }
    const ltvItemData task = TaskRecord(tasks().At(index));
    // The grid shows the extension of the profile in force, whatever the task was given.
    setOutputValue(NewFileNameKey, task.NewFileName + m_batch.ProfileExt());
    setOutputValue(StartTimeKey, task.ClipStartTime);
    setOutputValue(EndTimeKey, task.ClipEndTime);
}

void TTaskPane::vleOutputValidate(int, int, const QString &, const QString &)
{
    const int index = tasks().FirstSelected();
    if (index < 0)
        return;
    ltvItemData task = TaskRecord(tasks().At(index));
    const OutputRefusals refused
            = ApplyOutputSettings(task, m_outputGrid->Values(QStringLiteral("New Filename")),
                                  m_outputGrid->Values(StartTimeKey),
                                  m_outputGrid->Values(EndTimeKey), m_batch.ProfileExt());
    // Only the output choices: the status and the probed range may be changed by a run
    // meanwhile and must not be overwritten with this copy.
    WriteTaskFields(tasks(), index,
                    {tfNewFileName, tfOutputExt, tfClipDuration, tfClipStartTime, tfClipEndTime},
                    task);
    // A value taken stays as typed; one refused gives way to what the task keeps, with why.
    const struct
    {
        QString key;
        QString refusal;
        QString kept;
    } cells[] = {{QStringLiteral("New Filename"), refused.fileName,
                  ShownFileName(task, m_batch.ProfileExt())},
                 {StartTimeKey, refused.startTime, task.ClipStartTime},
                 {EndTimeKey, refused.endTime, task.ClipEndTime}};
    QString title;
    QString why;
    for (const auto &cell : cells) {
        if (cell.refusal.isEmpty())
            continue;
        setOutputValue(cell.key, cell.kept);
        if (why.isEmpty()) {
            title = cell.key + QStringLiteral(" not changed");
            why = cell.refusal;
        }
    }
    if (!why.isEmpty())
        Platform::ShowBalloonTip(m_outputGrid, Platform::TipWarning, title, why);
}

void TTaskPane::vleOutputMouseDown(Qt::MouseButton, const QPoint &)
{
    if (m_outputGrid->Values(QStringLiteral("New Filename")).isEmpty()) {
        QWidget *under = QApplication::widgetAt(QCursor::pos());
        Platform::ShowBalloonTip(under ? under : m_outputGrid.data(), Platform::TipInfo,
                                 QStringLiteral("Tip:"),
                                 QStringLiteral("Please select a file in Task List."));
        m_outputGrid->SetEditorMode(false);
        return;
    }
    vleOutputClick();
}

void TTaskPane::vleOutputClick()
{
    // The window's grid that lost the focus, wherever the window keeps it, must drop its
    // highlight at once.
    QWidget *window = m_outputGrid->window();
    for (TValueListEditor *grid : window->findChildren<TValueListEditor *>()) {
        if (grid->window() == window)
            grid->viewport()->repaint();
    }
}

void TTaskPane::vleOutputDrawCell(int col, int row, const QRect &, QColor &font, QColor &brush)
{
    const QColor window = m_outputGrid->palette().color(QPalette::Base);
    if (row != m_outputGrid->Row())
        return;
    if (col == TValueListEditor::ValueColumn && col == m_outputGrid->Col()) {
        // The current value never shows the selection highlight.
        font = Qt::black;
        brush = window;
    } else if (col == TValueListEditor::KeyColumn) {
        if (m_outputGrid->HasFocusWithin()) {
            brush = QColor(49, 106, 197);
        } else {
            font = Qt::black;
            brush = window;
        }
    }
}
