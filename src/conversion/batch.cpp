#include "conversion/batch.h"

#include "base/filenames.h"
#include "base/newinifiles.h"
#include "conversion/argumentbuilder.h"
#include "conversion/conversionrun.h"
#include "conversion/encodercount.h"
#include "conversion/runfeed.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "tasks/inputtypes.h"
#include "tasks/intake.h"
#include "tasks/taskhistory.h"
#include "tasks/tasklist.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Width times height of the largest picture among the tasks; 0 when none is known.
qint64 largestPicture(const TTaskList &tasks)
{
    qint64 largest = 0;
    for (int row = 0; row < tasks.Count(); ++row) {
        if (const TMediaStream *picture = tasks.At(row).media.Picture())
            largest = std::max(largest, qint64(picture->width) * picture->height);
    }
    return largest;
}

} // namespace

TBatch::TBatch(QObject *parent)
    : QObject(parent)
    , m_extensions(DefaultInputExtensions())
    , m_tasks(std::make_unique<TTaskList>())
    , m_intake(std::make_unique<TTaskIntake>(*m_tasks))
    , m_history(std::make_unique<TTaskHistory>(*m_tasks))
{
    TTaskIntake::Settings intake;
    intake.extensions = m_extensions;
    m_intake->SetSettings(intake);
}

// The run and the intake go first: they still work on the list.
TBatch::~TBatch()
{
    delete m_run;
    m_intake.reset();
}

void TBatch::SetPlace(const SettingsPlace &place)
{
    m_place = place;
    m_profiles = TProfileRepository(place);
    TTaskIntake::Settings intake = m_intake->CurrentSettings();
    intake.encoderPath = EncoderPath();
    m_intake->SetSettings(intake);
}

QString TBatch::EncoderPath() const
{
    return m_place.programFolder + QStringLiteral("vezizi.dll");
}

QString TBatch::InputMask() const
{
    return BuildInputMask(m_extensions);
}

QString TBatch::OpenDialogFilter() const
{
    return BuildOpenFilter(m_extensions);
}

void TBatch::SetPreferences(const GeneralPreferences &preferences)
{
    m_preferences = preferences;
    TTaskIntake::Settings intake = m_intake->CurrentSettings();
    intake.includeSubfolders = preferences.includeSubfolders;
    m_intake->SetSettings(intake);
}

StoredPreferences TBatch::StoredValue() const
{
    StoredPreferences value = m_stored;
    value.general = m_preferences;
    value.general.outputPath = m_outputFolder;
    value.profileName = m_profileName;
    value.profilePosition = m_profileName.isEmpty() ? -1 : ProfileNames().indexOf(m_profileName);
    return value;
}

void TBatch::SetStoredValue(const StoredPreferences &value)
{
    m_stored = value;
    SetPreferences(value.general);
}

QString TBatch::FolderToOpen() const
{
    if (m_runPlacement == OutputPlacement::BesideInput && !m_firstOutput.isEmpty())
        return QDir::toNativeSeparators(QFileInfo(m_firstOutput).absolutePath());
    return m_outputFolder;
}

bool TBatch::SelectProfile(const QString &name, QString *error)
{
    m_profileName = name;
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    try {
        if (!m_profiles.Read(name, m_profile))
            return fail(QStringLiteral("The profile \"%1\" does not exist.").arg(name));
    } catch (const EListError &listError) {
        emit profileChanged(false);
        return fail(listError.message());
    } catch (const EIniFileError &fileError) {
        emit profileChanged(false);
        return fail(fileError.message());
    }
    emit profileChanged(true);
    return true;
}

void TBatch::SetProfileValue(int grid, const QString &key, const QString &value)
{
    m_profile.SetValue(grid, key, value);
}

QString TBatch::ProfileArguments() const
{
    // A profile whose file went away since it was chosen would convert with none of its
    // settings and be called complete.
    const QString path = m_profiles.PathOf(m_profileName);
    if (!QFileInfo(path).isFile()) {
        throw EIniFileError(QStringLiteral("The profile \"%1\" cannot be read: %2 does not exist.")
                                    .arg(m_profileName, QDir::toNativeSeparators(path)));
    }
    QString arguments;
    BuildProfileArguments(path, m_profile, arguments);
    return arguments;
}

TBatch::StartResult TBatch::Start(QString *message)
{
    // The bars and the statuses are single: a second run cannot start inside the first, nor
    // while the list is still growing.
    if (m_runState != RunState::Idle || m_run)
        return StartResult::Busy;
    if (m_preferences.placement != OutputPlacement::BesideInput
        && !QFileInfo(m_outputFolder).isDir())
        return StartResult::NoOutputFolder;
    if (m_tasks->IsEmpty() && !m_intake->Busy())
        return StartResult::NoTasks;
    // Without a profile every task would fail the same way.
    if (m_profileName.isEmpty())
        return StartResult::NoProfile;
    QString arguments;
    try {
        arguments = ProfileArguments();
    } catch (const EIniFileError &error) {
        // A profile that cannot be read would convert without its settings: say so instead.
        if (message)
            *message = error.message();
        return StartResult::ProfileUnreadable;
    }

    m_runState = RunState::Running;
    m_clock = TRunClock();
    // The statuses of an earlier run would read as this one's until it reaches their rows.
    m_tasks->SetAllStatuses(TaskStatus::Ok);
    m_history->Forget();
    RunSettings settings;
    settings.encoderPath = EncoderPath();
    settings.profileArguments = arguments;
    settings.outputFolder = m_outputFolder;
    settings.placement = m_preferences.placement;
    settings.profileExt = ProfileExt();
    settings.simultaneous = m_preferences.simultaneous;
    const bool autoCount = settings.simultaneous == AutoSimultaneous;
    // The machine as it is before this run adds to its load.
    const MachineLoad machine = CurrentMachineLoad();
    if (autoCount)
        settings.simultaneous
                = AutoEncoderCount(machine, arguments, ProfileExt(), largestPicture(*m_tasks));
    // Asked as each task takes its name: a change made during the run counts from then on.
    settings.renameChosen = [this] { return !m_preferences.overwrite; };
    settings.probeTimeoutMs = m_intake->CurrentSettings().probeTimeoutMs;
    settings.piecesFolder = m_piecesFolder;
    m_run = new TConversionRun(*m_tasks, settings, this);
    // Files still coming in join the run as they come.
    new TRunFeed(*m_intake, *m_run);
    if (autoCount && m_tasks->IsEmpty()) {
        // Nothing probed yet: the first file's picture decides, before its encoder starts.
        connect(
                m_intake.get(), &TTaskIntake::taskAdded, m_run,
                [this, machine, arguments] {
                    m_run->SetSimultaneous(AutoEncoderCount(machine, arguments, ProfileExt(),
                                                            largestPicture(*m_tasks)));
                },
                Qt::SingleShotConnection);
    }
    connect(m_run, &TConversionRun::taskStatusChanged, this,
            [this](int row, TaskStatus status, const QString &hint) {
                m_tasks->SetStatus(row, status, hint);
            });
    m_firstOutput.clear();
    m_lastFailures = UnreportedFailures();
    m_runPlacement = settings.placement;
    connect(m_run, &TConversionRun::outputWritten, this, [this](int row, const QString &path) {
        if (m_firstOutput.isEmpty())
            m_firstOutput = path;
        emit outputWritten(row, path);
    });
    connect(m_run, &TConversionRun::progressChanged, this, &TBatch::progressChanged);
    connect(m_run, &TConversionRun::taskProgressChanged, this, &TBatch::taskProgressChanged);
    connect(m_run, &TConversionRun::convertingChanged, this, &TBatch::convertingChanged);
    connect(m_run, &TConversionRun::ended, this, &TBatch::runEnd);
    connect(m_run, &TConversionRun::pausedChanged, this, &TBatch::pausedChanged);
    emit runStarted();
    m_run->Start();
    return StartResult::Started;
}

QStringList TBatch::RunTemporaryFiles() const
{
    return m_run ? m_run->TemporaryFiles() : QStringList();
}

void TBatch::Stop()
{
    if (m_runState != RunState::Running)
        return;
    m_runState = RunState::Stopping;
    if (m_run)
        m_run->Stop();
}

void TBatch::StopForClose()
{
    // Once the run has ended, closing is one of its end actions: nothing left to stop.
    if (m_run)
        m_run->Stop(RunEnd::Closed);
}

bool TBatch::Pause()
{
    return m_runState == RunState::Running && m_run && m_run->Pause();
}

void TBatch::Resume()
{
    if (m_run)
        m_run->Resume();
}

bool TBatch::Paused() const
{
    return m_run && m_run->Paused();
}

void TBatch::StopAfterRunning()
{
    if (m_runState != RunState::Running || !m_run || m_run->StoppingAfterRunning())
        return;
    // Told first: the run may end at once, between two tasks.
    emit stoppingAfterRunning();
    m_run->StopAfterRunning();
}

bool TBatch::StoppingAfterRunning() const
{
    return m_run && m_run->StoppingAfterRunning();
}

EndSteps TBatch::EndStepsFor(RunEnd how, int failed, int count) const
{
    EndChoices choices;
    choices.turnOff = m_preferences.autoTurnOff;
    choices.exit = m_preferences.autoExit;
    choices.openDir = m_preferences.autoOpenDir;
    return ::EndStepsFor(how, failed, count, choices);
}

void TBatch::runEnd(RunEnd how, int failed, int count)
{
    m_run->deleteLater();
    m_run = nullptr;
    // Written whatever the end step: a window that closes can no longer show the statuses.
    writeRunReport();
    // A run that closes the program stays "running" while the window goes.
    if (!EndStepsFor(how, failed, count).close)
        m_runState = RunState::Idle;
    emit runEnded(how, failed, count);
    emit runEndAnswered();
}

void TBatch::writeRunReport()
{
    QList<RunReportTask> tasks;
    QString firstFailedInput;
    int failed = 0;
    for (int row = 0; row < m_tasks->Count(); ++row) {
        const TTask &task = m_tasks->At(row);
        tasks << RunReportTask {task.inputFile, StatusText(task.status), task.hint};
        if (task.status == TaskStatus::Failed && failed++ == 0)
            firstFailedInput = task.inputFile;
    }
    if (failed == 0)
        return;
    m_lastFailures.failed = failed;
    m_lastFailures.count = int(tasks.size());
    QString folder = m_outputFolder;
    if (m_runPlacement == OutputPlacement::BesideInput)
        folder = QFileInfo(m_firstOutput.isEmpty() ? firstFailedInput : m_firstOutput)
                         .absolutePath();
    const QDateTime now = QDateTime::currentDateTime();
    m_lastFailures.report = WriteRunReport(folder, tasks, now);
    if (m_lastFailures.report.isEmpty() && !m_place.programFolder.isEmpty())
        m_lastFailures.report = WriteRunReport(m_place.programFolder, tasks, now);
}
