#include "coretestmain.h"

#include "tasks/outputsettings.h"
#include "tasks/task.h"

#include <QDir>

// What a commit of the output grid stores in a task, and what it refuses and why: the start and
// end tests, the name's parts, and that a cell left alone changes nothing.
class TestOutputCommit : public QObject
{
    Q_OBJECT
private slots:
    void commitRules_data();
    void commitRules();
};

void TestOutputCommit::commitRules_data()
{
    // The stored times: file start, file end, clip length, clip start, clip end.
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // NewFileName, OutputExt, clip length, clip start, clip end as stored afterwards.
    QTest::addColumn<QStringList>("stored");
    // Why the name, the start and the end were refused, those that were.
    QTest::addColumn<QStringList>("why");

    // The task is "a" with the extension ".avi"; the grid shows it as "a.mp4", the extension
    // of the profile in force. A cell that still shows the task's value is left alone.
    const QStringList narrowed = {"00:00:00.0", "00:10:00", "00:08:00", "00:01:00", "00:09:00"};
    const QStringList unprobed = {"00:00:00.0", "", "", "00:00:00.0", ""};
    const QStringList kept = {"a", ".avi", "00:08:00", "00:01:00", "00:09:00"};
    const QString notATime = QStringLiteral("Type a time such as 00:01:05.5.");
    const QString sep = QDir::separator();

    QTest::newRow("clip within the file")
            << narrowed << "holiday.mp4"
            << "0:2:0"
            << "0:5:30.25"
            << QStringList {"holiday", ".mp4", "00:03:30.2", "00:02:00", "00:05:30.2"}
            << QStringList();
    // The end is another spelling of the stored one: untouched.
    QTest::newRow("time code reformatted")
            << narrowed << "a.mp4"
            << "0:1:5.5"
            << "0:9:0" << QStringList {"a", ".avi", "00:07:54.5", "00:01:05.5", "00:09:00"}
            << QStringList();
    QTest::newRow("letters for the start")
            << narrowed << "a.mp4"
            << "abc"
            << "0:5:0" << QStringList {"a", ".avi", "00:04:00", "00:01:00", "00:05:00"}
            << QStringList {notATime};
    QTest::newRow("letters for the end")
            << narrowed << "a.mp4"
            << "0:2:0"
            << "end" << QStringList {"a", ".avi", "00:07:00", "00:02:00", "00:09:00"}
            << QStringList {notATime};
    QTest::newRow("negative start")
            << narrowed << "a.mp4"
            << "0:0:-5"
            << "0:5:0" << QStringList {"a", ".avi", "00:04:00", "00:01:00", "00:05:00"}
            << QStringList {"The start cannot lie before 00:00:00."};
    QTest::newRow("start equal to the end")
            << narrowed << "a.mp4"
            << "0:5:0"
            << "0:5:0" << QStringList {"a", ".avi", "00:04:00", "00:01:00", "00:05:00"}
            << QStringList {"The start must come before the end, 00:05:00."};
    // The start falls back first; the end is then before that start and falls back too.
    QTest::newRow("start after an end before the stored start")
            << narrowed << "a.mp4"
            << "0:0:40"
            << "0:0:30" << kept
            << QStringList {"The start must come before the end, 00:00:30.",
                            "The end must come after the start, 00:01:00."};
    QTest::newRow("start at the probed end")
            << narrowed << "a.mp4"
            << "0:10:0"
            << "0:12:0" << QStringList {"a", ".avi", "00:11:00", "00:01:00", "00:12:00"}
            << QStringList {"The start must come before the end of the file, 00:10:00."};
    QTest::newRow("end 0") << narrowed << "a.mp4"
                           << "0:0:0"
                           << "00:00:00" << kept
                           << QStringList {"The start must come before the end, 00:00:00.",
                                           "The end must come after the start, 00:01:00."};
    QTest::newRow("end at the probed start")
            << QStringList {"00:02:00", "00:10:00", "00:08:00", "00:01:00", "00:09:00"} << "a.mp4"
            << "0:0:10"
            << "0:2:0" << QStringList {"a", ".avi", "00:08:50", "00:00:10", "00:09:00"}
            << QStringList {"The end must come after the start of the file, 00:02:00."};
    QTest::newRow("end beyond the probed end")
            << narrowed << "a.mp4"
            << "0:1:0"
            << "0:15:0" << QStringList {"a", ".avi", "00:14:00", "00:01:00", "00:15:00"}
            << QStringList();
    // Stored, this end would be "27777777777:46:39", which no longer reads as a time code.
    QTest::newRow("end that would not read back")
            << narrowed << "a.mp4"
            << "0:2:0"
            << "0:0:99999999999999" << QStringList {"a", ".avi", "00:07:00", "00:02:00", "00:09:00"}
            << QStringList {"That time is too large."};
    QTest::newRow("end a tenth after the start")
            << narrowed << "a.mp4"
            << "0:2:0"
            << "0:2:0.1" << QStringList {"a", ".avi", "00:00:00.1", "00:02:00", "00:02:00.1"}
            << QStringList();
    // Stored to the tenth, this clip would last nothing: the start gives way, the end stays.
    QTest::newRow("clip shorter than a tenth")
            << narrowed << "a.mp4"
            << "0:2:0"
            << "0:2:0.04" << QStringList {"a", ".avi", "00:01:00", "00:01:00", "00:02:00"}
            << QStringList {"The start must come before the end, 00:02:00."};
    QTest::newRow("name with several dots")
            << narrowed << "holiday.part1.mp4"
            << "00:01:00"
            << "00:09:00"
            << QStringList {"holiday.part1", ".mp4", "00:08:00", "00:01:00", "00:09:00"}
            << QStringList();
    QTest::newRow("name without a dot")
            << narrowed << "holiday"
            << "00:01:00"
            << "00:09:00" << QStringList {"holiday", "", "00:08:00", "00:01:00", "00:09:00"}
            << QStringList();
    // An output named by its extension alone would be a hidden file, and no name at all.
    QTest::newRow("name emptied") << narrowed << ""
                                  << "00:01:00"
                                  << "00:09:00" << kept << QStringList {"The output needs a name."};
    QTest::newRow("extension alone")
            << narrowed << ".mkv"
            << "00:01:00"
            << "00:09:00" << kept << QStringList {"The output needs a name."};
    // The output stays in the output folder.
    QTest::newRow("name holding a folder")
            << narrowed << ".." + sep + "x.mp4"
            << "00:01:00"
            << "00:09:00" << kept << QStringList {"The name cannot hold a folder."};
    QTest::newRow("dot in a folder name")
            << narrowed << "my.clips" + sep + "holiday"
            << "00:01:00"
            << "00:09:00" << kept << QStringList {"The name cannot hold a folder."};
#ifndef Q_OS_WIN
    QTest::newRow("dot before a colon")
            << narrowed << "x.y:holiday"
            << "00:01:00"
            << "00:09:00" << QStringList {"x", "", "00:08:00", "00:01:00", "00:09:00"}
            << QStringList();
#endif
    // No length was probed: the end that was never set stays empty, and a start cannot be
    // tested against the file's end.
    QTest::newRow("unprobed file keeps its empty end")
            << unprobed << "x.mp4"
            << "0:0:5"
            << "" << QStringList {"x", ".mp4", "", "00:00:00.0", ""}
            << QStringList {"The length of the file is unknown."};
    QTest::newRow("unprobed file takes a typed end")
            << unprobed << "x.mp4"
            << "0:0:5"
            << "0:0:30" << QStringList {"x", ".mp4", "00:00:30", "00:00:00.0", "00:00:30"}
            << QStringList {"The length of the file is unknown."};
    // A commit of one cell leaves the others as they are, to the hundredth.
    QTest::newRow("untouched end keeps its hundredths")
            << QStringList {"00:00:00.0", "00:00:06.01", "00:00:06.01", "00:00:00.0", "00:00:06.01"}
            << "a.mp4"
            << "0:0:1"
            << "0:0:6.01" << QStringList {"a", ".avi", "00:00:05", "00:00:01", "00:00:06.01"}
            << QStringList();
    QTest::newRow("nothing touched")
            << QStringList {"00:00:00.0", "00:00:06.01", "00:00:06.01", "00:00:00.03",
                            "00:00:06.01"}
            << "a.mp4"
            << "00:00:00.03"
            << "00:00:06.01"
            << QStringList {"a", ".avi", "00:00:06.01", "00:00:00.03", "00:00:06.01"}
            << QStringList();
}

void TestOutputCommit::commitRules()
{
    QFETCH(QStringList, times);
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, why);

    TTask task;
    task.inputFile = QStringLiteral("/videos/a.avi");
    task.newFileName = QStringLiteral("a");
    task.outputExt = QStringLiteral(".avi");
    task.fileStartTime = times.at(0);
    task.fileEndTime = task.duration = times.at(1);
    task.clipDuration = times.at(2);
    task.clipStartTime = times.at(3);
    task.clipEndTime = times.at(4);

    const OutputRefusals refused
            = ApplyOutputSettings(task, name, start, end, QStringLiteral(".mp4"));

    QCOMPARE(QStringList({task.newFileName, task.outputExt, task.clipDuration, task.clipStartTime,
                          task.clipEndTime}),
             stored);
    QStringList reasons;
    for (const QString &reason : {refused.fileName, refused.startTime, refused.endTime}) {
        if (!reason.isEmpty())
            reasons << reason;
    }
    QCOMPARE(reasons, why);
    QCOMPARE(refused.Any(), !why.isEmpty());
    // Nothing else of the task changes.
    QCOMPARE(task.fileStartTime, times.at(0));
    QCOMPARE(task.fileEndTime, times.at(1));
}

VANTREL_CORE_TEST_MAIN(TestOutputCommit)

#include "tst_outputcommit.moc"
