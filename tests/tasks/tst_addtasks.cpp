#include "testmain.h"

#include "conversion/ui/runpane.h"
#include "platform/picturebutton.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "conversion/batch.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

TAdvListView *taskList()
{
    return WindowControl<TAdvListView>("ltvTask");
}

// What the fixture's folder contributes, in the order it is added.
const char *const FolderFiles[]
        = {"a.wmv", "b.mpg", "c.MKV", "d.webm", "e.mp3", "f.Flac", "x.avi", "Y.MPG"};

const QString Report = QStringLiteral("print Input #0, avi, from '{input}':\\n"
                                      "  Duration: 00:00:05.00, start: 0.000000, bitrate: 1 kb/s\\n"
                                      "  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\\n\n");

// Output names take the extension of the profile the window loaded last: "." + `type`.
void useProfileType(const QString &type)
{
    TProfile profile;
    profile.path = type + QStringLiteral(".apf");
    profile.type = type;
    WindowPart<TProfilePane>()->SetProfile(profile);
}

} // namespace

class TestAddTasks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addTaskForwardsWithTheExtensionInForce();
    void splashPanelHiddenForGood();
    void addFileOrderAndSelection_data();
    void addFileOrderAndSelection();
    void addDirAsksForAFolder();
    void windowServedWhileFilesComeIn();
    void closingDuringAnAddEndsItAndTheProgram();
    void settingsAndListCommandsWaitForAnAdd();
    void startDuringAnAddConvertsTheFilesAsTheyComeIn();
    void stopDuringAnAddLeavesTheListLockedForIt();
    void dropOfFilesAndFolders();
    void dropRefusedDuringARun();
    void commandLineComesInAfterCreation();
    void commandLineFolderWithItsSubfolders_data();
    void commandLineFolderWithItsSubfolders();
    void unreadableListFile();

private:
    void start(const QStringList &parameters = {});
    QString media(const QString &relative = QString()) const;
    void touch(const QString &relative);
    QStringList captions() const;
    QStringList folderFiles() const;
    QList<int> selectedRows() const;
    // Waits until every file asked for is in the list.
    bool settle(int ms = 20000) const;

    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<QTemporaryDir> m_media;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestAddTasks::initTestCase()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
    m_fake->setScript(Report);
}

void TestAddTasks::init()
{
    fakePlatform().reset();
    m_fake->setScript(Report);
    m_fake->clearRuns();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installEncoder(FakeEncoderControl::program()));
    // The encoder's report is all the files need; they may stay empty.
    m_media = std::make_unique<QTemporaryDir>();
    for (const char *name : {"a.avi",
                             "b.mpg",
                             "notes.txt",
                             "c.M2TS",
                             "song.wma",
                             "a.mkv.txt",
                             "folder/x.avi",
                             "folder/Y.MPG",
                             "folder/z.txt",
                             "folder/.hidden.avi",
                             "folder/sub/w.avi",
                             "folder/b.mpg",
                             "folder/a.wmv",
                             "folder/c.MKV",
                             "folder/d.webm",
                             "folder/e.mp3",
                             "folder/f.Flac",
                             "folder/g.mkv.txt",
                             "folder/h.tsx",
                             "folder/x.unfinished-k3j9q2.avi"})
        touch(QString::fromLatin1(name));
}

void TestAddTasks::cleanup()
{
    m_windows.reset();
    m_folder.reset();
    m_media.reset();
}

void TestAddTasks::start(const QStringList &parameters)
{
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), parameters});
}

QString TestAddTasks::media(const QString &relative) const
{
    return QDir::toNativeSeparators(relative.isEmpty() ? m_media->path()
                                                       : m_media->filePath(relative));
}

void TestAddTasks::touch(const QString &relative)
{
    const QString path = m_media->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

bool TestAddTasks::settle(int ms) const
{
    return QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, ms);
}

QStringList TestAddTasks::captions() const
{
    QStringList result;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row)
        result << TheBatch().Tasks().At(row).inputFile;
    return result;
}

QStringList TestAddTasks::folderFiles() const
{
    QStringList paths;
    for (const char *name : FolderFiles)
        paths << media(QStringLiteral("folder/") + QLatin1String(name));
    return paths;
}

QList<int> TestAddTasks::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row) {
        if (TheBatch().Tasks().Selected(row))
            rows << row;
    }
    return rows;
}

// The tasks come in once probed, with the extension in force when they were asked for.
void TestAddTasks::addTaskForwardsWithTheExtensionInForce()
{
    start();
    useProfileType(QStringLiteral("mp4"));
    const QString path = media(QStringLiteral("clip.avi"));
    taskPane()->AddTask(path);
    useProfileType(QStringLiteral("mkv"));
    QVERIFY(TheBatch().Intake().Busy());
    QVERIFY(settle());
    QCOMPARE(captions(), QStringList({path}));
    QCOMPARE(TheBatch().Tasks().At(0).outputExt, QStringLiteral(".mp4"));
    QCOMPARE(TheBatch().Tasks().At(0).duration, QStringLiteral("00:00:05.00"));
    QCOMPARE(m_fake->runs(), QList<QStringList>({{"-i", path}}));
}

void TestAddTasks::splashPanelHiddenForGood()
{
    start();
    QVERIFY(!WindowControl<QWidget>("panbg")->isHidden());
    taskPane()->AddTask(media(QStringLiteral("a.avi")));
    QVERIFY(WindowControl<QWidget>("panbg")->isHidden());
    QVERIFY(settle());
    TheBatch().Tasks().Clear();
    taskPane()->AddTask(media(QStringLiteral("a.avi")));
    QVERIFY(WindowControl<QWidget>("panbg")->isHidden());
    QVERIFY(settle());
}

void TestAddTasks::addFileOrderAndSelection_data()
{
    QTest::addColumn<QStringList>("before"); // added first, without the dialog
    QTest::addColumn<QStringList>("chosen"); // the dialog's answer; empty for Cancel
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("selected");
    QTest::newRow("three files: the first comes last")
            << QStringList() << QStringList({"a.avi", "b.mpg", "x.avi"})
            << QStringList({"b.mpg", "x.avi", "a.avi"}) << false;
    QTest::newRow("one file into an empty list")
            << QStringList() << QStringList({"a.avi"}) << QStringList({"a.avi"}) << true;
    QTest::newRow("cancelled with one task")
            << QStringList({"b.mpg"}) << QStringList() << QStringList({"b.mpg"}) << true;
    QTest::newRow("a second task") << QStringList({"b.mpg"}) << QStringList({"a.avi"})
                                   << QStringList({"b.mpg", "a.avi"}) << false;
}

void TestAddTasks::addFileOrderAndSelection()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    QFETCH(bool, selected);
    const auto paths = [this](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << media(name);
        return result;
    };
    start();
    for (const QString &path : paths(before))
        taskPane()->AddTask(path);
    QVERIFY(settle());
    fakePlatform().openFileAnswers.enqueue(paths(chosen));
    WindowControl<QToolButton>("sbtnAddFile")->click();
    QVERIFY(settle());

    QCOMPARE(fakePlatform().openFileFilters, QStringList({TheBatch().OpenDialogFilter()}));
    QCOMPARE(captions(), paths(expected));
    QCOMPARE(selectedRows(), selected ? QList<int>({0}) : QList<int>());
    if (selected)
        QCOMPARE(taskList()->currentIndex().row(), 0);
    // The selected task is shown in the output grid, as a click on it would show it.
    const QString shown
            = WindowControl<TValueListEditor>("vleOutput")->Values(QStringLiteral("New Filename"));
    QCOMPARE(shown.isEmpty(), !selected);
    if (selected)
        QCOMPARE(shown,
                 QFileInfo(paths(expected).constFirst()).completeBaseName()
                         + TheBatch().ProfileExt());
}

void TestAddTasks::addDirAsksForAFolder()
{
    start();
    fakePlatform().folderAnswers.enqueue(QString()); // Cancel
    WindowControl<QToolButton>("sbtnAddDir")->click();
    QVERIFY(!TheBatch().Intake().Busy());
    QVERIFY(captions().isEmpty());

    fakePlatform().folderAnswers.enqueue(media(QStringLiteral("folder")));
    WindowControl<QToolButton>("sbtnAddDir")->click();
    QVERIFY(settle());
    QCOMPARE(captions(), folderFiles());
    // Nothing is selected and the output grid stays empty, even for a single task.
    QVERIFY(selectedRows().isEmpty());
    QCOMPARE(WindowControl<TValueListEditor>("vleOutput")->Values(QStringLiteral("New Filename")),
             QString());
    QCOMPARE(fakePlatform().folderRequests.size(), 2);
    QCOMPARE(fakePlatform().folderRequests.at(1).title,
             QStringLiteral("Add a directory to the Task List"));
    QCOMPARE(fakePlatform().folderRequests.at(1).root, QString());
    QCOMPARE(fakePlatform().folderRequests.at(1).start, QString());
}

// The window goes on serving the user while the encoder probes: the add returns while no probe
// can answer yet, and the clock keeps ticking while they wait.
void TestAddTasks::windowServedWhileFilesComeIn()
{
    // The probes answer only once the test has seen the window served meanwhile.
    const QString release = m_fake->filePath(QStringLiteral("release"));
    m_fake->setScript(QStringLiteral("waitfor %1\n").arg(release) + Report);
    start();
    taskPane()->AddFolder(media(QStringLiteral("folder")));
    QVERIFY(TheBatch().Intake().Busy());
    QCOMPARE(TheBatch().Tasks().Count(), 0);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    QVERIFY(QTest::qWaitFor([&] { return ticks >= 5; }, 30000));
    QCOMPARE(TheBatch().Tasks().Count(), 0);
    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QVERIFY(settle(60000));
    QCOMPARE(captions(), folderFiles());
}

// Closing the window while files still come in ends the add at once and the program with it;
// the probes that were running are ended with whatever they started, none is left behind.
void TestAddTasks::closingDuringAnAddEndsItAndTheProgram()
{
    // The third file's probe starts a helper, which hangs as the probe does.
    const QString helperId = m_fake->filePath(QStringLiteral("helper.pid"));
    QString script = QStringLiteral("ifinput clip2 child %1\n").arg(helperId);
    for (int i = 0; i < 6; ++i) {
        touch(QStringLiteral("many/clip%1.avi").arg(i));
        if (i >= 2)
            script += QStringLiteral("ifinput clip%1 hang\n").arg(i);
    }
    m_fake->setScript(script + Report);
    start();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    bool closed = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, MainForm, [&] {
        // The third file's probe hangs: the user closes once the first two are in.
        if (!closed && TheBatch().Tasks().Count() == 2 && RunningChildren() > 0
            && ProcessIdIn(helperId) > 0) {
            closed = true;
            MainForm->close();
        }
    });
    closer.start(10);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    giveUp.start(60000);
    fakePlatform().folderAnswers.enqueue(media(QStringLiteral("many")));
    QTimer::singleShot(0, MainForm, [] { taskPane()->tbtnAddDirClick(); });

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(closed);
    QCOMPARE(RunningChildren(), 0);
    const qint64 helper = ProcessIdIn(helperId);
    QTRY_VERIFY(!ProcessRuns(helper));
    QVERIFY(!TheBatch().Intake().Busy());
    QCOMPARE(TheBatch().Tasks().Count(), 2);
}

void TestAddTasks::settingsAndListCommandsWaitForAnAdd()
{
    for (int i = 0; i < 3; ++i)
        touch(QStringLiteral("many/clip%1.avi").arg(i));
    m_fake->setScript(QStringLiteral("ifinput clip1 sleep 500\nifinput clip2 sleep 500\n")
                      + Report);
    start();
    // Everything Start needs is there, so only the add can hold it back.
    WindowControl<QLineEdit>("edtOutputdir")->setText(media());
    const QList<QWidget *> locked = {
            WindowControl<QToolButton>("sbtnUp"),      WindowControl<QToolButton>("sbtnDown"),
            WindowControl<QToolButton>("sbtnDelete"),  WindowControl<QToolButton>("sbtnClear"),
            WindowControl<QToolButton>("sbtnOptions"), WindowControl<QPushButton>("bbtnSetting")};
    QList<bool> enabledDuring;
    QTimer user;
    connect(&user, &QTimer::timeout, MainForm, [&] {
        if (!enabledDuring.isEmpty() || TheBatch().Tasks().Count() != 1
            || !TheBatch().Intake().Busy())
            return;
        for (QWidget *control : locked)
            enabledDuring << control->isEnabled();
        // Between the first and the second file: every command the lock covers, the way the
        // keys and the menu reach them too.
        TheBatch().Tasks().SetSelected(0, true);
        MainForm->tbtnSettingClick();
        MainForm->bbtnSettingClick();
        taskPane()->tbtnDownClick();
        QTest::keyClick(taskList(), Qt::Key_Delete);
        QTest::keyClick(taskList(), Qt::Key_Backspace);
        taskPane()->ppmTaskPopup();
        enabledDuring << WindowControl<QAction>("mniRemove")->isEnabled()
                      << WindowControl<QAction>("mniClear")->isEnabled();
    });
    user.start(0);
    taskPane()->AddFolder(media(QStringLiteral("many")));
    QVERIFY(settle());

    QCOMPARE(enabledDuring, QList<bool>(locked.size() + 2, false));
    QCOMPARE(captions(),
             QStringList({media(QStringLiteral("many/clip0.avi")),
                          media(QStringLiteral("many/clip1.avi")),
                          media(QStringLiteral("many/clip2.avi"))}));
    QCOMPARE(selectedRows(), QList<int>({0}));
    QVERIFY(!SettingForm || SettingForm->isHidden());
    // Three probes and no conversion.
    QCOMPARE(m_fake->runs().size(), 3);
    for (const QStringList &run : m_fake->runs())
        QVERIFY2(!run.contains(QStringLiteral("-y")), qPrintable(run.join(QLatin1Char(' '))));
    for (QWidget *control : locked)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

// Start pressed while a folder's files are still being probed: the first converts while the
// second's probe is held, every file joins the run in its row, and once the run ends the list's
// commands are the user's again.
void TestAddTasks::startDuringAnAddConvertsTheFilesAsTheyComeIn()
{
    for (int i = 0; i < 3; ++i)
        touch(QStringLiteral("many/clip%1.avi").arg(i));
    const QString release = media(QStringLiteral("release"));
    m_fake->setScript(QStringLiteral("ifinput clip1 waitfor %1\n").arg(release) + Report
                      + QStringLiteral("ifconverting write 5\n"));
    m_folder->installShippedProfiles();
    start();
    WindowControl<QLineEdit>("edtOutputdir")->setText(media());
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
    bool startEnabled = false;
    QTimer user;
    connect(&user, &QTimer::timeout, MainForm, [&] {
        if (TheBatch().State() != RunState::Idle || TheBatch().Tasks().Count() != 1)
            return;
        startEnabled = WindowControl<TPictureButton>("imgStart")->isEnabled();
        WindowPart<TRunPane>()->imgStartClick();
    });
    user.start(0);
    taskPane()->AddFolder(media(QStringLiteral("many")));
    QVERIFY(QTest::qWaitFor([&] { return !m_fake->conversions().isEmpty(); }, 20000));
    user.stop();
    QVERIFY(startEnabled);
    // The second file's probe is still held.
    QVERIFY(TheBatch().Intake().Busy());
    QCOMPARE(TheBatch().Tasks().Count(), 1);
    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QVERIFY(QTest::qWaitFor([] { return TheBatch().State() == RunState::Idle; }, 30000));

    QStringList converted;
    for (const QStringList &run : m_fake->conversions())
        converted << QFileInfo(run.value(run.indexOf(QStringLiteral("-i")) + 1)).fileName();
    QCOMPARE(converted, QStringList({"clip0.avi", "clip1.avi", "clip2.avi"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(TheBatch().Tasks().At(row).status, TaskStatus::Complete);
    for (QWidget *control : std::initializer_list<QWidget *> {
                 WindowControl<QToolButton>("sbtnUp"), WindowControl<QToolButton>("sbtnDelete"),
                 WindowControl<QPushButton>("bbtnSetting"),
                 WindowControl<TPictureButton>("imgStart")})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

// Stop pressed while a folder's files are still being probed: the run gives back what it
// locked, but the list's commands wait for the add until its last file is in.
void TestAddTasks::stopDuringAnAddLeavesTheListLockedForIt()
{
    for (int i = 0; i < 2; ++i)
        touch(QStringLiteral("many/clip%1.avi").arg(i));
    const QString release = media(QStringLiteral("release"));
    m_fake->setScript(QStringLiteral("ifinput clip1 waitfor %1\n").arg(release) + Report
                      + QStringLiteral("ifconverting hang\n"));
    m_folder->installShippedProfiles();
    start();
    WindowControl<QLineEdit>("edtOutputdir")->setText(media());
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
    taskPane()->AddFolder(media(QStringLiteral("many")));
    QVERIFY(QTest::qWaitFor([] { return TheBatch().Tasks().Count() == 1; }, 20000));
    WindowPart<TRunPane>()->tbtnStartClick();
    QVERIFY(QTest::qWaitFor([this] { return !m_fake->conversions().isEmpty(); }, 20000));
    WindowPart<TRunPane>()->tbtnStopClick();
    QCOMPARE(TheBatch().State(), RunState::Idle);
    QVERIFY(TheBatch().Intake().Busy());

    const char *const waiting[] = {"sbtnUp", "sbtnDown", "sbtnDelete", "sbtnClear", "sbtnOptions"};
    QVERIFY(!taskList()->Locked());
    QVERIFY(WindowControl<QToolButton>("sbtnAddFile")->isEnabled());
    for (const char *name : waiting)
        QVERIFY2(!WindowControl<QToolButton>(name)->isEnabled(), name);
    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QVERIFY(settle());
    QCOMPARE(TheBatch().Tasks().Count(), 2);
    for (const char *name : waiting)
        QVERIFY2(WindowControl<QToolButton>(name)->isEnabled(), name);
}

void TestAddTasks::dropOfFilesAndFolders()
{
    start();
    // A dropped path is taken whole, however long.
    QString deep = QStringLiteral("deep");
    for (int i = 0; i < 3; ++i)
        deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    touch(deep + QStringLiteral("/clip.avi"));
    const QString longPath = media(deep + QStringLiteral("/clip.avi"));
    QVERIFY(longPath.size() > 300);

    const QStringList dropped
            = {media(QStringLiteral("folder")),    media(QStringLiteral("a.avi")),
               media(QStringLiteral("notes.txt")), media(QStringLiteral("folder/.hidden.avi")),
               media(QStringLiteral("ghost.avi")), longPath,
               media(QStringLiteral("a.mkv.txt")), media(QStringLiteral("c.M2TS")),
               media(QStringLiteral("song.wma"))};
    QList<QUrl> urls;
    for (const QString &path : dropped)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);

    // Offered as a move, the drop is taken as a copy: the file manager must keep the files.
    const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(QPoint(100, 100), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(MainForm, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(100, 100), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(MainForm, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QVERIFY(captions().isEmpty()); // taken in once the drop has been answered
    QVERIFY(QTest::qWaitFor([] { return TheBatch().Intake().Busy(); }, 5000));
    QVERIFY(settle());

    const QString folder = media(QStringLiteral("folder")) + QDir::separator();
    // A hidden file dropped itself is added; a dropped file is not checked for existence.
    QCOMPARE(captions(),
             folderFiles()
                     + QStringList({media(QStringLiteral("a.avi")), folder + ".hidden.avi",
                                    media(QStringLiteral("ghost.avi")), longPath,
                                    media(QStringLiteral("c.M2TS")),
                                    media(QStringLiteral("song.wma"))}));
    QVERIFY(selectedRows().isEmpty());
}

// What is no local file is refused, and so is a drop that offers only to move the files. While a
// run goes, nothing is taken, so the list it converts stays as it was.
void TestAddTasks::dropRefusedDuringARun()
{
    m_folder->installShippedProfiles();
    start();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    taskPane()->AddTask(media(QStringLiteral("a.avi")));
    QVERIFY(settle());
    WindowControl<QLineEdit>("edtOutputdir")->setText(media() + QDir::separator());

    QMimeData text;
    text.setText(media(QStringLiteral("b.mpg")));
    QDragEnterEvent textEnter(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &textEnter);
    QVERIFY(!textEnter.isAccepted());
    QMimeData moveOnly;
    moveOnly.setUrls({QUrl::fromLocalFile(media(QStringLiteral("b.mpg")))});
    QDropEvent move(QPointF(100, 100), Qt::MoveAction, &moveOnly, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &move);
    QVERIFY(!move.isAccepted());

    m_fake->setScript(QStringLiteral("hang\n"));
    WindowPart<TRunPane>()->tbtnStartClick();
    QCOMPARE(TheBatch().State(), RunState::Running);
    QVERIFY(QTest::qWaitFor([this] { return !m_fake->conversions().isEmpty(); }, 10000));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(media(QStringLiteral("b.mpg")))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &drop);
    QVERIFY(!drop.isAccepted());
    // Also when the drop comes in after it was answered, as a queued one does.
    taskPane()->WMDropFiles({media(QStringLiteral("b.mpg"))});
    QTest::qWait(200);
    QVERIFY(!TheBatch().Intake().Busy());
    QCOMPARE(captions(), QStringList({media(QStringLiteral("a.avi"))}));
    QCOMPARE(m_fake->runs().size(), 2); // the probe of a.avi and its conversion
    WindowPart<TRunPane>()->tbtnStopClick();
    QCOMPARE(TheBatch().State(), RunState::Idle);
}

// The command line's files come in after the window is made, probed beside it, with no
// extension of a profile (none applies yet). What does not come in is told in one message.
void TestAddTasks::commandLineComesInAfterCreation()
{
    const QStringList files = {media(QStringLiteral("a.avi")), media(QStringLiteral("b.mpg"))};
    start(files
          + QStringList({media(QStringLiteral("notes.txt")), media(QStringLiteral("gone.avi"))}));
    QVERIFY(settle());
    QCOMPARE(captions(), files);
    for (int row = 0; row < TheBatch().Tasks().Count(); ++row) {
        QCOMPARE(TheBatch().Tasks().At(row).duration, QStringLiteral("00:00:05.00"));
        QCOMPARE(TheBatch().Tasks().At(row).outputExt, QString());
    }
    QVERIFY(WindowControl<QWidget>("panbg")->isHidden());
    QVERIFY(fakePlatform().plainMessages.isEmpty());
    QVERIFY(QTest::qWaitFor([] { return !fakePlatform().messages.isEmpty(); }, 5000));
    QCOMPARE(fakePlatform().messages.size(), 1);
    const FakePlatform::Message told = fakePlatform().messages.first();
    QCOMPARE(told.caption, QStringLiteral("Files not added"));
    QCOMPARE(told.icon, Platform::MessageIcon::Warning);
    QCOMPARE(told.owner.data(), static_cast<QWidget *>(MainForm));
    QCOMPARE(told.text,
             QStringLiteral("These files were not added to the task list:\n\n")
                     + media(QStringLiteral("notes.txt"))
                     + QStringLiteral(": It is not of a type the program converts.\n")
                     + media(QStringLiteral("gone.avi"))
                     + QStringLiteral(": The file does not exist."));
}

void TestAddTasks::commandLineFolderWithItsSubfolders_data()
{
    QTest::addColumn<QByteArray>("preferences");
    QTest::addColumn<bool>("subfolders");
    QTest::newRow("first start: the folder's own files") << QByteArray() << false;
    QTest::newRow("chosen before") << QByteArray("[Main]\r\nInclude Subfolders=1\r\n") << true;
}

// The stored choice holds for a folder named on the command line, though the command line is
// taken in before the settings dialog exists.
void TestAddTasks::commandLineFolderWithItsSubfolders()
{
    QFETCH(QByteArray, preferences);
    QFETCH(bool, subfolders);
    if (!preferences.isEmpty())
        m_folder->writeFile(QStringLiteral("Preferences.ini"), preferences);
    start({media(QStringLiteral("folder"))});
    QVERIFY(settle());
    QCOMPARE(captions(),
             folderFiles()
                     + (subfolders ? QStringList({media(QStringLiteral("folder/sub/w.avi"))})
                                   : QStringList()));
    QCOMPARE(SettingForm->chkSubfolders->isChecked(), subfolders);
}

void TestAddTasks::unreadableListFile()
{
    start({media(QStringLiteral("missing.tmp")), media(QStringLiteral("a.avi"))});
    QVERIFY(captions().isEmpty());
    QCOMPARE(fakePlatform().plainMessages.size(), 1);
    QVERIFY(fakePlatform().plainMessages.at(0).contains(media(QStringLiteral("missing.tmp"))));
    // The rest of the creation took place.
    QVERIFY(MainForm->acceptDrops());
}

VANTREL_TEST_MAIN(TestAddTasks)
#include "tst_addtasks.moc"
