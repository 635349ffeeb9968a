// The output settings grid: a copy of the first selected task's output name and clip, filled
// by a click in the task list and written back to the task when an edited value is committed.
#include "app/mainform.h"

#include "tasks/tasklist.h"

#include "platform/platform.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "tasks/outputsettings.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistmodel.h"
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
    EmptyAreaClick(TAdvListView *list, TMainForm *form)
        : QObject(list)
        , m_list(list)
        , m_viewport(list->viewport())
        , m_form(form)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || watched != m_viewport)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && !m_list->indexAt(mouse->position().toPoint()).isValid()) {
            QMetaObject::invokeMethod(m_form, &TMainForm::ltvTaskClick, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TAdvListView *m_list;
    const QObject *m_viewport;
    TMainForm *m_form;
};

} // namespace

void TMainForm::bindOutputSettings()
{
    connect(ltvTask, &QAbstractItemView::clicked, this, [this] { ltvTaskClick(); });
    ltvTask->viewport()->installEventFilter(new EmptyAreaClick(ltvTask, this));
    connect(vleOutput, &TValueListEditor::validate, this, &TMainForm::vleOutputValidate);
    connect(vleOutput, &TValueListEditor::mouseDown, this, &TMainForm::vleOutputMouseDown);
    connect(vleOutput, &QAbstractItemView::clicked, this, [this] { vleOutputClick(); });
    vleOutput->SetDrawCellHandler(
            [this](int col, int row, const QRect &rect, TValueListEditor::CellColors &colors) {
                vleOutputDrawCell(col, row, rect, colors.font, colors.brush);
            });
}

void TMainForm::ltvTaskClick()
{
    const int index = Tasks().FirstSelected();
    if (index < 0) {
        vleOutput->SetValues(NewFileNameKey, QString());
        vleOutput->SetValues(StartTimeKey, QString());
        vleOutput->SetValues(EndTimeKey, QString());
        return;
    }
    const ltvItemData task = TaskRecord(Tasks().At(index));
    // The grid shows the extension of the profile in force, whatever the task was given.
    vleOutput->SetValues(NewFileNameKey, task.NewFileName + Batch().ProfileExt());
    vleOutput->SetValues(StartTimeKey, task.ClipStartTime);
    vleOutput->SetValues(EndTimeKey, task.ClipEndTime);
}

void TMainForm::vleOutputValidate(int, int, const QString &, const QString &)
{
    const int index = Tasks().FirstSelected();
    if (index < 0)
        return;
    ltvItemData task = TaskRecord(Tasks().At(index));
    const OutputRefusals refused = ApplyOutputSettings(
            task, vleOutput->Values(QStringLiteral("New Filename")),
            vleOutput->Values(StartTimeKey), vleOutput->Values(EndTimeKey), Batch().ProfileExt());
    // Only the output choices: the status and the probed range may be changed by a run
    // meanwhile and must not be overwritten with this copy.
    WriteTaskFields(Tasks(), index,
                    {tfNewFileName, tfOutputExt, tfClipDuration, tfClipStartTime, tfClipEndTime},
                    task);
    // A value taken stays as typed; one refused gives way to what the task keeps, with why.
    const struct
    {
        QString key;
        QString refusal;
        QString kept;
    } cells[] = {{QStringLiteral("New Filename"), refused.fileName,
                  ShownFileName(task, Batch().ProfileExt())},
                 {StartTimeKey, refused.startTime, task.ClipStartTime},
                 {EndTimeKey, refused.endTime, task.ClipEndTime}};
    QString title;
    QString why;
    for (const auto &cell : cells) {
        if (cell.refusal.isEmpty())
            continue;
        vleOutput->SetValues(cell.key, cell.kept);
        if (why.isEmpty()) {
            title = cell.key + QStringLiteral(" not changed");
            why = cell.refusal;
        }
    }
    if (!why.isEmpty())
        Platform::ShowBalloonTip(vleOutput, Platform::TipWarning, title, why);
}

void TMainForm::vleOutputMouseDown(Qt::MouseButton, const QPoint &)
{
    if (vleOutput->Values(QStringLiteral("New Filename")).isEmpty()) {
        QWidget *under = QApplication::widgetAt(QCursor::pos());
        Platform::ShowBalloonTip(under ? under : vleOutput, Platform::TipInfo,
                                 QStringLiteral("Tip:"),
                                 QStringLiteral("Please select a file in Task List."));
        vleOutput->SetEditorMode(false);
        return;
    }
    vleOutputClick();
}

void TMainForm::vleOutputClick()
{
    // The grid that lost the focus must drop its highlight at once.
    for (int grid = 0; grid < 4; ++grid)
        m_profilePane->Grid(grid)->viewport()->repaint();
}

void TMainForm::vleOutputDrawCell(int col, int row, const QRect &, QColor &font, QColor &brush)
{
    const QColor window = vleOutput->palette().color(QPalette::Base);
    if (row != vleOutput->Row())
        return;
    if (col == TValueListEditor::ValueColumn && col == vleOutput->Col()) {
        // The current value never shows the selection highlight.
        font = Qt::black;
        brush = window;
    } else if (col == TValueListEditor::KeyColumn) {
        if (vleOutput->HasFocusWithin()) {
            brush = QColor(49, 106, 197);
        } else {
            font = Qt::black;
            brush = window;
        }
    }
}
