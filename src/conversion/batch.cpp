#include "conversion/batch.h"

#include "tasks/inputtypes.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"

TBatch::TBatch(QObject *parent)
    : QObject(parent)
    , m_extensions(DefaultInputExtensions())
    , m_tasks(std::make_unique<TTaskList>())
    , m_intake(std::make_unique<TTaskIntake>(*m_tasks))
{
    TTaskIntake::Settings intake;
    intake.extensions = m_extensions;
    m_intake->SetSettings(intake);
}

// The intake goes first: it may still be adding to the list.
TBatch::~TBatch()
{
    m_intake.reset();
}

void TBatch::SetProgramFolder(const QString &appDir)
{
    m_appDir = appDir;
    TTaskIntake::Settings intake = m_intake->CurrentSettings();
    intake.encoderPath = EncoderPath();
    m_intake->SetSettings(intake);
}

QString TBatch::EncoderPath() const
{
    return m_appDir + QStringLiteral("vezizi.dll");
}

QString TBatch::InputMask() const
{
    return BuildInputMask(m_extensions);
}

QString TBatch::OpenDialogFilter() const
{
    return BuildOpenFilter(m_extensions);
}
