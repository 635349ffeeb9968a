#pragma once

#include "conversion/runclock.h"
#include "conversion/runend.h"
#include "conversion/runreport.h"
#include "profiles/profile.h"
#include "profiles/profilerepository.h"
#include "settings/preferences.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TConversionRun;

// Where a batch's run stands.
enum class RunState {
    Idle,
    Running, // also after a run whose end step closes the program
    Stopping, // the user's Stop was asked, the encoders are ending
};
class TTaskHistory;
class TTaskIntake;
class TTaskList;

// The batch: the task list, the intake that fills it, the preferences and the output folder a
// run uses, and the run itself with its end steps. A window shows and edits it; the
// command-line converter drives it the same way.
class TBatch : public QObject
{
    Q_OBJECT
public:
    // Why a run did not start, in the order the checks are made.
    enum class StartResult {
        Started,
        Busy, // a run is going
        NoOutputFolder, // the output folder does not exist
        NoTasks,
        NoProfile, // no profile chosen
        ProfileUnreadable, // the chosen profile could not be read; the message says why
    };

    explicit TBatch(QObject *parent = nullptr);
    ~TBatch() override;

    // The program's folder, version and settings place, decided once by whoever starts the
    // program: the encoder and the shipped profiles are found beside the program, the user's
    // profiles and preferences where the place says.
    void SetPlace(const SettingsPlace &place);
    const SettingsPlace &Place() const { return m_place; }
    QString ProgramFolder() const { return m_place.programFolder; }
    // The encoder beside the program, "vezizi.dll".
    QString EncoderPath() const;
    // The accepted input types, lower case with their dot, and what follows from them: the
    // folder patterns ("*.avi;...;") and the open-file dialog's filter.
    QStringList InputExtensions() const { return m_extensions; }
    QString InputMask() const;
    QString OpenDialogFilter() const;

    TTaskList &Tasks() const { return *m_tasks; }
    TTaskIntake &Intake() const { return *m_intake; }
    // The list commands with their way back; a run's start forgets them.
    TTaskHistory &History() const { return *m_history; }

    // The "General" page's choices in force; a run reads them when it needs them.
    const GeneralPreferences &Preferences() const { return m_preferences; }
    // Also tells the intake whether folders bring their subfolders' files.
    void SetPreferences(const GeneralPreferences &preferences);
    // Preferences.ini as this batch keeps it, what the window saves: the value loaded at start
    // with the preferences in force, the output folder, the chosen profile (position -1 for
    // none) and the note of unreported failures as they stand now.
    StoredPreferences StoredValue() const;
    // The value as loaded (LoadPreferences), but for the note: what the program started with.
    const StoredPreferences &LoadedValue() const { return m_stored; }
    // Takes a loaded value, and its general preferences as those in force.
    void SetStoredValue(const StoredPreferences &value);
    void SetUnreportedFailures(const UnreportedFailures &note) { m_stored.unreported = note; }
    // The folder the outputs go to, as the user typed it. Outputs placed beside their inputs
    // need none.
    QString OutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString &folder) { m_outputFolder = folder; }
    // Where long conversions keep their finished pieces between runs, so that a run stopped
    // or killed goes on from them; empty (the default): every file converts in one piece.
    void SetPiecesFolder(const QString &folder) { m_piecesFolder = folder; }
    // The folder to open when a run has completed: the output folder, or for outputs beside
    // their inputs the folder of the first output the last run wrote (the output folder when
    // it wrote none).
    QString FolderToOpen() const;

    // The profiles of the program's place, and their display names in the order they are listed.
    const TProfileRepository &Profiles() const { return m_profiles; }
    QStringList ProfileNames() const { return m_profiles.Names(); }
    // The chosen profile's display name (empty for none) and its working values: what the
    // parameter grids show and edit, and what the encoder arguments are built from.
    QString ProfileName() const { return m_profileName; }
    void SetProfileName(const QString &name) { m_profileName = name; }
    const TProfile &Profile() const { return m_profile; }
    TProfile &EditableProfile() { return m_profile; }
    // "." and the working profile's type: the extension of the outputs.
    QString ProfileExt() const { return m_profile.Ext(); }
    // Chooses the profile of that display name and reads its file into the working values: the
    // one way a profile is loaded, announced by profileChanged. False, with `error` saying why,
    // when it is missing or cannot be read (what was read of it stays, and is announced too).
    bool SelectProfile(const QString &name, QString *error = nullptr);
    // Changes a working value, as a pick or a typed value in a grid does.
    void SetProfileValue(int grid, const QString &key, const QString &value);
    // The encoder arguments of the chosen profile with the working values. Throws EIniFileError
    // when the profile's file cannot be read.
    QString ProfileArguments() const;

    // Starts converting every task in list order, or says why not. Files still coming in
    // when it starts join the run as each comes into the list (see TRunFeed). Every task first
    // shows the waiting status "OK", so no row shows a result of an earlier run, and the undo
    // history is forgotten. The run goes on through the event loop; its reports come as signals and
    // the tasks' statuses in the list. `message` receives the reason for ProfileUnreadable.
    StartResult Start(QString *message = nullptr);
    // The user's Stop: ends the running encoders; their tasks are marked "Stop".
    void Stop();
    // A close while a run goes: the run ends at once, without a message.
    void StopForClose();
    // Pause: the running encoders held still and no task begun until Resume (see
    // TConversionRun::Pause). The run's clock is for its ticker to hold. False when no run goes,
    // it is paused already, or its encoders could not be held.
    bool Pause();
    void Resume();
    bool Paused() const;
    // "Stop after the running files": they finish, no task begins, and the run ends as a Stop
    // ends it. Stop still stops at once.
    void StopAfterRunning();
    bool StoppingAfterRunning() const;
    // A run that ends by closing the program leaves it Running.
    RunState State() const { return m_runState; }
    bool Running() const { return m_run != nullptr; }
    // The temporary outputs the run is writing now; none between runs.
    QStringList RunTemporaryFiles() const;
    // What follows the end of a run, by the preferences in force.
    EndSteps EndStepsFor(RunEnd how, int failed, int count) const;

    // The failures of the last run, with the report written of them (see WriteRunReport): into
    // the output folder, or beside the outputs placed beside their inputs, or into the
    // program's folder when that cannot be written. `failed` is 0 for a run without a failure.
    UnreportedFailures LastRunFailures() const { return m_lastFailures; }

    // The clock of the run, ticked once a second; set back to zero when a run starts.
    TRunClock &Clock() { return m_clock; }

signals:
    // The working profile was read anew; `whole` is false when the read stopped part-way.
    void profileChanged(bool whole);
    void runStarted();
    // A task's output is written under its name, just before the task is "Complete".
    void outputWritten(int row, const QString &path);
    // The least advanced running task's bar and the whole run's, in percent.
    void progressChanged(int current, int total);
    // A running task's own bar and its encoder's speed (-1 when unknown).
    void taskProgressChanged(int row, int percent, double speed);
    // The running tasks' file names.
    void convertingChanged(const QString &text);
    // The run is over; `failed` counts the tasks marked "Failed", `count` all tasks.
    void runEnded(RunEnd how, int failed, int count);
    // Right after runEnded, once everything it reached has returned (the end told, the end steps
    // taken): what the run locked is given back now, not while its end is still being told.
    void runEndAnswered();
    // A Pause or Resume took effect; a run that ends paused says nothing more (it is over).
    void pausedChanged(bool paused);
    // A Stop after the running files was asked for the run going.
    void stoppingAfterRunning();

private:
    void runEnd(RunEnd how, int failed, int count);
    void writeRunReport();

    SettingsPlace m_place;
    TProfileRepository m_profiles;
    QStringList m_extensions;
    std::unique_ptr<TTaskList> m_tasks;
    std::unique_ptr<TTaskIntake> m_intake;
    std::unique_ptr<TTaskHistory> m_history;
    GeneralPreferences m_preferences;
    StoredPreferences m_stored;
    QString m_outputFolder;
    QString m_piecesFolder;
    QString m_profileName;
    TProfile m_profile;
    // The last run's placement of its outputs, and the first output it wrote.
    OutputPlacement m_runPlacement = OutputPlacement::OutputFolder;
    QString m_firstOutput;
    TConversionRun *m_run = nullptr;
    UnreportedFailures m_lastFailures;
    RunState m_runState = RunState::Idle;
    TRunClock m_clock;
};
