/*
 * Checks how OutputPathFor picks a task's output path. The table rows give it a fake file system:
 * paths already on disk, and paths this run already wrote. A second test lets it look at real
 * files, at another spelling of a folder and at a symbolic link. In every row the name is the
 * task's NewFileName with the profile's extension. A clash gets a suffix of the task index plus
 * one, then a further counter when that name is taken too.
 */
#include "coretestmain.h"

#include "conversion/outputname.h"
#include "tasks/task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Paths are written with "/" in the table and use the platform's separator here.
QString native(const QString &path)
{
    // Converted once here, so the table paths, the existing list and the expected result are
    // compared in the same form on every platform.
    return QDir::toNativeSeparators(path);
}

} // namespace

class TestOutputName : public QObject
{
    Q_OBJECT
private slots:
    void outputPath_data();
    void outputPath();
    void realFilesAreConsulted();
};

void TestOutputName::outputPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("outputExt");
    // True asks for a new name when the file exists; false allows overwriting it.
    QTest::addColumn<bool>("rename");
    // Entries prefixed "run:" count as written by this run, the rest as already on disk.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // The third task of the list, NewFileName "clip", profile extension ".mp4".
    const QString in = QStringLiteral("/v/clip.avi");
    QTest::newRow("free name") << "/o/" << in << ".avi" << true << QStringList() << "/o/clip.mp4";
    QTest::newRow("folder gets its separator")
            << "/o" << in << ".avi" << false << QStringList() << "/o/clip.mp4";
    QTest::newRow("overwrite keeps an existing name")
            << "/o/" << in << ".avi" << false << QStringList {"/o/clip.mp4"} << "/o/clip.mp4";
    // The task's extension is that of an earlier profile: the encoder would be asked for the
    // wrong format under it.
    QTest::newRow("rename takes the place and the profile's extension")
            << "/o/" << in << ".avi" << true << QStringList {"/o/clip.mp4"} << "/o/clip_3.mp4";
    // With the indexed name taken too, a second counter is added after it, starting at 2.
    QTest::newRow("rename with the indexed name taken")
            << "/o/" << in << ".avi" << true << QStringList {"/o/clip.mp4", "/o/clip_3.mp4"}
            << "/o/clip_3_2.mp4";
    QTest::newRow("rename counts on")
            << "/o/" << in << ".avi" << true
            << QStringList {"/o/clip.mp4", "/o/clip_3.mp4", "/o/clip_3_2.mp4"} << "/o/clip_3_3.mp4";
    // The input is never overwritten, even in overwrite mode, so the indexed name is used.
    QTest::newRow("output equal to the input, overwrite chosen")
            << "/v/"
            << "/v/clip.mp4"
            << ".mp4" << false << QStringList {"/v/clip.mp4"} << "/v/clip_3.mp4";
    // In overwrite mode an indexed name already on disk is overwritten rather than counted
    // further.
    QTest::newRow("overwrite replaces an existing indexed name")
            << "/v/"
            << "/v/clip.mp4"
            << ".mp4" << false << QStringList {"/v/clip.mp4", "/v/clip_3.mp4"} << "/v/clip_3.mp4";
    QTest::newRow("output equal to the input, rename chosen")
            << "/v/"
            << "/v/clip.mp4"
            << ".mp4" << true << QStringList {"/v/clip.mp4"} << "/v/clip_3.mp4";
    // The input differs from the output only by letter case, so it is not taken as the same file
    // and the name is overwritten.
    QTest::newRow("input compared with letter case")
            << "/v/"
            << "/v/Clip.mp4"
            << ".mp4" << false << QStringList {"/v/Clip.mp4"} << "/v/clip.mp4";
    QTest::newRow("empty task extension takes the profile's")
            << "/o/" << in << "" << true << QStringList {"/o/clip.mp4"} << "/o/clip_3.mp4";
    // Names this run wrote ("run:" in the table) are taken in both modes.
    QTest::newRow("written by the run, overwrite chosen")
            << "/o/" << in << ".mp4" << false << QStringList {"run:/o/clip.mp4"} << "/o/clip_3.mp4";
    QTest::newRow("written by the run, rename chosen")
            << "/o/" << in << ".mp4" << true << QStringList {"run:/o/clip.mp4"} << "/o/clip_3.mp4";
    QTest::newRow("indexed name written by the run too")
            << "/o/" << in << ".mp4" << false
            << QStringList {"run:/o/clip.mp4", "run:/o/clip_3.mp4"} << "/o/clip_3_2.mp4";
}

void TestOutputName::outputPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, input);
    QFETCH(QString, outputExt);
    QFETCH(bool, rename);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    TTask task;
    task.inputFile = native(input);
    task.newFileName = QStringLiteral("clip");
    task.outputExt = outputExt;
    QStringList nativeExisting;
    QStringList writtenByRun;
    for (const QString &path : existing) {
        // The "run:" prefix is four characters, which mid(4) cuts off.
        if (path.startsWith(QLatin1String("run:")))
            writtenByRun << native(path.mid(4));
        else
            nativeExisting << native(path);
    }
    // These two lambdas stand in for the disk and for the run's record of written names, so no
    // file is touched.
    const auto exists = [&](const QString &path) { return nativeExisting.contains(path); };
    const auto takenByRun = [&](const QString &path) { return writtenByRun.contains(path); };

    // Index 2 is the task's place in the list; the suffix is one more, "_3".
    QCOMPARE(OutputPathFor(native(folder), task, QStringLiteral(".mp4"), 2, rename, exists,
                           takenByRun),
             native(expected));
}

void TestOutputName::realFilesAreConsulted()
{
    QTemporaryDir dir;
    const QString folder = native(dir.path());
    for (const char *name : {"clip.mp4", "clip_1.mp4"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TTask task;
    task.inputFile = native(QStringLiteral("/v/clip.avi"));
    task.newFileName = QStringLiteral("clip");
    task.outputExt = QStringLiteral(".mp4");
    const QString sep = QDir::separator();
    // Without the lambdas the real folder is checked. Both clip.mp4 and clip_1.mp4 exist, so index
    // 0 gives "_1", which is taken, and then "_1_2".
    QCOMPARE(OutputPathFor(folder, task, QStringLiteral(".mp4"), 0, true),
             folder + sep + QStringLiteral("clip_1_2.mp4"));
    QCOMPARE(OutputPathFor(folder, task, QStringLiteral(".mp4"), 0, false),
             folder + sep + QStringLiteral("clip.mp4"));

    // The input reached through another spelling of its folder is never the output.
    task.inputFile = folder + sep + QStringLiteral("clip.mp4");
    // Goes up to the parent and back down by the folder's own name. This reaches the same folder
    // under another spelling, so the input clip.mp4 must still be recognised and "_1" chosen.
    const QString sameFolder = folder + sep + QStringLiteral("..") + sep + QDir(folder).dirName();
    QCOMPARE(OutputPathFor(sameFolder, task, QStringLiteral(".mp4"), 0, false),
             sameFolder + sep + QStringLiteral("clip_1.mp4"));
    // link.mp4 points at the input, so in overwrite mode with index 1 the output becomes
    // link_2.mp4 rather than writing through the link.
    QVERIFY(QFile::link(folder + sep + QStringLiteral("clip.mp4"),
                        folder + sep + QStringLiteral("link.mp4")));
    task.newFileName = QStringLiteral("link");
    QCOMPARE(OutputPathFor(folder, task, QStringLiteral(".mp4"), 1, false),
             folder + sep + QStringLiteral("link_2.mp4"));
}

VANTREL_CORE_TEST_MAIN(TestOutputName)
#include "tst_outputname.moc"
