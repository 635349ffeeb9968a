/*
 * Checks the intake that turns files, dropped paths, command-line paths, list files and folders
 * into task-list rows, probing each input with an encoder program. Each test starts from init,
 * which builds a fresh temporary folder of empty files, a new task list and an intake pointed at a
 * fake encoder; tests then read the fake's recorded runs. Additions finish asynchronously, so
 * tests call settle, which runs the event loop until the intake is idle, before reading rows. The
 * free functions for extensions, folder listings, command-line expansion and input problems are
 * also called directly and compared with the same expected lists.
 */
#include "coretestmain.h"
#include "testclips.h"

#include "../tools/fakeencodercontrol.h"
#include "childprocesses.h"
#include "programfolder.h"
#include "tasks/inputtypes.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// What the fixture's folder contributes, in the order it is added.
const char *const FolderFiles[]
        = {"a.wmv", "b.mpg", "c.MKV", "d.webm", "e.mp3", "f.Flac", "x.avi", "Y.MPG"};

// Script for the fake encoder: one print command whose text imitates an encoder's description of
// an input, with a five-second duration, a zero start and a 320x240 video stream. The escaped line
// breaks stay as backslash pairs inside the script text, and only the final real newline ends the
// command. newTask expects these values to be parsed into a task's fields.
const QString Report = QStringLiteral("print Input #0, avi, from '{input}':\\n"
                                      "  Duration: 00:00:05.00, start: 0.000000, bitrate: 1 kb/s\\n"
                                      "  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\\n\n");

} // namespace

// One fixture for the whole case: the fake encoder lives across tests, while the media folder,
// task list and intake are rebuilt for every test function and data row.
class TestIntake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newTask_data();
    void newTask();
    void duplicatesAreCaseSensitive();
    void oneFileOneTask_data();
    void oneFileOneTask();
    void hasInputExtension_data();
    void hasInputExtension();
    void folderFiltersAndSorts();
    void folderKeepsNamesLikeOurTemporaries();
    void droppedNames();
    void subfoldersWhenSet_data();
    void subfoldersWhenSet();
    void commandLine_data();
    void commandLine();
    void unreadableListFile();
    void namesThatAreNoText();
    void inputProblem_data();
    void inputProblem();
    void orderKeptWithParallelProbes();
    void laterRequestGoesAheadOfWaitingFiles();
    void cancelLeavesNoProcess();
    void missingEncoderStillAddsEveryFile();
    void realEncoder();

private:
    QString media(const QString &relative = QString()) const;
    void touch(const QString &relative);
    QStringList inputs() const;
    QStringList folderFiles() const;
    // Waits until the intake has taken everything in.
    bool settle(int ms = 20000);

    // Made once in initTestCase; init only replaces its script and clears its recorded runs, so
    // tests that change the script leave no trace on the next.
    std::unique_ptr<FakeEncoderControl> m_fake;
    std::unique_ptr<QTemporaryDir> m_media;
    // The intake is constructed over this list by reference, so the list must outlive it; cleanup
    // resets the intake first.
    std::unique_ptr<TTaskList> m_tasks;
    std::unique_ptr<TTaskIntake> m_intake;
};

// Without the fake encoder program every probe would fail, so its absence aborts the whole case
// instead of producing misleading failures.
void TestIntake::initTestCase()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
}

void TestIntake::init()
{
    // The script and the run record are reset before anything can start a probe, so counts of runs
    // cover only the current test.
    m_fake->setScript(Report);
    m_fake->clearRuns();
    m_media = std::make_unique<QTemporaryDir>();
    // The tree mixes accepted types in mixed case, rejected types, a double extension, a hidden
    // file, a nested folder, two near-miss extensions and a name shaped like a run's temporary
    // output. FolderFiles lists which entries of "folder" are expected to become inputs, and in
    // which order.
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
    m_tasks = std::make_unique<TTaskList>();
    // The intake is created only after the list it writes into, and it is given the fake program
    // and the default extension set before any test runs.
    m_intake = std::make_unique<TTaskIntake>(*m_tasks);
    TTaskIntake::Settings settings;
    settings.encoderPath = FakeEncoderControl::program();
    settings.extensions = DefaultInputExtensions();
    m_intake->SetSettings(settings);
}

// Destroys in reverse dependency order: the intake before the list it refers to, and both before
// the folder whose files they may still name.
void TestIntake::cleanup()
{
    m_intake.reset();
    m_tasks.reset();
    m_media.reset();
}

// Paths are converted to native separators because the tests compare them with what the intake
// stores. An empty argument yields the media folder itself, which commandLine substitutes for
// "%m".
QString TestIntake::media(const QString &relative) const
{
    return QDir::toNativeSeparators(relative.isEmpty() ? m_media->path()
                                                       : m_media->filePath(relative));
}

// Creates any missing parent folders, then an empty file. QVERIFY inside this helper returns only
// from the helper, so the calling test records the failure but carries on.
void TestIntake::touch(const QString &relative)
{
    const QString path = m_media->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Collects input paths in row order, so a comparison checks both which files became tasks and the
// order they were added in.
QStringList TestIntake::inputs() const
{
    QStringList result;
    for (int row = 0; row < m_tasks->Count(); ++row)
        result << m_tasks->At(row).inputFile;
    return result;
}

// Builds the expected inputs of "folder" in FolderFiles order, for example media folder +
// "folder/a.wmv" first and "folder/Y.MPG" last.
QStringList TestIntake::folderFiles() const
{
    QStringList paths;
    for (const char *name : FolderFiles)
        paths << media(QStringLiteral("folder/") + QLatin1String(name));
    return paths;
}

// qWaitFor processes events while it polls, which lets the probe processes finish and their
// results arrive. It returns false if the intake is still busy after the timeout, 20 seconds by
// default.
bool TestIntake::settle(int ms)
{
    return QTest::qWaitFor([this] { return !m_intake->Busy(); }, ms);
}

// The new file name is the given name with only its last extension removed: "my.clip.avi" becomes
// "my.clip" and "clip" stays "clip". None of these files is created, and "clip.dat" is not an
// accepted type, so AddFiles neither checks existence nor filters by type.
void TestIntake::newTask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newFileName");
    QTest::newRow("plain") << "clip.avi"
                           << "clip";
    QTest::newRow("dots") << "my.clip.avi"
                          << "my.clip";
    QTest::newRow("any type") << "clip.dat"
                              << "clip";
    QTest::newRow("no extension") << "clip"
                                  << "clip";
    QTest::newRow("colon in the name") << "Episode 1: Pilot.avi"
                                       << "Episode 1: Pilot";
}

void TestIntake::newTask()
{
    QFETCH(QString, name);
    QFETCH(QString, newFileName);
    const QString path = media(name);
    bool done = false;
    // The completion lambda captures done by reference; this is valid only because the test waits
    // in settle before done goes out of scope.
    m_intake->AddFiles({path}, QStringLiteral(".mp4"), [&] { done = true; });
    // The probe runs beside the caller: nothing is in yet.
    QVERIFY(m_intake->Busy());
    // Right after AddFiles no row exists yet, so the task is added only when its probe's result
    // comes back.
    QCOMPARE(m_tasks->Count(), 0);
    QVERIFY(settle());
    QVERIFY(done);

    const TTask &task = m_tasks->At(0);
    QCOMPARE(task.inputFile, path);
    // Each value traces back to Report: the duration "00:00:05.00" also fills the file end time,
    // the clip duration and the clip end time. The frame size keeps the space that precedes it in
    // the report.
    QCOMPARE(task.duration, QStringLiteral("00:00:05.00"));
    QCOMPARE(task.frameSize, QStringLiteral(" 320x240"));
    QCOMPARE(StatusText(task.status), QStringLiteral("OK"));
    QCOMPARE(task.newFileName, newFileName);
    QCOMPARE(task.outputExt, QStringLiteral(".mp4"));
    QCOMPARE(task.fileStartTime, QStringLiteral("00:00:00.0"));
    QCOMPARE(task.fileEndTime, QStringLiteral("00:00:05.00"));
    QCOMPARE(task.clipDuration, QStringLiteral("00:00:05.00"));
    QCOMPARE(task.clipStartTime, QStringLiteral("00:00:00.0"));
    QCOMPARE(task.clipEndTime, QStringLiteral("00:00:05.00"));
    // Exactly one probe, whose arguments are "-i" followed by the path exactly as given.
    QCOMPARE(m_fake->runs(), QList<QStringList>({{"-i", path}}));
}

// A path already taken, or still being probed, is skipped without a second probe. Paths are
// compared case-sensitively, so a different spelling counts as a new input.
void TestIntake::duplicatesAreCaseSensitive()
{
    const QString a = media(QStringLiteral("a.avi"));
    // Twice in one request, and again while the first is still being probed.
    m_intake->AddFiles({a, a}, QString());
    m_intake->AddFiles({a}, QString());
    QVERIFY(settle());
    m_intake->AddFiles({a}, QString());
    QVERIFY(settle());
    QCOMPARE(inputs(), QStringList({a}));
    QCOMPARE(m_fake->runs().size(), 1); // a duplicate is not probed
    // "A.AVI" is never created, yet it becomes a second task because its spelling differs from
    // "a.avi". This holds even on a file system that would treat the two as the same file.
    m_intake->AddFiles({media(QStringLiteral("A.AVI"))}, QString());
    QVERIFY(settle());
    QCOMPARE(inputs(), QStringList({a, media(QStringLiteral("A.AVI"))}));
}

void TestIntake::oneFileOneTask_data()
{
    // Paths relative to the media folder, which is the working folder meanwhile; a leading "@"
    // makes a path absolute.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Each row names one file in two different ways; the links used by the last two rows are
    // created by the test function itself.
    QTest::newRow("relative, then absolute") << "a.avi"
                                             << "@a.avi";
    QTest::newRow("absolute, then relative") << "@a.avi"
                                             << "a.avi";
    QTest::newRow("dot") << "@a.avi"
                         << "./a.avi";
    QTest::newRow("dot dot") << "@a.avi"
                             << "@folder/sub/../../a.avi";
    QTest::newRow("doubled separator") << "@a.avi"
                                       << "@/a.avi";
    QTest::newRow("link to the file") << "@a.avi"
                                      << "@link.avi";
    QTest::newRow("file in a linked folder") << "@folder/x.avi"
                                             << "@linked/x.avi";
}

void TestIntake::oneFileOneTask()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Creates a link to a.avi and a link to the whole "folder", so two rows can reach the same
    // file through a link.
    QVERIFY(QFile::link(m_media->filePath(QStringLiteral("a.avi")),
                        m_media->filePath(QStringLiteral("link.avi"))));
    QVERIFY(QFile::link(m_media->filePath(QStringLiteral("folder")),
                        m_media->filePath(QStringLiteral("linked"))));
    const QString before = QDir::currentPath();
    // Relative spellings resolve against the media folder only while it is the working folder.
    QVERIFY(QDir::setCurrent(m_media->path()));
    // Turns "@a.avi" into media path + "/a.avi", so "@/a.avi" gives a doubled separator; paths
    // without "@" are passed through unchanged.
    const auto spelled = [this](const QString &path) {
        return path.startsWith(QLatin1Char('@')) ? m_media->path() + QLatin1Char('/') + path.mid(1)
                                                 : path;
    };
    m_intake->AddFiles({spelled(first)}, QString());
    m_intake->AddFiles({spelled(second)}, QString());
    QVERIFY(settle());
    // The working folder is restored before the comparison, since a failing QCOMPARE returns from
    // the test at once.
    QDir::setCurrent(before);
    // The first spelling stays, as it was given.
    QCOMPARE(inputs(), QStringList({spelled(first)}));
}

// The rows show the rule: only the text after the last dot of the file name counts, compared with
// the list without regard to case. A trailing dot leaves no extension, a dot in a folder name does
// not count, and a name that is only ".avi" is accepted.
void TestIntake::hasInputExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    // The separator is the platform's own, so the folder row tests a real folder boundary.
    const QString sep = QDir::separator();
    QTest::newRow("lower") << "a.avi" << true;
    QTest::newRow("upper") << "A.MPEG" << true;
    QTest::newRow("last dot counts") << "a.avi.txt" << false;
    QTest::newRow("a type of today before another extension") << "a.mkv.txt" << false;
    QTest::newRow("a longer extension") << "a.tsx" << false;
    QTest::newRow("a shorter extension") << "a.web" << false;
    QTest::newRow("dot in the folder only") << "v.avi" + sep + "clip" << false;
    QTest::newRow("no dot") << "avi" << false;
    QTest::newRow("ends in a dot") << "a.avi." << false;
    QTest::newRow("hidden file") << sep + ".avi" << true;
    QTest::newRow("not listed") << "a.srt" << false;
    // The video containers, animated pictures and sound files of today, in lower case and in
    // capitals.
    for (const char *extension :
         {".mkv", ".webm", ".m4v", ".ts", ".m2ts", ".mts", ".flv", ".3gp", ".ogv", ".dv", ".gif",
          ".mp3", ".m4a", ".aac", ".wav", ".flac", ".ogg", ".opus", ".wma"}) {
        // Each extension gives two rows, such as "clip.mkv" and "CLIP.MKV".
        const QString name = QStringLiteral("clip") + QLatin1String(extension);
        QTest::newRow(qPrintable(name)) << name << true;
        QTest::newRow(qPrintable(name.toUpper())) << name.toUpper() << true;
    }
}

void TestIntake::hasInputExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    // HasInputExtension only looks at the path's text; no file is created for any of these rows.
    QCOMPARE(HasInputExtension(path, DefaultInputExtensions()), accepted);
}

// Expected order a.wmv, b.mpg, c.MKV, d.webm, e.mp3, f.Flac, x.avi, Y.MPG shows that sorting
// ignores case. Left out are z.txt, .hidden.avi, the sub folder, g.mkv.txt, h.tsx and the
// x.unfinished-k3j9q2.avi name.
void TestIntake::folderFiltersAndSorts()
{
    // Only files lying directly in the folder, not hidden, of the accepted types in any case,
    // by name without regard to case; a conversion left unfinished by a crash is no input.
    QCOMPARE(FolderInputs(media(QStringLiteral("folder")), DefaultInputExtensions()),
             folderFiles());
    // A folder that does not exist gives an empty list rather than an error.
    QVERIFY(FolderInputs(media(QStringLiteral("missing")), DefaultInputExtensions()).isEmpty());
    m_intake->AddFolder(media(QStringLiteral("folder")), QString());
    QVERIFY(settle());
    // Adding the folder through the intake gives the same files in the same order as the direct
    // listing.
    QCOMPARE(inputs(), folderFiles());
}

void TestIntake::folderKeepsNamesLikeOurTemporaries()
{
    // Only what a run really names its temporary files stays out; a user's own names that
    // merely look alike are inputs.
    for (const char *name :
         {"drafts/Holiday.unfinished-draft.avi", "drafts/Holiday.unfinished-second.avi",
          "drafts/Holiday.unfinished-202401.avi", "drafts/clip.unfinished-k3j9q2.avi",
          "drafts/clip.unfinished-k3j9q2-2.avi"})
        touch(QString::fromLatin1(name));
    const QString sep = QDir::separator();
    // The expected list keeps the three Holiday names, sorted, and leaves out both clip names, one
    // of which carries an extra "-2" suffix.
    QCOMPARE(
            FolderInputs(media(QStringLiteral("drafts")), DefaultInputExtensions()),
            QStringList({media(QStringLiteral("drafts")) + sep + "Holiday.unfinished-202401.avi",
                         media(QStringLiteral("drafts")) + sep + "Holiday.unfinished-draft.avi",
                         media(QStringLiteral("drafts")) + sep + "Holiday.unfinished-second.avi"}));
}

void TestIntake::droppedNames()
{
    // A dropped path is taken whole, however long.
    QString deep = QStringLiteral("deep");
    // Three levels of 100-character folder names push the path past 300 characters.
    for (int i = 0; i < 3; ++i)
        deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    touch(deep + QStringLiteral("/clip.avi"));
    const QString longPath = media(deep + QStringLiteral("/clip.avi"));
    QVERIFY(longPath.size() > 300);
    const QString folder = media(QStringLiteral("folder")) + QDir::separator();

    // The drop mixes a folder, accepted and rejected types, a hidden file, a missing file and the
    // long path.
    m_intake->AddDropped({media(QStringLiteral("folder")), media(QStringLiteral("a.avi")),
                          media(QStringLiteral("notes.txt")), folder + ".hidden.avi",
                          media(QStringLiteral("ghost.avi")), longPath,
                          media(QStringLiteral("a.mkv.txt")), media(QStringLiteral("c.M2TS")),
                          media(QStringLiteral("song.wma"))},
                         QString());
    QVERIFY(settle());
    // A hidden file dropped itself is added; a dropped file is not checked for existence.
    QCOMPARE(inputs(),
             folderFiles()
                     + QStringList({media(QStringLiteral("a.avi")), folder + ".hidden.avi",
                                    media(QStringLiteral("ghost.avi")), longPath,
                                    media(QStringLiteral("c.M2TS")),
                                    media(QStringLiteral("song.wma"))}));
}

void TestIntake::subfoldersWhenSet_data()
{
    QTest::addColumn<bool>("include");
    QTest::newRow("folder's own files") << false;
    QTest::newRow("with subfolders") << true;
}

// Each folder's files before its subfolders', the subfolders by name without regard to case;
// hidden folders stay out, and a link back up the tree is not followed round. Every way a
// folder comes in follows the setting, and each task knows the subfolder it came from.
void TestIntake::subfoldersWhenSet()
{
    QFETCH(bool, include);
    touch(QStringLiteral("folder/sub/deep/v.avi"));
    touch(QStringLiteral("folder/Another/u.mpg"));
    touch(QStringLiteral("folder/.cache/k.avi"));
    touch(QStringLiteral("folder/sub/deep/notes.txt"));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(m_media->filePath(QStringLiteral("folder")),
                        m_media->filePath(QStringLiteral("folder/sub/up"))));
#endif
    const QString sep = QDir::separator();
    QStringList expected = folderFiles();
    // Starts with one empty subfolder per top-level file, since files lying directly in the folder
    // belong to no subfolder.
    QStringList subfolders(expected.size(), QString());
    if (include) {
        // "Another" sorts before "sub" without regard to case. sub's own w.avi comes before
        // sub/deep's v.avi. The hidden .cache and the text file never appear.
        expected << media(QStringLiteral("folder/Another/u.mpg"))
                 << media(QStringLiteral("folder/sub/w.avi"))
                 << media(QStringLiteral("folder/sub/deep/v.avi"));
        subfolders << "Another"
                   << "sub"
                   << "sub" + sep + "deep";
    }

    QStringList found;
    QStringList foundSubfolders;
    // The direct listing comes first, so a difference shows up in the free function before the
    // intake's own paths are checked.
    for (const TFolderInput &input :
         FolderTreeInputs(media(QStringLiteral("folder")), DefaultInputExtensions(), include)) {
        found << input.path;
        foundSubfolders << input.subfolder;
    }
    QCOMPARE(found, expected);
    QCOMPARE(foundSubfolders, subfolders);

    TTaskIntake::Settings settings = m_intake->CurrentSettings();
    settings.includeSubfolders = include;
    m_intake->SetSettings(settings);
    // QVERIFY and QCOMPARE inside the lambda return only from the lambda. Clearing the list
    // afterwards lets the next way of adding the folder start empty instead of having every file
    // skipped as a duplicate.
    const auto check = [&] {
        QVERIFY(settle());
        QCOMPARE(inputs(), expected);
        for (int row = 0; row < m_tasks->Count(); ++row)
            QCOMPARE(m_tasks->At(row).subfolder, subfolders.at(row));
        m_tasks->Clear();
    };
    m_intake->AddFolder(media(QStringLiteral("folder")), QString());
    check();
    m_intake->AddDropped({media(QStringLiteral("folder"))}, QString());
    check();
    m_intake->AddPaths({media(QStringLiteral("folder"))}, QString());
    check();
    // A file given by itself lies in no subfolder, wherever it is.
    m_intake->AddFiles({media(QStringLiteral("folder/sub/w.avi"))}, QString());
    QVERIFY(settle());
    QCOMPARE(m_tasks->At(0).subfolder, QString());
}

void TestIntake::commandLine_data()
{
    // "%m" stands for the media folder.
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QByteArray>("listFile"); // written to %m/list.TMP when not null
    QTest::addColumn<QStringList>("expected");
    // Every other path given, with why it is no task.
    QTest::addColumn<QStringList>("refused");
    const QString sep = QDir::separator();
    const QString type = QStringLiteral(": It is not of a type the program converts.");
    const QString missing = QStringLiteral(": The file does not exist.");
    QStringList folderFiles;
    for (const char *name : FolderFiles)
        folderFiles << "%m" + sep + "folder" + sep + QLatin1String(name);
    QTest::newRow("none") << QStringList() << QByteArray() << QStringList() << QStringList();
    // a.avi is given twice but yields one task, and the folder expands where it stands.
    // missing.avi and the two text files are refused, in the order given, each with its reason.
    QTest::newRow("files and folders")
            << QStringList({"%m" + sep + "a.avi", "%m" + sep + "notes.txt",
                            "%m" + sep + "missing.avi", "%m" + sep + "folder", "%m" + sep + "a.avi",
                            "%m" + sep + "a.mkv.txt", "%m" + sep + "c.M2TS",
                            "%m" + sep + "song.wma"})
            << QByteArray()
            << QStringList({"%m" + sep + "a.avi"}) + folderFiles
                    + QStringList({"%m" + sep + "c.M2TS", "%m" + sep + "song.wma"})
            << QStringList({"%m" + sep + "notes.txt" + type, "%m" + sep + "missing.avi" + missing,
                            "%m" + sep + "a.mkv.txt" + type});
    // The first parameter, a list file, has its lines put in its place; CRLF endings and blank
    // lines are skipped. b.mpg, named both in the list and afterwards, becomes one task.
    QTest::newRow("list file") << QStringList({"%m" + sep + "list.TMP", "%m" + sep + "b.mpg"})
                               << QString("%m" + sep + "a.avi\r\n\r\n%m" + sep + "folder\n\n%m"
                                          + sep + "b.mpg")
                                          .toUtf8()
                               << QStringList({"%m" + sep + "a.avi"}) + folderFiles
                    + QStringList({"%m" + sep + "b.mpg"})
                               << QStringList();
    // A lower-case ".tmp" also counts as a list, and a missing file named inside it is refused
    // like one given directly.
    QTest::newRow("list file naming a missing file")
            << QStringList({"%m" + sep + "list.tmp"})
            << QString("%m" + sep + "gone.mkv\n%m" + sep + "b.mpg\n").toUtf8()
            << QStringList({"%m" + sep + "b.mpg"})
            << QStringList({"%m" + sep + "gone.mkv" + missing});
    // Only the first parameter is read as a list; later on, a .TMP file is an ordinary path of the
    // wrong type.
    QTest::newRow("list file not first")
            << QStringList({"%m" + sep + "b.mpg", "%m" + sep + "list.TMP"})
            << QByteArray("whatever\n") << QStringList({"%m" + sep + "b.mpg"})
            << QStringList({"%m" + sep + "list.TMP" + type});
}

void TestIntake::commandLine()
{
    QFETCH(QStringList, parameters);
    QFETCH(QByteArray, listFile);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, refused);
    const QString root = media();
    if (!listFile.isNull()) {
        // Each row that supplies list contents names exactly one .tmp parameter, which is the file
        // to write. "%m" inside the contents is replaced too, so the list holds real paths.
        const QString name = parameters.filter(QStringLiteral(".tmp"), Qt::CaseInsensitive).first();
        QFile list(m_media->filePath(QFileInfo(name).fileName()));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QString::fromUtf8(listFile).replace(QStringLiteral("%m"), root).toUtf8());
    }
    parameters.replaceInStrings(QStringLiteral("%m"), root);
    expected.replaceInStrings(QStringLiteral("%m"), root);
    refused.replaceInStrings(QStringLiteral("%m"), root);

    QStringList paths;
    QString error;
    // CommandLinePaths only expands a list file; the refusals are reported later by AddPaths
    // through inputRefused.
    QVERIFY(CommandLinePaths(parameters, paths, error));
    QStringList told;
    connect(m_intake.get(), &TTaskIntake::inputRefused, this,
            [&told](const QString &path, const QString &reason) {
                told << path + QStringLiteral(": ") + reason;
            });
    m_intake->AddPaths(paths, QString());
    QVERIFY(settle());
    QCOMPARE(inputs(), expected);
    QCOMPARE(told, refused);
    // One probe per accepted task, so refused and duplicate paths never reach the encoder.
    QCOMPARE(m_fake->runs().size(), expected.size());
}

void TestIntake::unreadableListFile()
{
    QStringList paths;
    QString error;
    // A list file that cannot be opened fails the whole expansion and leaves paths empty, although
    // a.avi after it exists.
    QVERIFY(!CommandLinePaths(
            {media(QStringLiteral("missing.tmp")), media(QStringLiteral("a.avi"))}, paths, error));
    QVERIFY(paths.isEmpty());
    // Only the start of the message is fixed; QVERIFY2 prints the whole message if the check
    // fails.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ")
                                      .arg(media(QStringLiteral("missing.tmp")))),
             qPrintable(error));
}

// A name in bytes that are no UTF-8 text is read with replacement characters, and no file can be
// opened under what is read. Found in a folder or given itself, it is named with why, not dropped
// without a word nor probed as a file that is not there.
void TestIntake::namesThatAreNoText()
{
    QVERIFY(QDir().mkpath(m_media->filePath(QStringLiteral("odd"))));
    touch(QStringLiteral("odd/good.avi"));
    // "café.avi" as an older system wrote it, in Latin-1.
    const QByteArray raw
            = QFile::encodeName(m_media->filePath(QStringLiteral("odd"))) + "/caf\xe9.avi";
    // The POSIX open uses the raw bytes directly, bypassing Qt's name conversion, so the file
    // really has a name that is not UTF-8.
    const int made = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(made >= 0);
    ::close(made);
    // Nor can the temporary folder remove it by the name it reads.
    const auto remove = qScopeGuard([&raw] { ::unlink(raw.constData()); });
    const QString read = QFile::decodeName(raw);
    QStringList told;
    connect(m_intake.get(), &TTaskIntake::inputRefused, this,
            [&told](const QString &path, const QString &reason) {
                told << path + QStringLiteral(": ") + reason;
            });
    // The same file arrives twice: once through its folder and once given directly under the name
    // Qt read.
    m_intake->AddPaths({media(QStringLiteral("odd")), read}, QString());
    QVERIFY(settle());
    // Where the read name maps back to the same bytes, the file is an ordinary input. It is listed
    // before good.avi by name, and the direct copy is skipped as a duplicate.
    if (QFileInfo::exists(read)) {
        // A system whose names come back exactly takes the file as any other.
        QCOMPARE(inputs(), QStringList({read, media(QStringLiteral("odd/good.avi"))}));
        QVERIFY(told.isEmpty());
        return;
    }
    QCOMPARE(inputs(), QStringList({media(QStringLiteral("odd/good.avi"))}));
    const QString why = QStringLiteral(": Its name is not valid UTF-8 text, so it cannot be "
                                       "opened; rename it to convert it.");
    // Two refusals in order: the folder's entry in native separators, then the direct path exactly
    // as it was given.
    QCOMPARE(told, QStringList({QDir::toNativeSeparators(read) + why, read + why}));
    // Only good.avi reached the fake encoder.
    QCOMPARE(m_fake->runs().size(), 1);
}

void TestIntake::inputProblem_data()
{
    QTest::addColumn<QString>("name"); // in the media folder
    QTest::addColumn<QString>("problem");
    // An empty problem text means the path is usable; a.avi exists from init but has no bytes.
    QTest::newRow("missing") << "gone.avi"
                             << "The file does not exist.";
    QTest::newRow("empty") << "a.avi"
                           << "The file is empty.";
    QTest::newRow("a folder") << "folder"
                              << "It is a folder, not a file.";
    QTest::newRow("a file with content") << "full.avi"
                                         << "";
}

void TestIntake::inputProblem()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    // full.avi is written for every row, so the last row has a file of four bytes to pass the
    // check.
    QFile full(m_media->filePath(QStringLiteral("full.avi")));
    QVERIFY(full.open(QIODevice::WriteOnly));
    full.write("RIFF");
    full.close();
    QCOMPARE(InputProblem(media(name)), problem);
}

// The first files take longest, so the later probes end first; the tasks still come in the
// order of the folder, and no more probes run at once than allowed.
void TestIntake::orderKeptWithParallelProbes()
{
    // The script's per-input lines delay the first two files so their probes end after later ones;
    // the remaining lines print Report.
    m_fake->setScript(QStringLiteral("ifinput a.wmv sleep 900\nifinput b.mpg sleep 600\n")
                      + Report);
    TTaskIntake::Settings settings = m_intake->CurrentSettings();
    settings.parallel = 3;
    m_intake->SetSettings(settings);
    QList<int> added;
    // Rows 0 to 7 in increasing order show that tasks are added in folder order, not in the order
    // their probes finish.
    connect(m_intake.get(), &TTaskIntake::taskAdded, this, [&](int row) { added << row; });
    int most = 0;
    QTimer watch;
    // Samples the number of running child processes every 20 ms. A peak of at least 2 shows probes
    // overlapped, and at most 3 shows the limit held.
    connect(&watch, &QTimer::timeout, this, [&] { most = std::max(most, RunningChildren()); });
    watch.start(20);
    m_intake->AddFolder(media(QStringLiteral("folder")), QString());
    QVERIFY(settle());
    QCOMPARE(inputs(), folderFiles());
    QCOMPARE(added, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QVERIFY2(most >= 2 && most <= 3, qPrintable(QString::number(most)));
}

// A request made while a folder comes in is served before the folder's files that have not
// begun, as a drop served between two files of a folder was.
void TestIntake::laterRequestGoesAheadOfWaitingFiles()
{
    // Every probe is delayed and only one runs at a time, leaving a window after the first row in
    // which the second file is still being probed.
    m_fake->setScript(QStringLiteral("sleep 200\n") + Report);
    TTaskIntake::Settings settings = m_intake->CurrentSettings();
    settings.parallel = 1;
    m_intake->SetSettings(settings);
    int requestsDone = 0;
    m_intake->AddFolder(media(QStringLiteral("folder")), QString(), [&] { ++requestsDone; });
    QVERIFY(QTest::qWaitFor([this] { return m_tasks->Count() == 1; }, 10000));
    // The second request's callback is counted with the folder's, so requestsDone reaches 2 only
    // when both requests are complete.
    m_intake->AddFiles({media(QStringLiteral("a.avi"))}, QString(), [&] { ++requestsDone; });
    QVERIFY(settle());
    QCOMPARE(requestsDone, 2);
    const QStringList folder = folderFiles();
    // The first file was in, the second being probed: the new file comes after that one.
    QCOMPARE(inputs(),
             folder.mid(0, 2) + QStringList({media(QStringLiteral("a.avi"))}) + folder.mid(2));
}

void TestIntake::cancelLeavesNoProcess()
{
    // The probe of b.mpg never ends, so the intake stays busy until Cancel.
    m_fake->setScript(QStringLiteral("ifinput b.mpg hang\n") + Report);
    QSignalSpy busy(m_intake.get(), &TTaskIntake::busyChanged);
    bool done = false;
    m_intake->AddFolder(media(QStringLiteral("folder")), QString(), [&] { done = true; });
    // The first file is in; the second hangs.
    QVERIFY(QTest::qWaitFor([this] { return m_tasks->Count() == 1 && RunningChildren() > 0; },
                            10000));
    QElapsedTimer timer;
    timer.start();
    // Cancel completes on the spot: within five seconds it leaves no child process and the intake
    // is no longer busy.
    m_intake->Cancel();
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(RunningChildren(), 0);
    QVERIFY(!m_intake->Busy());
    // busyChanged fires exactly twice, going busy at AddFolder and idle at Cancel.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.last().at(0).toBool(), false);
    // The pause gives any late result a chance to arrive; none does, so no row is added and the
    // completion callback never runs.
    QTest::qWait(100);
    QCOMPARE(m_tasks->Count(), 1);
    QVERIFY(!done);
}

void TestIntake::missingEncoderStillAddsEveryFile()
{
    TTaskIntake::Settings settings = m_intake->CurrentSettings();
    // Points the intake at a program that does not exist inside the media folder.
    settings.encoderPath = media(QStringLiteral("no-encoder"));
    m_intake->SetSettings(settings);
    m_intake->AddFolder(media(QStringLiteral("folder")), QStringLiteral(".mp4"));
    QVERIFY(settle());
    // Every file still becomes a task, with an empty duration and an OK status.
    QCOMPARE(inputs(), folderFiles());
    QCOMPARE(m_tasks->At(0).duration, QString());
    QCOMPARE(m_tasks->At(0).status, TaskStatus::Ok);
}

void TestIntake::realEncoder()
{
    // Skipped when the system has no encoder; otherwise real clips are made and probed.
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    QStringList clips;
    for (const QString &name : {QStringLiteral("one.mp4"), QStringLiteral("two.mkv")}) {
        const QString path = media(name);
        QString error;
        // Each clip is two seconds of the lavfi test source at 160x120 and 10 frames per second,
        // one in an MP4 container and one in MKV.
        QVERIFY2(makeMedia(path, {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10"},
                           &error),
                 qPrintable(error));
        clips << path;
    }
    TTaskIntake::Settings settings = m_intake->CurrentSettings();
    settings.encoderPath = ffmpeg;
    m_intake->SetSettings(settings);
    m_intake->AddFiles(clips, QString());
    QVERIFY(settle());
    QCOMPARE(inputs(), clips);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(m_tasks->At(row).duration, QStringLiteral("00:00:02.00"));
        // A real encoder's frame-size field may carry more after the size, so only its start is
        // checked, including the leading space seen in newTask.
        QVERIFY2(m_tasks->At(row).frameSize.startsWith(QStringLiteral(" 160x120")),
                 qPrintable(m_tasks->At(row).frameSize));
    }
}

// The moc output included after this line is needed because the Q_OBJECT test class is declared in
// this .cpp file.
VANTREL_CORE_TEST_MAIN(TestIntake)
#include "tst_intake.moc"
