#pragma once

#include <QObject>

#include <memory>

class TTaskList;

// The batch: the task list and everything a conversion of it needs, driven by a window or by
// the command-line converter alike.
class TBatch : public QObject
{
    Q_OBJECT
public:
    explicit TBatch(QObject *parent = nullptr);
    ~TBatch() override;

    TTaskList &Tasks() const { return *m_tasks; }

private:
    std::unique_ptr<TTaskList> m_tasks;
};
