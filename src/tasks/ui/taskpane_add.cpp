// Adding tasks: the Add File and Add Dir commands, drops from the file managers and the
// command line all end in the intake, which probes the files and brings their tasks in.
#include "tasks/ui/taskpane.h"

#include "conversion/batch.h"

#include "tasks/tasklist.h"

#include "platform/platform.h"
#include "tasks/intake.h"
#include "tasks/taskhistory.h"
#include "tasks/ui/tasklistview.h"

#include <QAction>
#include <QDir>
#include <QToolButton>

#include <utility>

void TTaskPane::bindAddHandlers()
{
    connect(sbtnAddFile, &QToolButton::clicked, this, &TTaskPane::tbtnAddFileClick);
    connect(sbtnAddDir, &QToolButton::clicked, this, &TTaskPane::tbtnAddDirClick);
    connect(&m_batch.Intake(), &TTaskIntake::fileTaken, panbg, &QWidget::hide);
    // Rows that come back without an add (a restored list, an undo) must not stay behind it.
    connect(&tasks(), &TTaskList::rowsInserted, panbg, &QWidget::hide);
    connect(&m_batch.Intake(), &TTaskIntake::busyChanged, this, &TTaskPane::LockControlsForAdd);
    // Told once the add in hand has said all it has to, in one message rather than one each.
    connect(&m_batch.Intake(), &TTaskIntake::inputRefused, this,
            [this](const QString &path, const QString &reason) {
                if (m_refusedInputs.isEmpty())
                    QMetaObject::invokeMethod(this, &TTaskPane::TellRefusedInputs,
                                              Qt::QueuedConnection);
                m_refusedInputs << QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
            });
}

void TTaskPane::TellRefusedInputs()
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
    Platform::MessageBox(window(),
                         (lines.size() == 1
                                  ? QStringLiteral("This file was not added to the task list:")
                                  : QStringLiteral("These files were not added to the task list:"))
                                 + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                         QStringLiteral("Files not added"), Platform::MessageIcon::Warning,
                         Platform::MessageButtons::Ok);
}

void TTaskPane::AddTask(const QString &path)
{
    m_batch.Intake().AddFiles({path}, m_batch.ProfileExt());
}

void TTaskPane::AddFolder(const QString &folder)
{
    m_batch.Intake().AddFolder(folder, m_batch.ProfileExt());
}

void TTaskPane::LockControlsForAdd(bool locked)
{
    // The list changing order under the add, or the settings dialog taking the window, would
    // each work on a list that is still growing. A run may start: the files join it as they come.
    // A run going keeps the list's commands locked until it ends.
    const bool running = m_batch.State() != RunState::Idle;
    for (QWidget *control :
         std::initializer_list<QWidget *> {sbtnUp, sbtnDown, sbtnDelete, sbtnClear, sbtnOptions}) {
        if (locked || !running)
            control->setEnabled(!locked);
    }
    mniUndo->setEnabled(!locked && m_batch.History().CanUndo());
}

void TTaskPane::tbtnAddFileClick()
{
    const QStringList files
            = Platform::services().getOpenFileNames(window(), m_batch.OpenDialogFilter());
    // The dialog's first file goes last, as the shell's multiple choice has always come in.
    QStringList ordered = files.mid(1);
    if (!files.isEmpty())
        ordered << files.constFirst();
    m_batch.Intake().AddFiles(ordered, m_batch.ProfileExt(), [this] {
        if (tasks().Count() != 1)
            return;
        tasks().SetSelected(0, true);
        ltvTask->selectionModel()->setCurrentIndex(ltvTask->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
        ltvTaskClick();
    });
    ltvTask->setFocus();
}

void TTaskPane::tbtnAddDirClick()
{
    QString folder;
    if (Platform::BrowseForFolder(window(), QStringLiteral("Add a directory to the Task List"),
                                  QString(), folder))
        AddFolder(folder);
    ltvTask->setFocus();
}

void TTaskPane::WMDropFiles(const QStringList &names)
{
    if (!TakesDrops())
        return;
    m_batch.Intake().AddDropped(names, m_batch.ProfileExt());
}

void TTaskPane::TakeCommandLine(const QStringList &parameters)
{
    QStringList paths;
    QString error;
    // The window must come up all the same; the list's paths are simply missing.
    if (!CommandLinePaths(parameters, paths, error))
        Platform::ShowMessage(error);
    m_batch.Intake().AddPaths(paths, m_batch.ProfileExt());
}
