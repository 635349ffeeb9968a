#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TTaskIntake;
class TTaskList;

// The batch: the task list and everything a conversion of it needs, driven by a window or by
// the command-line converter alike.
class TBatch : public QObject
{
    Q_OBJECT
public:
    explicit TBatch(QObject *parent = nullptr);
    ~TBatch() override;

    // The program's folder (ending in a separator): the encoder, the profiles and the
    // preferences are found there.
    void SetProgramFolder(const QString &appDir);
    QString ProgramFolder() const { return m_appDir; }
    // The encoder beside the program, "vezizi.dll".
    QString EncoderPath() const;
    // The accepted input types, lower case with their dot, and what follows from them: the
    // folder patterns ("*.avi;...;") and the open-file dialog's filter.
    QStringList InputExtensions() const { return m_extensions; }
    QString InputMask() const;
    QString OpenDialogFilter() const;

    TTaskList &Tasks() const { return *m_tasks; }
    TTaskIntake &Intake() const { return *m_intake; }

private:
    QString m_appDir;
    QStringList m_extensions;
    std::unique_ptr<TTaskList> m_tasks;
    std::unique_ptr<TTaskIntake> m_intake;
};
