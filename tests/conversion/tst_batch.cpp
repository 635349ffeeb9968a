#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "programfolder.h"
#include "tasks/intake.h"
#include "tasks/taskhistory.h"
#include "tasks/tasklist.h"
#include "testtasks.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString Profile = QStringLiteral("01 MP4 - H264 AAC");

TTask task(const QString &path)
{
    return wholeFileTask(path, QStringLiteral("00:00:10.0"), QStringLiteral(".mp4"));
}

} // namespace

// The batch as the window and the command-line converter drive it, on the core alone: what it
// refuses to start, a whole run against the fake encoder with the statuses it leaves in the
// list, a Stop, the end steps the preferences in force decide, and what a start does to the
// results of an earlier run.
class TestBatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectProfileAnnouncesWhatItRead();
    void startRefused_data();
    void startRefused();
    void runMarksEveryTaskAndEnds();
    void startWhileFilesComeInConvertsEachAsItsProbeEnds();
    void stopEndsTheRunWithoutAnOutput();
    void endStepsFollowThePreferencesInForce();
    void startShowsNoEarlierResult();
    void runReport_data();
    void runReport();
    void unreportedFailuresNote();

private:
    void addTasks(int count);
    QStringList statuses() const;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<TBatch> m_batch;
    QTemporaryDir m_media;
    QTemporaryDir m_output;
};

void TestBatch::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    m_folder->installShippedProfiles();
    m_batch = std::make_unique<TBatch>();
    m_batch->SetPlace(SettingsPlaceFor(m_folder->path()));
    m_batch->SetOutputFolder(m_output.path());
    QVERIFY(m_batch->SelectProfile(Profile));
    for (const QString &name : QDir(m_output.path()).entryList(QDir::Files))
        QFile::remove(m_output.filePath(name));
}

void TestBatch::cleanup()
{
    m_batch.reset();
    m_fake.reset();
    m_folder.reset();
}

void TestBatch::addTasks(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString path = m_media.filePath(QStringLiteral("clip%1.avi").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Not empty: a failure on an empty input is told as that, not as the encoder's.
        file.write("RIFF");
        m_batch->Tasks().Append(task(path));
    }
}

QStringList TestBatch::statuses() const
{
    QStringList result;
    for (int row = 0; row < m_batch->Tasks().Count(); ++row)
        result << StatusText(m_batch->Tasks().At(row).status);
    return result;
}

// The grids follow profileChanged: every read is announced, a read that stopped part-way as
// such, and a profile that is not there changes nothing.
void TestBatch::selectProfileAnnouncesWhatItRead()
{
    QSignalSpy changed(m_batch.get(), &TBatch::profileChanged);
    QVERIFY(m_batch->SelectProfile(Profile));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QVERIFY(!m_batch->Profile().rows.isEmpty());

    QString error;
    QVERIFY(!m_batch->SelectProfile(QStringLiteral("nobody's"), &error));
    QVERIFY2(error.contains(QStringLiteral("nobody's")), qPrintable(error));
    QCOMPARE(changed.size(), 1);

    const QString profileFile = QStringLiteral("Profiles/") + Profile + QStringLiteral(".apf");
    m_folder->writeFile(profileFile,
                        QByteArray(m_folder->readFile(profileFile)).replace("\nType=", "\nKind="));
    QVERIFY(!m_batch->SelectProfile(Profile, &error));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
}

void TestBatch::startRefused_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<TBatch::StartResult>("result");
    QTest::newRow("no output folder") << "no output folder" << TBatch::StartResult::NoOutputFolder;
    QTest::newRow("no tasks") << "no tasks" << TBatch::StartResult::NoTasks;
    QTest::newRow("no profile") << "no profile" << TBatch::StartResult::NoProfile;
    QTest::newRow("profile gone") << "profile gone" << TBatch::StartResult::ProfileUnreadable;
    // Read as a profile of no parameters, either would convert without any of its settings.
    QTest::newRow("profile in UTF-16") << "UTF-16" << TBatch::StartResult::ProfileUnreadable;
    QTest::newRow("profile without Type") << "no Type" << TBatch::StartResult::ProfileUnreadable;
}

void TestBatch::startRefused()
{
    QFETCH(QString, situation);
    QFETCH(TBatch::StartResult, result);
    if (situation != QLatin1String("no tasks"))
        addTasks(1);
    if (situation == QLatin1String("no output folder"))
        m_batch->SetOutputFolder(m_output.filePath(QStringLiteral("missing")));
    if (situation == QLatin1String("no profile"))
        m_batch->SetProfileName(QString());
    if (situation == QLatin1String("profile gone"))
        QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("Profiles/") + Profile + ".apf")));
    const QString profileFile = QStringLiteral("Profiles/") + Profile + QStringLiteral(".apf");
    QByteArray damaged;
    if (situation == QLatin1String("UTF-16") || situation == QLatin1String("no Type")) {
        const QByteArray text = m_folder->readFile(profileFile);
        if (situation == QLatin1String("UTF-16")) {
            const QString unicode = QString::fromUtf8(text);
            damaged = QByteArray("\xFF\xFE")
                    + QByteArray(reinterpret_cast<const char *>(unicode.utf16()),
                                 unicode.size() * 2);
        } else {
            damaged = QByteArray(text).replace("\nType=", "\nKind=");
        }
        m_folder->writeFile(profileFile, damaged);
        QString error;
        QVERIFY(!m_batch->SelectProfile(Profile, &error));
        QVERIFY2(error.contains(Profile), qPrintable(error));
    }
    QSignalSpy started(m_batch.get(), &TBatch::runStarted);
    QString message;
    QCOMPARE(m_batch->Start(&message), result);
    QCOMPARE(started.count(), 0);
    QVERIFY(!m_batch->Running());
    QCOMPARE(m_batch->State(), RunState::Idle);
    if (result == TBatch::StartResult::ProfileUnreadable)
        QVERIFY2(message.contains(Profile), qPrintable(message));
    // Only read: the file is as the user left it.
    if (!damaged.isNull())
        QCOMPARE(m_folder->readFile(profileFile), damaged);
    // Nothing was converted and no task was marked.
    QVERIFY(m_fake->conversions().isEmpty());
    for (const QString &status : statuses())
        QCOMPARE(status, QStringLiteral("OK"));
}

void TestBatch::runMarksEveryTaskAndEnds()
{
    addTasks(3);
    m_fake->setScript(FakeEncoderControl::reportScript({QStringLiteral("00:00:05.00")}));
    QSignalSpy written(m_batch.get(), &TBatch::outputWritten);
    QSignalSpy ended(m_batch.get(), &TBatch::runEnded);
    // What locks the list for the run gives it back only once the end has been answered.
    QStringList order;
    QObject listener;
    connect(m_batch.get(), &TBatch::runEnded, &listener, [&order] { order << "ended"; });
    connect(m_batch.get(), &TBatch::runEndAnswered, &listener, [&order] { order << "answered"; });
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);
    QVERIFY(m_batch->Running());
    // A second Start while it runs is refused, not a second run.
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Busy);
    QVERIFY(ended.wait(30000));

    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<RunEnd>(), RunEnd::Completed);
    QCOMPARE(ended.at(0).at(1).toInt(), 0);
    QCOMPARE(ended.at(0).at(2).toInt(), 3);
    QCOMPARE(order, QStringList({"ended", "answered"}));
    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Complete"}));
    QCOMPARE(written.count(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(written.at(row).at(0).toInt(), row);
        QCOMPARE(written.at(row).at(1).toString(),
                 QDir(m_output.path()).filePath(QStringLiteral("clip%1.mp4").arg(row)));
        QVERIFY(QFileInfo::exists(written.at(row).at(1).toString()));
    }
    // The profile's own arguments reached the encoder.
    QVERIFY(m_fake->conversions().first().join(' ').contains(QStringLiteral("libx264")));
    QVERIFY(!m_batch->Running());
    QCOMPARE(m_batch->State(), RunState::Idle);
}

// A run started while files are still being probed: the first converts while the probe of the
// second is held, the rows and the conversions keep the order given, and a file whose probe
// read nothing still becomes a task that fails with the encoder's reason.
void TestBatch::startWhileFilesComeInConvertsEachAsItsProbeEnds()
{
    const QString release = m_media.filePath(QStringLiteral("release"));
    const QString firstStarted = m_media.filePath(QStringLiteral("first started"));
    QStringList inputs;
    for (const QString name : {"a.avi", "b.avi", "c.avi"}) {
        inputs << m_media.filePath(name);
        QFile file(inputs.constLast());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fake answers the probe of its own media at once; the others act out the script.
        file.write(name == QLatin1String("a.avi") ? "FAKEMEDIA 10 video\n" : "RIFF");
    }
    m_fake->setScript(
            QStringLiteral("ifconverting ifinput a.avi create %1\n"
                           "ifinput b.avi waitfor %2\n"
                           "ifinput b.avi stderr Input #0, avi, from '{input}':\\n  Duration: "
                           "00:00:05.00, start: 0.000000, bitrate: 1 kb/s\\n  Stream #0:0: "
                           "Video: mpeg4, yuv420p, 160x120, 25 fps\\n\n"
                           "ifconverting ifinput c.avi stderr {input}: Invalid data found when "
                           "processing input\\n\n"
                           "ifconverting ifinput c.avi exit 1\n"
                           "ifconverting ifinput a.avi write 10\n"
                           "ifconverting ifinput b.avi write 5\n")
                    .arg(firstStarted, release));
    QSignalSpy ended(m_batch.get(), &TBatch::runEnded);
    m_batch->Intake().AddFiles(inputs, m_batch->ProfileExt());
    QVERIFY(m_batch->Intake().Busy());
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);

    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(firstStarted); }, 30000));
    // The second file's probe is still held, so the first did not wait for it.
    QVERIFY(m_batch->Intake().Busy());
    QCOMPARE(m_batch->Tasks().Count(), 1);
    QVERIFY(m_batch->Running());
    QFile(release).open(QIODevice::WriteOnly);
    QVERIFY(ended.wait(30000));

    QCOMPARE(ended.at(0).at(0).value<RunEnd>(), RunEnd::Completed);
    QCOMPARE(ended.at(0).at(1).toInt(), 1);
    QCOMPARE(ended.at(0).at(2).toInt(), 3);
    QStringList rows;
    for (int row = 0; row < m_batch->Tasks().Count(); ++row)
        rows << m_batch->Tasks().At(row).inputFile;
    QCOMPARE(rows, inputs);
    QCOMPARE(statuses(), QStringList({"Complete", "Complete", "Failed"}));
    QVERIFY2(m_batch->Tasks().At(2).hint.contains(QStringLiteral("Invalid data")),
             qPrintable(m_batch->Tasks().At(2).hint));
    QStringList converted;
    for (const QStringList &run : m_fake->conversions())
        converted << QFileInfo(run.value(run.indexOf(QStringLiteral("-i")) + 1)).fileName();
    QCOMPARE(converted, QStringList({"a.avi", "b.avi", "c.avi"}));
    QVERIFY(QFileInfo::exists(m_output.filePath(QStringLiteral("b.mp4"))));
}

void TestBatch::stopEndsTheRunWithoutAnOutput()
{
    addTasks(2);
    m_fake->setScript(QStringLiteral("print Input\\n\nsleep 20000\nwrite 10\n"));
    QSignalSpy ended(m_batch.get(), &TBatch::runEnded);
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);
    QTRY_COMPARE(statuses().first(), QStringLiteral("Converting"));
    m_batch->Stop();
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<RunEnd>(), RunEnd::Stopped);
    QCOMPARE(statuses(), QStringList({"Stop", "OK"}));
    QVERIFY(QDir(m_output.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(m_batch->State(), RunState::Idle);
}

void TestBatch::endStepsFollowThePreferencesInForce()
{
    GeneralPreferences preferences = m_batch->Preferences();
    preferences.autoExit = false;
    preferences.autoTurnOff = false;
    preferences.autoOpenDir = true;
    m_batch->SetPreferences(preferences);
    EndSteps steps = m_batch->EndStepsFor(RunEnd::Completed, 0, 2);
    QVERIFY(steps.openFolder);
    QVERIFY(!steps.close);

    // A change made in the settings dialog while a run goes counts at its end.
    preferences.autoExit = true;
    m_batch->SetPreferences(preferences);
    steps = m_batch->EndStepsFor(RunEnd::Completed, 0, 2);
    QVERIFY(steps.close);
    QVERIFY(!steps.powerOff);
    // A stopped run takes no end action whatever is ticked.
    steps = m_batch->EndStepsFor(RunEnd::Stopped, 0, 2);
    QVERIFY(!steps.close);
    QVERIFY(!steps.openFolder);
}

void TestBatch::startShowsNoEarlierResult()
{
    // What an earlier run left: a result on every row.
    addTasks(3);
    m_batch->Tasks().SetStatus(0, TaskStatus::Complete);
    m_batch->Tasks().SetStatus(1, TaskStatus::Failed, QStringLiteral(": disk full"));
    m_batch->Tasks().SetStatus(2, TaskStatus::Stopped);
    m_batch->Tasks().SetSelected(1, true);
    m_batch->History().MoveSelected(-1);
    QVERIFY(m_batch->History().CanUndo());

    // The first encoder keeps going until the run is stopped.
    m_fake->setScript(QStringLiteral("sleep 20000\n"));
    QStringList atStart;
    QStringList hintsAtStart;
    connect(m_batch.get(), &TBatch::runStarted, this, [this, &atStart, &hintsAtStart] {
        atStart = statuses();
        for (int row = 0; row < m_batch->Tasks().Count(); ++row)
            hintsAtStart << m_batch->Tasks().At(row).hint;
    });
    connect(&m_batch->Tasks(), &TTaskList::tasksChanged, this, [this] {
        if (m_batch->Tasks().At(0).status == TaskStatus::Converting)
            QTimer::singleShot(0, m_batch.get(), &TBatch::Stop);
    });
    QSignalSpy ended(m_batch.get(), &TBatch::runEnded);
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);
    QVERIFY(ended.wait(30000));

    QCOMPARE(atStart, QStringList({"OK", "OK", "OK"}));
    QCOMPARE(hintsAtStart, QStringList({"", "", ""}));
    // Rows the stopped run never reached say so, rather than what the earlier run found.
    QCOMPARE(statuses(), QStringList({"Stop", "OK", "OK"}));
    // What the run converts is the list as it stood: no step before it can be taken back.
    QVERIFY(!m_batch->History().CanUndo());
}

void TestBatch::runReport_data()
{
    QTest::addColumn<QString>("where"); // "output folder", "beside inputs", "unwritable"
    QTest::addColumn<bool>("anyFails");
    QTest::newRow("into the output folder") << "output folder" << true;
    QTest::newRow("beside the inputs") << "beside inputs" << true;
    QTest::newRow("output folder not writable: the program's folder") << "unwritable" << true;
    QTest::newRow("no failure, no report") << "output folder" << false;
}

void TestBatch::runReport()
{
    QFETCH(QString, where);
    QFETCH(bool, anyFails);
    // An earlier row may have taken the folder away.
    QVERIFY(QDir().mkpath(m_output.path()));
    addTasks(3);
    GeneralPreferences preferences = m_batch->Preferences();
    if (where == QLatin1String("beside inputs")) {
        preferences.placement = OutputPlacement::BesideInput;
        // The first output beside its input leads the report there.
        for (const QString &name : QDir(m_media.path()).entryList({"*.mp4", "*.txt"}))
            QVERIFY(QFile::remove(m_media.filePath(name)));
    }
    m_batch->SetPreferences(preferences);
    m_fake->setScript(FakeEncoderControl::reportScript(
            {QStringLiteral("00:00:10.00")},
            anyFails ? QStringLiteral("ifinput clip1 stderr No space left on device\\n\n"
                                      "ifinput clip1 exit 1\n")
                     : QString()));
    QSignalSpy ended(m_batch.get(), &TBatch::runEnded);
    if (where == QLatin1String("unwritable")) {
        // The report's turn comes as the run ends: the output folder goes just before.
        connect(&m_batch->Tasks(), &TTaskList::tasksChanged, this, [this] {
            if (m_batch->Tasks().At(2).status == TaskStatus::Complete)
                QDir(m_output.path()).removeRecursively();
        });
    }
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);
    QVERIFY(ended.wait(30000));
    QDir(m_output.path()).mkpath(QStringLiteral("."));

    const UnreportedFailures failures = m_batch->LastRunFailures();
    if (!anyFails) {
        QCOMPARE(failures.failed, 0);
        QVERIFY(failures.report.isEmpty());
        QVERIFY(QDir(m_output.path()).entryList({"*.txt"}).isEmpty());
        return;
    }
    QCOMPARE(statuses(), QStringList({"Complete", "Failed", "Complete"}));
    QCOMPARE(failures.failed, 1);
    QCOMPARE(failures.count, 3);
    const QString folder = where == QLatin1String("beside inputs") ? m_media.path()
            : where == QLatin1String("unwritable")                 ? m_folder->path()
                                                                   : m_output.path();
    QCOMPARE(QFileInfo(failures.report).absolutePath(), QDir(folder).absolutePath());
    QVERIFY2(QFileInfo(failures.report)
                     .fileName()
                     .contains(QRegularExpression(
                             QStringLiteral("^Conversion report \\d{4}-\\d\\d-\\d\\d "
                                            "\\d\\d-\\d\\d-\\d\\d\\.txt$"))),
             qPrintable(failures.report));
    QFile report(failures.report);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    QVERIFY2(text.contains(QStringLiteral("1 of 3 tasks failed.")), qPrintable(text));
    // Every task with its status; the failed one with its reason, the encoder's cause included.
    for (int row = 0; row < 3; ++row)
        QVERIFY(text.contains(QDir::toNativeSeparators(m_batch->Tasks().At(row).inputFile)));
    QVERIFY2(text.contains(QStringLiteral("    Failed: The encoder ended with exit code 1.\n"
                                          "        No space left on device\n")),
             qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("    Complete\n")), 2);

    // A second run's report never replaces the first.
    const QString first = failures.report;
    QCOMPARE(m_batch->Start(), TBatch::StartResult::Started);
    QVERIFY(ended.wait(30000));
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(m_batch->LastRunFailures().report != first);
    QVERIFY(QFileInfo::exists(m_batch->LastRunFailures().report));
}

void TestBatch::unreportedFailuresNote()
{
    const QString path = m_folder->filePath(QStringLiteral("Preferences.ini"));
    m_folder->writeFile(QStringLiteral("Preferences.ini"), "[Main]\r\nOverwrite=0\r\n");
    const auto use = [&path](const std::function<void(TNewInifile &)> &action) {
        auto ini = std::make_unique<TNewInifile>(path);
        action(*ini);
        SaveAndFree(ini);
    };
    UnreportedFailures failures;
    // A file without a note is not touched by clearing none.
    use([](TNewInifile &ini) { WriteUnreportedFailures(ini, UnreportedFailures()); });
    QCOMPARE(m_folder->readFile(QStringLiteral("Preferences.ini")),
             QByteArray("[Main]\r\nOverwrite=0\r\n"));
    use([&failures](TNewInifile &ini) { failures = ReadUnreportedFailures(ini); });
    QCOMPARE(failures.failed, 0);

    // A path may hold any text, a key's name with "=" too.
    const QString report = QStringLiteral("/o/Failed=9 Tasks=9/r.txt");
    use([&report](TNewInifile &ini) {
        WriteUnreportedFailures(ini, UnreportedFailures {2, 3, report});
    });
    use([&failures](TNewInifile &ini) { failures = ReadUnreportedFailures(ini); });
    QCOMPARE(failures.failed, 2);
    QCOMPARE(failures.count, 3);
    QCOMPARE(failures.report, report);
    QVERIFY(UnreportedFailuresText(failures).startsWith(
            QStringLiteral("2 of 3 tasks failed in the last conversion")));
    QVERIFY(UnreportedFailuresText(failures).endsWith(QStringLiteral("Open the report?")));
    failures.report.clear();
    QVERIFY(!UnreportedFailuresText(failures).contains(QStringLiteral("Open")));

    // Cleared, it reads as nothing to tell; the user's own keys stay.
    use([](TNewInifile &ini) { WriteUnreportedFailures(ini, UnreportedFailures()); });
    use([&failures](TNewInifile &ini) { failures = ReadUnreportedFailures(ini); });
    QCOMPARE(failures.failed, 0);
    QVERIFY(m_folder->readFile(QStringLiteral("Preferences.ini")).contains("Overwrite=0"));
}

VANTREL_CORE_TEST_MAIN(TestBatch)

#include "tst_batch.moc"
