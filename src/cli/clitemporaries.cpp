#include "cli/clitemporaries.h"

#include "conversion/batch.h"
#include "tasks/queuefile.h"

#include <QStandardPaths>

QString TCliTemporaries::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

TCliTemporaries::TCliTemporaries(TBatch &batch, const QString &folder)
{
    // A record whose converter still runs stays locked, and so is left alone.
    for (const auto &left : TLeftQueue::Claim(folder)) {
        if (!left->Damaged())
            left->Discard();
    }
    m_keeper = std::make_unique<TQueueKeeper>(batch.Tasks(), folder);
    // The list itself is the command line, which runs again as it stands.
    m_keeper->SetTasksKept(false);
    // A temporary output comes with its task's status, and is written down at once.
    m_keeper->SetGatherMs(0);
    m_keeper->SetTemporaryFiles([&batch] { return batch.RunTemporaryFiles(); });
    if (!m_keeper->Open())
        m_keeper.reset();
}

TCliTemporaries::~TCliTemporaries()
{
    if (m_keeper)
        m_keeper->Close();
}
