#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TBatch;
class TLeftQueue;
class TQueueKeeper;
class TTaskPane;

// The batch's task list kept on disk in `folder` while the program runs, and what programs that
// did not end normally left there: claimed when the window is made, offered back once it is
// shown. The task pane takes in the command line's files, and its window asks the questions.
class TKeptQueue : public QObject
{
    Q_OBJECT
public:
    // The user's data folder for this program.
    static QString DefaultFolder();

    TKeptQueue(TBatch &batch, TTaskPane &pane, const QString &folder);
    ~TKeptQueue() override;

    // Whether there are left lists to deal with: files named on the command line then wait
    // for the answer, so that they come after the restored tasks.
    bool Pending() const { return !m_left.empty(); }
    // After the window is shown: asks about each left list and restores or drops it, then
    // adds `parameters` as the command line would, and says when the list cannot be kept.
    void Offer(const QStringList &parameters);
    // The normal end: this program's file goes.
    void Close();
    // An end the user did not choose (a logout or shutdown asked the program to end): the list
    // stays on disk, so that the next start offers it back.
    void Keep();

private:
    void offerLeft(TLeftQueue &left);

    QWidget *window() const;

    TBatch &m_batch;
    TTaskPane &m_pane;
    QString m_folder;
    std::unique_ptr<TQueueKeeper> m_keeper;
    QString m_openError;
    std::vector<std::unique_ptr<TLeftQueue>> m_left;
};
