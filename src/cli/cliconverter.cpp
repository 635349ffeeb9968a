#include "cli/cliconverter.h"

#include "conversion/argumentbuilder.h"
#include "conversion/batch.h"
#include "conversion/commandline.h"
#include "conversion/outputname.h"
#include "conversion/streamplan.h"
#include "profiles/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "settings/appglobals.h"
#include "settings/preferences.h"
#include "settings/profilesaver.h"
#include "tasks/intake.h"
#include "tasks/outputsettings.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/timecode.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <memory>

namespace {

constexpr int BarWidth = 30;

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
        m_out << "vantrel-cli " << VersionText << '\n';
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
    QStringList paths;
    if (!CommandLinePaths(m_options.paths, paths, error)) {
        m_err << "vantrel-cli: " << error << '\n';
        return UsageError;
    }
    connect(&m_batch->Intake(), &TTaskIntake::taskAdded, this, [this](int row) {
        if (m_terminal)
            line(QStringLiteral("Added %1").arg(taskName(row)));
    });
    // No path given is passed over without a word: a script must not read "all converted".
    connect(&m_batch->Intake(), &TTaskIntake::inputRefused, this,
            [this](const QString &path, const QString &reason) {
                notConverted(QDir::toNativeSeparators(path), reason);
            });
    m_batch->Intake().AddPaths(paths, m_batch->ProfileExt(), [this] {
        if (m_batch->Tasks().IsEmpty()) {
            m_err << "vantrel-cli: no file to convert among the paths given.\n";
            m_err.flush();
            emit finished(UsageError);
            return;
        }
        applyClip();
        if (m_batch->Tasks().IsEmpty()) {
            m_out << "0 of " << m_notConverted << " converted, " << m_notConverted << " failed\n";
            m_out.flush();
            emit finished(SomeFailed);
            return;
        }
        if (m_options.dryRun) {
            emit finished(dryRun());
            return;
        }
        for (int row = 0; row < m_batch->Tasks().Count(); ++row) {
            m_shownStatus << int(TaskStatus::Ok);
            m_outputs << QString();
        }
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
        connect(m_batch.get(), &TBatch::runEnded, this, &TCliConverter::runEnded);
        QString message;
        const TBatch::StartResult result = m_batch->Start(&message);
        if (result == TBatch::StartResult::Started) {
            m_clock.start();
            m_ticker.start();
            drawBar();
            return;
        }
        if (result == TBatch::StartResult::NoOutputFolder)
            message = QFileInfo(m_batch->OutputFolder()).isFile()
                    ? QStringLiteral("the output folder \"%1\" is a file, not a folder.")
                              .arg(m_batch->OutputFolder())
                    : QStringLiteral("the output folder \"%1\" does not exist.")
                              .arg(m_batch->OutputFolder());
        m_err << "vantrel-cli: " << message << '\n';
        m_err.flush();
        emit finished(UsageError);
    });
    return -1;
}

void TCliConverter::Interrupt()
{
    if (m_interrupted)
        return;
    m_interrupted = true;
    if (m_batch->Running()) {
        m_batch->Stop(); // `runEnded` follows
        return;
    }
    m_batch->Intake().Cancel();
    line(QStringLiteral("Stopped before converting."));
    emit finished(SomeFailed);
}

// The program folder, its preferences and the preferred choices.
int TCliConverter::prepare()
{
    AppDir = m_programFolder;
    VersionText = QStringLiteral("3.0");
    m_batch->SetProgramFolder(AppDir);
    GeneralPreferences preferences;
    preferences.outputPath = AppDir;
    try {
        // Only read: the preferences belong to the window program, which writes them.
        const TNewInifile ini(PreferencesPath());
        VersionText = ini.ReadString(QStringLiteral("Main"), QStringLiteral("Version"),
                                     QStringLiteral("3.0"));
        preferences = ReadGeneralPreferences(ini, PreferenceSection::Main);
        if (m_options.profile.isEmpty()) {
            const QStringList names = m_batch->ProfileNames();
            m_options.profile = names.value(ReadPreferredProfile(ini, names), names.value(0));
        }
    } catch (const EIniFileError &error) {
        m_err << "vantrel-cli: " << error.message() << '\n';
        return UsageError;
    }
    if (m_options.simultaneous)
        preferences.simultaneous = *m_options.simultaneous;
    if (m_options.overwrite)
        preferences.overwrite = *m_options.overwrite;
    if (m_options.subfolders)
        preferences.includeSubfolders = *m_options.subfolders;
    if (m_options.placement)
        preferences.placement = *m_options.placement;
    m_batch->SetPreferences(preferences);
    m_batch->SetOutputFolder(m_options.output.isEmpty() ? preferences.outputPath
                                                        : m_options.output);
    return -1;
}

int TCliConverter::listProfiles()
{
    const QStringList names = m_batch->ProfileNames();
    if (names.isEmpty()) {
        m_err << "vantrel-cli: no profiles in " << QDir::toNativeSeparators(ProfileFolder())
              << '\n';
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
        m_err << "vantrel-cli: no profiles in " << QDir::toNativeSeparators(ProfileFolder())
              << '\n';
        return false;
    }
    QString chosen;
    bool isNumber = false;
    const int number = m_options.profile.toInt(&isNumber);
    for (const QString &name : names) {
        if (name.compare(m_options.profile, Qt::CaseInsensitive) == 0)
            chosen = name;
    }
    // A number is the one a profile's name begins with ("3" or "03"), else its place in the list.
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
        m_err << "vantrel-cli: no profile \"" << m_options.profile
              << "\"; --list-profiles shows them.\n";
        return false;
    }
    QString error;
    if (!m_batch->SelectProfile(chosen, &error)) {
        m_err << "vantrel-cli: the profile \"" << chosen << "\" cannot be read: " << error << '\n';
        return false;
    }
    return true;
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

void TCliConverter::applyClip()
{
    if (m_options.start.isEmpty() && m_options.end.isEmpty())
        return;
    const double start = m_options.start.isEmpty() ? -1 : CliSeconds(m_options.start);
    const double end = m_options.end.isEmpty() ? -1 : CliSeconds(m_options.end);
    TTaskList &tasks = m_batch->Tasks();
    for (int row = 0; row < tasks.Count();) {
        ltvItemData task = TaskRecord(tasks.At(row));
        // Judged by the window's rules for a start and an end typed into the output grid.
        const OutputRefusals refused = ApplyOutputSettings(
                task, ShownFileName(task, task.OutputExt),
                start < 0 ? task.ClipStartTime : SecondsToTimeCode(start),
                end < 0 ? task.ClipEndTime : SecondsToTimeCode(end), task.OutputExt);
        if (refused.Any()) {
            // Converting some other part of the file instead would be a wrong result that
            // looks right.
            QString why = refused.startTime.isEmpty() ? refused.endTime : refused.startTime;
            why[0] = why.at(0).toLower();
            notConverted(taskName(row), QStringLiteral("The clip asked for does not fit: ") + why);
            tasks.RemoveRows(row, row);
            continue;
        }
        // Only what was asked for changes; an end left alone keeps its text to the hundredth.
        for (const int field : {tfClipStartTime, tfClipEndTime, tfClipDuration})
            WriteTask(tasks, row, field, task);
        ++row;
    }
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

int TCliConverter::dryRun()
{
    QString arguments;
    try {
        arguments = m_batch->ProfileArguments();
    } catch (const EIniFileError &error) {
        m_err << "vantrel-cli: " << error.message() << '\n';
        return UsageError;
    }
    const TTaskList &tasks = m_batch->Tasks();
    QStringList planned;
    bool refused = false;
    for (int row = 0; row < tasks.Count(); ++row) {
        const ltvItemData task = TaskRecord(tasks.At(row));
        // The names a run would give, with the same rules: taken names get an index.
        const QString output
                = OutputPathFor(TaskOutputFolder(m_batch->OutputFolder(),
                                                 m_batch->Preferences().placement, tasks.At(row)),
                                task, m_batch->ProfileExt(), row, !m_batch->Preferences().overwrite,
                                {}, [&](const QString &path) {
                                    return planned.contains(path) || path == task.InputFile;
                                });
        // The streams the run would choose for this file, or why it would not convert it.
        const TStreamPlan plan = PlanStreams(tasks.At(row).media, arguments, m_batch->ProfileExt());
        if (!plan.refusal.isEmpty()) {
            m_err << "vantrel-cli: " << taskName(row) << ": " << plan.refusal << '\n';
            refused = true;
            continue;
        }
        planned << output;
        m_out << QuoteArgument(m_batch->EncoderPath())
              << BuildTaskCommandLine(task, arguments + plan.arguments, output) << '\n';
    }
    m_err.flush();
    // A file the run would fail, or one already left out, is as much a failure when only shown.
    return refused || m_notConverted > 0 ? SomeFailed : AllComplete;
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
    const QString place = QStringLiteral("[%1/%2]").arg(row + 1).arg(m_shownStatus.size());
    QString text = QStringLiteral("%1 %2 %3").arg(place, statusWord(task.status), taskName(row));
    if (task.status == TaskStatus::Failed) {
        text += QStringLiteral(": ") + reasonOf(task.hint);
        line(text);
        tellError(taskName(row), reasonOf(task.hint));
        return;
    }
    if (task.status == TaskStatus::Complete) {
        if (!m_outputs.at(row).isEmpty())
            text += QStringLiteral(" -> ") + QDir::toNativeSeparators(m_outputs.at(row));
        // What the output leaves out of the input (a track, the subtitles, the cover).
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

void TCliConverter::runEnded()
{
    m_ticker.stop();
    if (m_barShown)
        m_out << "\r\x1b[K";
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
    QString summary = QStringLiteral("%1 of %2 converted")
                              .arg(complete)
                              .arg(tasks.Count() + m_notConverted);
    if (failed)
        summary += QStringLiteral(", %1 failed").arg(failed);
    if (stopped)
        summary += QStringLiteral(", %1 not converted").arg(stopped);
    summary += QStringLiteral(" in %1; ").arg(SecondsToTimeCode(double(m_clock.elapsed() / 1000)));
    summary += m_batch->Preferences().placement == OutputPlacement::BesideInput
            ? QStringLiteral("outputs beside their inputs")
            : QStringLiteral("output in %1").arg(QDir::toNativeSeparators(m_batch->OutputFolder()));
    if (m_interrupted)
        summary += QStringLiteral(" (stopped)");
    m_out << summary << '\n';
    const QString report = m_batch->LastRunFailures().report;
    if (!report.isEmpty())
        m_out << "Report: " << QDir::toNativeSeparators(report) << '\n';
    m_out.flush();
    emit finished(complete == tasks.Count() && failed == 0 && !m_interrupted ? AllComplete
                                                                             : SomeFailed);
}

// A line above the bar: the bar is cleared first and drawn again after.
void TCliConverter::line(const QString &text)
{
    if (m_barShown)
        m_out << "\r\x1b[K";
    m_out << text << '\n';
    m_barShown = false;
    drawBar();
    m_out.flush();
}

void TCliConverter::drawBar()
{
    if (!m_terminal || !m_batch->Running())
        return;
    const int filled = m_total * BarWidth / 100;
    const int done = std::count_if(m_shownStatus.cbegin(), m_shownStatus.cend(), [](int status) {
        return status == int(TaskStatus::Complete) || status == int(TaskStatus::Failed);
    });
    m_out << "\r[" << QString(filled, QLatin1Char('#'))
          << QString(BarWidth - filled, QLatin1Char('-')) << "] "
          << QString::number(m_total).rightJustified(3) << "%  " << done << '/'
          << m_shownStatus.size() << " done  " << SecondsToTimeCode(m_batch->Clock().remaining)
          << " left\x1b[K";
    m_out.flush();
    m_barShown = true;
}
