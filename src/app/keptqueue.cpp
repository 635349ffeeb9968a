/*
 * Keeps the batch's task list on disk through a queue keeper and handles the lists that earlier
 * runs left behind. The constructor claims those lists and opens this run's file; Offer later asks
 * about each left list once, restores or drops it, and then hands over the deferred command line.
 * Close ends normally by removing this run's list and its stored pieces, while Keep leaves the
 * list for the next start. Every warning appears over the task pane's window.
 */
#include "app/keptqueue.h"

#include "conversion/batch.h"
#include "conversion/piecestore.h"
#include "platform/platform.h"
#include "tasks/queuefile.h"
#include "tasks/tasklist.h"
#include "tasks/ui/taskpane.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {

void warn(QWidget *owner, const QString &text)
{
    // A warning box with only an OK button, titled with the application's display name.
    Platform::MessageBox(owner, text, QGuiApplication::applicationDisplayName(),
                         Platform::MessageIcon::Warning, Platform::MessageButtons::Ok);
}

} // namespace

QString TKeptQueue::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

TKeptQueue::TKeptQueue(TBatch &batch, TTaskPane &pane, const QString &folder)
    : QObject(&pane)
    , m_batch(batch)
    , m_pane(pane)
    , m_folder(folder)
    , m_keeper(std::make_unique<TQueueKeeper>(batch.Tasks(), folder))
{
    // Claimed before this program's own file exists, and held until answered, so a program
    // starting meanwhile does not offer the same list.
    m_left = TLeftQueue::Claim(folder);
    // When the open fails, the error waits in m_openError for Offer to show once the window
    // stands, and the keeper gets no source of temporary files.
    if (m_keeper->Open(&m_openError))
        m_keeper->SetTemporaryFiles([&batch] { return batch.RunTemporaryFiles(); });
    connect(m_keeper.get(), &TQueueKeeper::writeFailed, this, [this](const QString &message) {
        warn(window(),
             message
                     + QStringLiteral(
                             "\n\nThe task list on disk is older than the one shown; after a "
                             "crash it would come back as it was then."));
    });
}

TKeptQueue::~TKeptQueue() = default;

QWidget *TKeptQueue::window() const
{
    return m_pane.window();
}

void TKeptQueue::Offer(const QStringList &parameters)
{
    // Read before m_left is emptied: the command line was held back only if there were left lists.
    const bool deferred = Pending();
    std::vector<std::unique_ptr<TLeftQueue>> left;
    // Moved to a local, so Pending() already reads false while the questions are open.
    left.swap(m_left);
    for (auto &queue : left)
        offerLeft(*queue);
    left.clear();
    if (deferred)
        m_pane.TakeCommandLine(parameters);
    if (!m_openError.isEmpty()) {
        warn(window(),
             QStringLiteral("The task list cannot be kept: %1\n\nThe program works as usual, "
                            "but after a crash the list cannot be restored.")
                     .arg(m_openError));
        // Cleared so the warning shows only once.
        m_openError.clear();
    }
}

void TKeptQueue::offerLeft(TLeftQueue &left)
{
    // A damaged list is never restored; an empty result from SetAside means it could not be moved,
    // so the warning names its old path instead.
    if (left.Damaged()) {
        const QString aside = left.SetAside();
        warn(window(),
             aside.isEmpty()
                     ? QStringLiteral("The last task list could not be read, nor moved out of "
                                      "the way: \"%1\". The program starts without it.")
                               .arg(QDir::toNativeSeparators(left.Path()))
                     : QStringLiteral("The last task list could not be read. It was set aside "
                                      "as \"%1\", and the program starts without it.")
                               .arg(QDir::toNativeSeparators(aside)));
        return;
    }
    // An empty left list raises no question and is simply discarded; the count chooses the
    // wording, as in "Restore its 1 task?" or "Restore its 3 tasks?".
    if (!left.Tasks().empty()
        && Platform::MessageBox(
                   window(),
                   QStringLiteral("The last task list was not closed normally. Restore its %1 "
                                  "%2?")
                           .arg(left.Tasks().size())
                           .arg(left.Tasks().size() == 1 ? QStringLiteral("task")
                                                         : QStringLiteral("tasks")),
                   QGuiApplication::applicationDisplayName(), Platform::MessageIcon::Question,
                   Platform::MessageButtons::YesNo)
                == Platform::IdYes) {
        left.RestoreInto(m_batch.Tasks());
        // On disk in this program's list before the left one goes.
        m_keeper->Flush();
    }
    // Reached after either answer, and for an empty list, but not for a damaged one.
    left.Discard();
}

void TKeptQueue::Close()
{
    m_keeper->Close();
    // With the list gone no run can go on from the pieces of its stopped tasks.
    TPieceStore(m_folder + QStringLiteral("/pieces")).RemoveOthers({});
}

void TKeptQueue::Keep()
{
    // Nothing else is removed here, so the pieces stay for the list the next start offers back.
    m_keeper->Keep();
}
