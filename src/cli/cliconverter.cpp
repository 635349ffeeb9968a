#include "cli/cliconverter.h"

#include "cli/clitemporaries.h"

#include "base/commandline.h"
#include "base/newinifiles.h"
#include "conversion/argumentbuilder.h"
#include "conversion/batch.h"
#include "conversion/outputname.h"
#include "conversion/pieceplan.h"
#include "conversion/streamplan.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profilesaver.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"
#include "tasks/intake.h"
#include "tasks/outputsettings.h"
#include "tasks/tasklist.h"
#include "tasks/timecode.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int BarWidth = 20;
constexpr const char *ClearLine = "\r\x1b[K";

const char *const GridNames[] = {"", "Video", "Audio", "Advanced"};

// The first line of a failed task's hint says why; the encoder's last line what it met.
QString reasonOf(const QString &hint)
{
    const QStringList lines = hint.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1)
        return lines.constFirst();
    return lines.constFirst() + QStringLiteral(" (") + lines.constLast().trimmed()
            + QLatin1Char(')');
}

QString statusWord(TaskStatus status)
{
    return status == TaskStatus::Stopped ? QStringLiteral("Stopped") : StatusText(status);
}

} // namespace

TCliConverter::TCliConverter(const QString &programFolder, QTextStream &out, QTextStream &err,
                             bool terminal, bool sameTerminal, QObject *parent)
    : QObject(parent)
    , m_programFolder(programFolder)
    , m_out(out)
    , m_err(err)
    , m_terminal(terminal)
    , m_sameTerminal(sameTerminal)
    , m_batch(std::make_unique<TBatch>())
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        m_batch->Clock().Tick(m_total);
        drawBar();
    });
}

TCliConverter::~TCliConverter() = default;

int TCliConverter::Start(const QStringList &arguments)
{
    QString error;
    if (!ParseCliOptions(arguments, m_options, error)) {
        m_err << "vantrel-cli: " << error << "\nTry 'vantrel-cli --help'.\n";
        return UsageError;
    }
    if (m_options.help) {
        m_out << CliUsage();
        return AllComplete;
    }
    const int prepared = prepare();
    if (prepared >= 0)
        return prepared;
    if (m_options.version) {
        m_out << "vantrel-cli " << m_batch->Place().version << '\n';
        return AllComplete;
    }
    if (m_options.listProfiles)
        return listProfiles();
    if (!chooseProfile() || !applySettings())
        return UsageError;
    if (m_options.paths.isEmpty()) {
        m_err << "vantrel-cli: no file to convert.\nTry 'vantrel-cli --help'.\n";
        return UsageError;
    }
    if (!readyOutputFolder())
        return UsageError;
    QStringList paths;
    if (!CommandLinePaths(m_options.paths, paths, error)) {
        m_err << "vantrel-cli: " << error << '\n';
        return UsageError;
    }
    if (m_options.dryRun) {
        try {
            m_dryArguments = m_batch->ProfileArguments();
        } catch (const EIniFileError &error) {
            m_err << "vantrel-cli: " << error.message() << '\n';
            return UsageError;
        }
    }
    // No path given is passed over without a word: a script must not read "all converted".
    TTaskIntake &intake = m_batch->Intake();
    connect(&intake, &TTaskIntake::inputRefused, this,
            [this](const QString &path, const QString &reason) {
                notConverted(QDir::toNativeSeparators(path), reason);
            });
    intake.SetTaskFilter([this](TTask &task) { return fitClip(task); });
    connect(&intake, &TTaskIntake::taskAdded, this, &TCliConverter::taskAdded);
    intake.AddPaths(paths, m_batch->ProfileExt(), [this] { intakeDone(); });
    // The first file converts as soon as its own probe is read, while the others are probed.
    if (intake.Busy() && !m_options.dryRun && !startRun()) {
        intake.Cancel();
        return UsageError;
    }
    return -1;
}

int TCliConverter::fileCount() const
{
    return m_batch->Tasks().Count() + m_batch->Intake().Pending();
}

void TCliConverter::taskAdded(int row)
{
    m_shownStatus << int(TaskStatus::Ok);
    m_outputs << QString();
    if (m_options.dryRun)
        m_dryRefused = !dryRunLine(row) || m_dryRefused;
}

void TCliConverter::intakeDone()
{
    if (m_batch->Running() || m_ended)
        return; // the run ends once its last task is done
    m_out.flush();
    if (m_batch->Tasks().IsEmpty() && m_clipRefused == 0) {
        m_err << "vantrel-cli: no file to convert among the paths given.\n";
        m_err.flush();
        emit finished(UsageError);
        return;
    }
    if (m_options.dryRun) {
        m_err.flush();
        // A file the run would fail, or one already left out, is as much a failure when only
        // shown.
        emit finished(m_dryRefused || m_notConverted > 0 ? SomeFailed : AllComplete);
        return;
    }
    // Every file's clip was refused, before anything could start.
    m_out << "0 of " << m_notConverted << " converted, " << m_notConverted << " failed\n";
    m_out.flush();
    emit finished(SomeFailed);
}

bool TCliConverter::startRun()
{
    connect(m_batch.get(), &TBatch::outputWritten, this,
            [this](int row, const QString &path) { m_outputs[row] = path; });
    connect(&m_batch->Tasks(), &TTaskList::tasksChanged, this, [this](int first, int last) {
        for (int row = first; row <= last; ++row)
            taskChanged(row);
    });
    connect(m_batch.get(), &TBatch::progressChanged, this, [this](int, int total) {
        m_total = total;
        drawBar();
    });
    connect(m_batch.get(), &TBatch::taskProgressChanged, this, &TCliConverter::taskProgress);
    connect(m_batch.get(), &TBatch::runEnded, this, &TCliConverter::runEnded);
    m_temporaries = std::make_unique<TCliTemporaries>(*m_batch, TCliTemporaries::DefaultFolder());
    m_batch->SetPiecesFolder(TCliTemporaries::DefaultFolder() + QStringLiteral("/pieces"));
    QString message;
    const TBatch::StartResult result = m_batch->Start(&message);
    if (result == TBatch::StartResult::Started) {
        m_clock.start();
        m_ticker.start();
        drawBar();
        return true;
    }
    m_temporaries.reset();
    if (result == TBatch::StartResult::NoOutputFolder)
        message = QFileInfo(m_batch->OutputFolder()).isFile()
                ? QStringLiteral("the output folder \"%1\" is a file, not a folder.")
                          .arg(m_batch->OutputFolder())
                : QStringLiteral("the output folder \"%1\" does not exist.")
                          .arg(m_batch->OutputFolder());
    m_err << "vantrel-cli: " << message << '\n';
    m_err.flush();
    return false;
}

void TCliConverter::Interrupt()
{
    if (m_interrupted)
        return;
    m_interrupted = true;
    // The files not yet probed are not converted either; a run waiting only for them ends.
    m_unprobed = m_batch->Intake().Pending();
    m_batch->Intake().Cancel();
    if (m_batch->Running()) {
        m_batch->Stop(); // `runEnded` follows
        return;
    }
    if (m_ended)
        return;
    line(QStringLiteral("Stopped before converting."));
    emit finished(SomeFailed);
}

// The program folder, its preferences and the preferred choices.
int TCliConverter::prepare()
{
    SettingsPlace place = SettingsPlaceFor(m_programFolder);
    PrepareSettingsPlace(place);
    m_batch->SetPlace(place);
    // Only read: the preferences belong to the window program, which writes them.
    QString error;
    const StoredPreferences stored = LoadPreferences(place, PreferencesAccess::ReadOnly, &error);
    if (!error.isEmpty()) {
        m_err << "vantrel-cli: " << error << '\n';
        return UsageError;
    }
    place.version = stored.version;
    m_batch->SetPlace(place);
    m_batch->SetStoredValue(stored);
    // A file that is no text gives nothing but the defaults, and the user is told why.
    if (!stored.fileHoldsText)
        m_err << "vantrel-cli: " << SettingsNotTextMessage(PreferencesPath(place)) << '\n';
    if (m_options.profile.isEmpty()) {
        const QStringList names = m_batch->ProfileNames();
        m_options.profile = names.value(stored.PreferredProfile(names), names.value(0));
    }
    GeneralPreferences preferences = stored.general;
    if (m_options.simultaneous)
        preferences.simultaneous = *m_options.simultaneous;
    if (m_options.overwrite)
        preferences.overwrite = *m_options.overwrite;
    if (m_options.subfolders)
        preferences.includeSubfolders = *m_options.subfolders;
    if (m_options.placement)
        preferences.placement = *m_options.placement;
    m_batch->SetPreferences(preferences);
    // A folder given relative to where the converter was started, as every path given is.
    m_batch->SetOutputFolder(
            m_options.output.isEmpty()
                    ? preferences.outputPath
                    : QDir::toNativeSeparators(QFileInfo(m_options.output).absoluteFilePath()));
    return -1;
}

int TCliConverter::listProfiles()
{
    const QStringList names = m_batch->ProfileNames();
    if (names.isEmpty()) {
        m_err << "vantrel-cli: no profiles in "
              << QDir::toNativeSeparators(ProfileFolder(m_batch->Place())) << '\n';
        return UsageError;
    }
    for (const QString &name : names) {
        QString error;
        if (!m_batch->SelectProfile(name, &error)) {
            m_out << name << "  (cannot be read: " << error << ")\n";
            continue;
        }
        const TProfile &profile = m_batch->Profile();
        m_out << name << "  (" << profile.Ext() << ")\n";
        for (const TProfileRow &row : profile.rows) {
            m_out << "  " << row.key << " = " << row.value;
            if (row.list)
                m_out << "  [" << row.pickList.join(QStringLiteral(" | ")) << ']';
            else if (row.readOnly)
                m_out << "  (fixed)";
            m_out << "  <" << GridNames[row.grid] << ">\n";
        }
    }
    return AllComplete;
}

bool TCliConverter::chooseProfile()
{
    const QStringList names = m_batch->ProfileNames();
    if (names.isEmpty()) {
        m_err << "vantrel-cli: no profiles in "
              << QDir::toNativeSeparators(ProfileFolder(m_batch->Place())) << '\n';
        return false;
    }
    const QString asked = m_options.profile.trimmed();
    QString chosen;
    // By its whole name, or by the name without its number ("WebM - VP9 Opus"), in any case.
    for (const QString &name : names) {
        if (name.compare(asked, Qt::CaseInsensitive) == 0) {
            chosen = name;
            break;
        }
    }
    for (const QString &name : names) {
        bool numbered = false;
        name.section(QLatin1Char(' '), 0, 0).toInt(&numbered);
        if (chosen.isEmpty() && numbered
            && name.section(QLatin1Char(' '), 1).compare(asked, Qt::CaseInsensitive) == 0)
            chosen = name;
    }
    // A number is the one a profile's name begins with ("3" or "03"), else its place in the list.
    bool isNumber = false;
    const int number = asked.toInt(&isNumber);
    if (chosen.isEmpty() && isNumber) {
        for (const QString &name : names) {
            bool leading = false;
            if (name.section(QLatin1Char(' '), 0, 0).toInt(&leading) == number && leading) {
                chosen = name;
                break;
            }
        }
        if (chosen.isEmpty() && number >= 1 && number <= names.size())
            chosen = names.at(number - 1);
    }
    if (chosen.isEmpty()) {
        m_err << "vantrel-cli: no profile \"" << m_options.profile << "\"";
        const QStringList near = ClosestNames(asked, names);
        if (near.isEmpty())
            m_err << "; --list-profiles shows them.\n";
        else
            m_err << "; did you mean \"" << near.join(QStringLiteral("\", \"")) << "\"? "
                  << "--list-profiles shows them all.\n";
        return false;
    }
    QString error;
    if (!m_batch->SelectProfile(chosen, &error)) {
        m_err << "vantrel-cli: the profile \"" << chosen << "\" cannot be read: " << error << '\n';
        return false;
    }
    return true;
}

// The output folder is there before anything is probed: one given with --output is made when
// missing, the program's own (a drive that is not mounted, say) must exist. False, said why,
// when the run could write nothing.
bool TCliConverter::readyOutputFolder()
{
    if (m_batch->Preferences().placement == OutputPlacement::BesideInput)
        return true;
    const QString folder = m_batch->OutputFolder();
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    QString why;
    if (info.exists()) {
        why = QStringLiteral("is a file, not a folder");
    } else if (m_options.output.isEmpty()) {
        why = QStringLiteral("does not exist; name one with --output");
    } else {
        // The nearest folder that is there must be one the new folders can go into.
        QString existing = info.absoluteFilePath();
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isRoot())
            existing = QFileInfo(existing).absolutePath();
        const QFileInfo parent(existing);
        if (!parent.isDir())
            why = QStringLiteral("cannot be made: \"%1\" is a file, not a folder")
                          .arg(QDir::toNativeSeparators(existing));
        else if (m_options.dryRun) // made by a real run; a dry run writes nothing
            return true;
        else if (QDir().mkpath(folder))
            return true;
        else
            why = parent.isWritable()
                    ? QStringLiteral("cannot be made")
                    : QStringLiteral("cannot be made: \"%1\" may not be written to")
                              .arg(QDir::toNativeSeparators(existing));
    }
    m_err << "vantrel-cli: the output folder \"" << QDir::toNativeSeparators(folder) << "\" " << why
          << ".\n";
    return false;
}

bool TCliConverter::applySettings()
{
    for (const QString &setting : std::as_const(m_options.settings)) {
        const QString key = setting.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = setting.section(QLatin1Char('='), 1);
        const TProfile &profile = m_batch->Profile();
        const auto row = std::find_if(profile.rows.cbegin(), profile.rows.cend(),
                                      [&key](const TProfileRow &row) {
                                          return row.key.compare(key, Qt::CaseInsensitive) == 0;
                                      });
        if (row == profile.rows.cend()) {
            m_err << "vantrel-cli: the profile \"" << m_batch->ProfileName() << "\" has no \""
                  << key << "\"; --list-profiles shows its parameters.\n";
            return false;
        }
        QString chosen = value;
        if (row->list) {
            const int index = PickListIndex(row->pickList, value);
            // A size of one's own stands for the custom size where the profile offers one.
            const bool customSize = row->pickList.contains(QStringLiteral("Custom Size"))
                    && QRegularExpression(QStringLiteral("^\\d+x\\d+$")).match(value).hasMatch();
            if (index < 0 && !customSize) {
                m_err << "vantrel-cli: \"" << value << "\" is no choice of \"" << row->key
                      << "\": " << row->pickList.join(QStringLiteral(", ")) << '\n';
                return false;
            }
            if (index >= 0)
                chosen = row->pickList.at(index);
        } else if (row->readOnly) {
            m_err << "vantrel-cli: \"" << row->key << "\" is fixed in this profile.\n";
            return false;
        }
        m_batch->SetProfileValue(row->grid, row->key, chosen);
    }
    return true;
}

bool TCliConverter::fitClip(TTask &task)
{
    if (m_options.start.isEmpty() && m_options.end.isEmpty())
        return true;
    const double start = m_options.start.isEmpty() ? -1 : CliSeconds(m_options.start);
    const double end = m_options.end.isEmpty() ? -1 : CliSeconds(m_options.end);
    TTask fitted = task;
    // Judged by the window's rules for a start and an end typed into the output grid.
    const OutputRefusals refused = ApplyOutputSettings(
            fitted, ShownFileName(fitted, fitted.outputExt),
            start < 0 ? fitted.clipStartTime : SecondsToTimeCode(start),
            end < 0 ? fitted.clipEndTime : SecondsToTimeCode(end), fitted.outputExt);
    if (refused.Any()) {
        // Converting some other part of the file instead would be a wrong result that looks
        // right.
        QString why = refused.startTime.isEmpty() ? refused.endTime : refused.startTime;
        why[0] = why.at(0).toLower();
        ++m_clipRefused;
        notConverted(QFileInfo(task.inputFile).fileName(),
                     QStringLiteral("The clip asked for does not fit: ") + why);
        return false;
    }
    // Only what was asked for changes; an end left alone keeps its text to the hundredth.
    task.clipStartTime = fitted.clipStartTime;
    task.clipEndTime = fitted.clipEndTime;
    task.clipDuration = fitted.clipDuration;
    return true;
}

void TCliConverter::notConverted(const QString &name, const QString &reason)
{
    ++m_notConverted;
    // A dry run's standard output is command lines to be run, and nothing else.
    if (m_options.dryRun) {
        m_err << "vantrel-cli: " << name << ": " << reason << '\n';
        m_err.flush();
        return;
    }
    line(QStringLiteral("Failed %1: %2").arg(name, reason));
    tellError(name, reason);
}

void TCliConverter::tellError(const QString &name, const QString &text)
{
    if (m_sameTerminal)
        return;
    m_err << "vantrel-cli: " << name << ": " << text << '\n';
    m_err.flush();
}

bool TCliConverter::dryRunLine(int row)
{
    const TTaskList &tasks = m_batch->Tasks();
    const TTask &task = tasks.At(row);
    // The names a run would give, with the same rules: taken names get an index.
    const QString output
            = OutputPathFor(TaskOutputFolder(m_batch->OutputFolder(),
                                             m_batch->Preferences().placement, tasks.At(row)),
                            task, m_batch->ProfileExt(), row, !m_batch->Preferences().overwrite, {},
                            [&](const QString &path) {
                                return m_planned.contains(path) || path == task.inputFile;
                            });
    // The streams the run would choose for this file, or why it would not convert it.
    const TStreamPlan plan
            = PlanStreams(tasks.At(row).media, m_dryArguments, m_batch->ProfileExt());
    if (!plan.refusal.isEmpty()) {
        m_err << "vantrel-cli: " << taskName(row) << ": " << plan.refusal << '\n';
        m_err.flush();
        return false;
    }
    m_planned << output;
    const QString pieces = PieceNote(task, m_dryArguments, m_batch->ProfileExt(),
                                     tasks.At(row).media, TPieceSettings::FromEnvironment());
    if (!pieces.isEmpty()) {
        m_err << "vantrel-cli: " << taskName(row) << ": " << pieces << '\n';
        m_err.flush();
    }
    const QString line = BuildTaskCommandLine(task, m_dryArguments + plan.arguments, output);
#ifdef Q_OS_WIN
    m_out << QuoteArgument(m_batch->EncoderPath()) << line << '\n';
#else
    // Each argument as the encoder gets it, quoted for the shell the line is pasted into.
    m_out << ShellCommandLine(QStringList {m_batch->EncoderPath()} + SplitCommandLine(line))
          << '\n';
#endif
    // Printed as each probe is read, so a pipe reading the lines can start on the first.
    m_out.flush();
    return true;
}

QString TCliConverter::taskName(int row) const
{
    return QFileInfo(m_batch->Tasks().At(row).inputFile).fileName();
}

void TCliConverter::taskChanged(int row)
{
    if (row < 0 || row >= m_shownStatus.size())
        return;
    const TTask &task = m_batch->Tasks().At(row);
    if (int(task.status) == m_shownStatus.at(row))
        return;
    m_shownStatus[row] = int(task.status);
    if (task.status == TaskStatus::Converting)
        m_converting.insert(row, FileProgress());
    else
        m_converting.remove(row);
    if (m_options.quiet && task.status != TaskStatus::Failed) {
        // Quiet leaves out the file's line, not what its output lost: that still reaches
        // standard error, where a script looks.
        const QString note = task.hint.simplified();
        if (task.status == TaskStatus::Complete && !note.isEmpty()) {
            m_err << "vantrel-cli: " << taskName(row) << ": " << note << '\n';
            m_err.flush();
        }
        drawBar();
        return;
    }
    const QString output = QDir::toNativeSeparators(m_outputs.at(row));
    if (m_options.jsonProgress) {
        QJsonObject object {{"file", taskName(row)},
                            {"index", row + 1},
                            {"count", fileCount()},
                            {"status", statusWord(task.status)}};
        if (task.status == TaskStatus::Failed)
            object.insert(QStringLiteral("reason"), reasonOf(task.hint));
        if (task.status == TaskStatus::Complete) {
            object.insert(QStringLiteral("output"), output);
            if (!task.hint.isEmpty())
                object.insert(QStringLiteral("note"), task.hint);
        }
        json(object);
        return;
    }
    const QString place = QStringLiteral("[%1/%2]").arg(row + 1).arg(fileCount());
    QString text = QStringLiteral("%1 %2 %3").arg(place, statusWord(task.status), taskName(row));
    if (task.status == TaskStatus::Failed) {
        text += QStringLiteral(": ") + reasonOf(task.hint);
        line(text);
        tellError(taskName(row), reasonOf(task.hint));
        return;
    }
    if (task.status == TaskStatus::Complete) {
        if (!output.isEmpty())
            text += QStringLiteral(" -> ") + output;
        // What the output leaves out of the input (a track, the subtitles, the cover), or
        // converted to keep it.
        const QString note = task.hint.simplified();
        if (!note.isEmpty())
            text += QStringLiteral(" (") + note + QLatin1Char(')');
        line(text);
        if (!note.isEmpty())
            tellError(taskName(row), note);
        return;
    }
    line(text);
}

void TCliConverter::taskProgress(int row, int percent, double speed)
{
    if (!m_converting.contains(row))
        return;
    m_converting[row] = {percent, speed};
    if (!m_options.jsonProgress) {
        drawBar();
        return;
    }
    if (m_options.quiet)
        return;
    // The file's time left at the encoder's pace; the batch's as the clock estimates it.
    const double clip = TimeCodeToSeconds(m_batch->Tasks().At(row).clipDuration);
    QJsonValue left;
    if (speed > 0 && clip > 0)
        left = std::round(clip * (100 - percent) / 100 / speed * 10) / 10;
    QJsonValue totalLeft;
    if (m_batch->Clock().elapsed > 0 && m_total > 0)
        totalLeft = m_batch->Clock().remaining;
    json({{"file", taskName(row)},
          {"index", row + 1},
          {"count", fileCount()},
          {"status", statusWord(TaskStatus::Converting)},
          {"percent", percent},
          {"speed", speed >= 0 ? QJsonValue(speed) : QJsonValue()},
          {"left", left},
          {"total", m_total},
          {"total_left", totalLeft}});
}

void TCliConverter::json(QJsonObject object)
{
    m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    m_out.flush();
}

void TCliConverter::runEnded()
{
    m_ended = true;
    m_temporaries.reset();
    m_ticker.stop();
    if (m_barShown)
        m_out << ClearLine;
    m_barShown = false;
    int complete = 0;
    int failed = m_notConverted;
    int stopped = 0;
    const TTaskList &tasks = m_batch->Tasks();
    for (int row = 0; row < tasks.Count(); ++row) {
        const TaskStatus status = tasks.At(row).status;
        complete += status == TaskStatus::Complete;
        failed += status == TaskStatus::Failed;
        stopped += status != TaskStatus::Complete && status != TaskStatus::Failed;
    }
    stopped += m_unprobed;
    QString summary = QStringLiteral("%1 of %2 converted")
                              .arg(complete)
                              .arg(tasks.Count() + m_unprobed + m_notConverted);
    if (failed)
        summary += QStringLiteral(", %1 failed").arg(failed);
    if (stopped)
        summary += QStringLiteral(", %1 not converted").arg(stopped);
    summary += QStringLiteral(" in %1; ")
                       .arg(SecondsToTimeCode(double((m_clock.elapsed() - m_pausedMs) / 1000)));
    summary += m_batch->Preferences().placement == OutputPlacement::BesideInput
            ? QStringLiteral("outputs beside their inputs")
            : QStringLiteral("output in %1").arg(QDir::toNativeSeparators(m_batch->OutputFolder()));
    const bool interrupted = m_interrupted || m_stoppingAfterRunning;
    if (interrupted)
        summary += QStringLiteral(" (stopped)");
    const QString report = QDir::toNativeSeparators(m_batch->LastRunFailures().report);
    if (m_options.jsonProgress) {
        json({{"summary", summary},
              {"converted", complete},
              {"failed", failed},
              {"not_converted", stopped},
              {"count", int(tasks.Count()) + m_unprobed},
              {"stopped", interrupted},
              {"report", report.isEmpty() ? QJsonValue() : QJsonValue(report)}});
    } else {
        m_out << summary << '\n';
        if (!report.isEmpty())
            m_out << "Report: " << report << '\n';
    }
    m_out.flush();
    emit finished(complete == tasks.Count() && failed == 0 && !interrupted ? AllComplete
                                                                           : SomeFailed);
}

// A line above the bar: the bar is cleared first and drawn again after. With --progress json a
// message is an object too, so that every line reads as one.
void TCliConverter::line(const QString &text)
{
    if (m_options.jsonProgress) {
        json({{"message", text}});
        return;
    }
    if (m_barShown)
        m_out << ClearLine;
    m_out << text << '\n';
    m_barShown = false;
    drawBar();
    m_out.flush();
}

// The file being converted, how far it is and the encoder's speed: "a.avi 45% 1.93x", and
// "+1" for each further file converted at the same time.
QString TCliConverter::currentFiles() const
{
    if (m_converting.isEmpty())
        return {};
    const QList<int> rows = m_converting.keys();
    const int row = *std::min_element(rows.cbegin(), rows.cend());
    const FileProgress &progress = m_converting.value(row);
    QString text = QStringLiteral("%1%").arg(progress.percent);
    if (progress.speed >= 0)
        text += QLatin1Char(' ') + QString::number(progress.speed, 'f', progress.speed < 10 ? 2 : 0)
                + QLatin1Char('x');
    if (rows.size() > 1)
        text += QStringLiteral(" +%1").arg(rows.size() - 1);
    return taskName(row) + QLatin1Char(' ') + text;
}

void TCliConverter::drawBar()
{
    if (!m_terminal || m_options.quiet || m_options.jsonProgress || !m_batch->Running())
        return;
    const int filled = m_total * BarWidth / 100;
    const int done = std::count_if(m_shownStatus.cbegin(), m_shownStatus.cend(), [](int status) {
        return status == int(TaskStatus::Complete) || status == int(TaskStatus::Failed);
    });
    QString text = QLatin1Char('[') + QString(filled, QLatin1Char('#'))
            + QString(BarWidth - filled, QLatin1Char('-')) + QStringLiteral("] ")
            + QString::number(m_total).rightJustified(3) + QStringLiteral("%  ")
            + QStringLiteral("%1/%2 done  ").arg(done).arg(fileCount())
            + SecondsToTimeCode(m_batch->Clock().remaining) + QStringLiteral(" left");
    const QString current = currentFiles();
    if (!current.isEmpty())
        text += QStringLiteral("  ") + current;
    // A line longer than the terminal would wrap, and the next one could not overwrite it.
    if (text.size() >= m_columns)
        text = text.left(m_columns - 2) + QStringLiteral("\u2026");
    m_out << '\r' << text << "\x1b[K";
    m_out.flush();
    m_barShown = true;
}
