#include "conversion/batch.h"

#include "tasks/tasklist.h"

TBatch::TBatch(QObject *parent)
    : QObject(parent)
    , m_tasks(std::make_unique<TTaskList>())
{ }

TBatch::~TBatch() = default;
