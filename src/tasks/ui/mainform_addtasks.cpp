// Adding tasks: the Add File and Add Dir commands, drops from the file managers and the
// command line all end in AddTask and AddFolder.
#include "app/mainform.h"

#include "conversion/batch.h"

#include "tasks/tasklist.h"

#include "platform/platform.h"
#include "tasks/intake.h"
#include "tasks/taskhistory.h"
#include "tasks/ui/tasklistmodel.h"
#include "tasks/ui/tasklistview.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <utility>

namespace {

// The local files and folders a drag carries, as native paths.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

// Files are only read, never taken away: a drop is accepted as a copy (or a link), because a
// file manager deletes the originals of a drop accepted as a move.
bool acceptWithoutMove(QDropEvent *event)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

void TMainForm::bindTaskHandlers()
{
    connect(sbtnAddFile, &QToolButton::clicked, this, &TMainForm::tbtnAddFileClick);
    connect(sbtnAddDir, &QToolButton::clicked, this, &TMainForm::tbtnAddDirClick);
    connect(&Batch().Intake(), &TTaskIntake::fileTaken, panbg, &QWidget::hide);
    // Rows that come back without an add (a restored list, an undo) must not stay behind it.
    connect(&Tasks(), &TTaskList::rowsInserted, panbg, &QWidget::hide);
    connect(&Batch().Intake(), &TTaskIntake::busyChanged, this, &TMainForm::LockControlsForAdd);
    // Told once the add in hand has said all it has to, in one message rather than one each.
    connect(&Batch().Intake(), &TTaskIntake::inputRefused, this,
            [this](const QString &path, const QString &reason) {
                if (m_refusedInputs.isEmpty())
                    QMetaObject::invokeMethod(this, &TMainForm::TellRefusedInputs,
                                              Qt::QueuedConnection);
                m_refusedInputs << QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
            });
}

void TMainForm::TellRefusedInputs()
{
    constexpr int MostNamed = 15;
    QStringList lines = std::exchange(m_refusedInputs, {});
    if (lines.isEmpty())
        return;
    const qsizetype more = lines.size() - MostNamed;
    if (more > 0) {
        lines.resize(MostNamed);
        lines << QStringLiteral("... and %1 more.").arg(more);
    }
    Platform::MessageBox(this,
                         (lines.size() == 1
                                  ? QStringLiteral("This file was not added to the task list:")
                                  : QStringLiteral("These files were not added to the task list:"))
                                 + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                         QStringLiteral("Files not added"), Platform::MessageIcon::Warning,
                         Platform::MessageButtons::Ok);
}

bool TMainForm::Adding() const
{
    return Batch().Intake().Busy();
}

void TMainForm::AddTask(const QString &path)
{
    Batch().Intake().AddFiles({path}, Batch().ProfileExt());
}

void TMainForm::AddFolder(const QString &folder)
{
    Batch().Intake().AddFolder(folder, Batch().ProfileExt());
}

void TMainForm::LockControlsForAdd(bool locked)
{
    // The list changing order under the add, or the settings dialog taking the window, would
    // each work on a list that is still growing. A run may start: the files join it as they come.
    // A run going keeps the list's commands locked until it ends.
    const bool running = Batch().State() != RunState::Idle;
    for (QWidget *control :
         std::initializer_list<QWidget *> {sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions}) {
        if (locked || !running)
            control->setEnabled(!locked);
    }
    // The command line is taken in before the list's menu exists.
    if (mniUndo)
        mniUndo->setEnabled(!locked && Batch().History().CanUndo());
}

void TMainForm::tbtnAddFileClick()
{
    const QStringList files
            = Platform::services().getOpenFileNames(this, Batch().OpenDialogFilter());
    // The dialog's first file goes last, as the shell's multiple choice has always come in.
    QStringList ordered = files.mid(1);
    if (!files.isEmpty())
        ordered << files.constFirst();
    Batch().Intake().AddFiles(ordered, Batch().ProfileExt(), [this] {
        if (Tasks().Count() != 1)
            return;
        Tasks().SetSelected(0, true);
        ltvTask->selectionModel()->setCurrentIndex(ltvTask->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
        ltvTaskClick();
    });
    ltvTask->setFocus();
}

void TMainForm::tbtnAddDirClick()
{
    QString folder;
    if (Platform::BrowseForFolder(this, QStringLiteral("Add a directory to the Task List"),
                                  QString(), folder))
        AddFolder(folder);
    ltvTask->setFocus();
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!ltvTask->Locked() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (!ltvTask->Locked() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QStringList names = localPaths(event->mimeData());
    if (ltvTask->Locked() || names.isEmpty() || !acceptWithoutMove(event)) {
        event->ignore();
        return;
    }
    // Probing takes a while; the file manager that dropped should not wait for it.
    QMetaObject::invokeMethod(
            this, [this, names] { WMDropFiles(names); }, Qt::QueuedConnection);
}

void TMainForm::WMDropFiles(const QStringList &names)
{
    if (ltvTask->Locked())
        return;
    Batch().Intake().AddDropped(names, Batch().ProfileExt());
}

void TMainForm::TakeCommandLine(const QStringList &parameters)
{
    QStringList paths;
    QString error;
    // The window must come up all the same; the list's paths are simply missing.
    if (!CommandLinePaths(parameters, paths, error))
        Platform::ShowMessage(error);
    Batch().Intake().AddPaths(paths, Batch().ProfileExt());
}
