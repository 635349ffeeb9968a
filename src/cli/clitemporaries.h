#pragma once

#include <QString>

#include <memory>

class TBatch;
class TQueueKeeper;

// The temporary outputs a run of vantrel-cli is writing, recorded in the user's data folder for
// as long as they exist. A converter killed outright (kill -9, a crash, a power cut) cannot remove
// its half-written temporaries; the next run does, at its start, and removes nothing else: only
// names that a converter no longer running recorded there, whose files are not older than its
// record.
class TCliTemporaries
{
public:
    // vantrel-cli's own data folder.
    static QString DefaultFolder();

    // Removes what converters that ended without cleaning up recorded in `folder`, then records
    // the temporaries of `batch`'s run there until this goes. Without a folder that can be
    // written nothing is recorded, and the run goes on as ever.
    TCliTemporaries(TBatch &batch, const QString &folder);
    ~TCliTemporaries();
    TCliTemporaries(const TCliTemporaries &) = delete;
    TCliTemporaries &operator=(const TCliTemporaries &) = delete;

private:
    std::unique_ptr<TQueueKeeper> m_keeper;
};
