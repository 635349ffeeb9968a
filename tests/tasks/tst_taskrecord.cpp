/*
 * Checks how a task in a TTaskList and its ltvItemData record pass into each other. WriteTask
 * stores a record's texts into one row, choosing the fields by a selector. ReadTask fills a record
 * back from the row and works out its seconds fields from the time-code texts. TaskRecord builds a
 * record from a lone task, and the run and the window must agree on the seconds it gives. Further
 * cases check that the list's selection marks survive a row removal and that ApplyOutputSettings
 * judges a record by its texts, not by its stored seconds; each test builds its own list, so
 * nothing passes between tests.
 */
#include "coretestmain.h"

#include "tasks/outputsettings.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"

class TestTaskRecord : public QObject
{
    Q_OBJECT
private slots:
    void readAllComputesSeconds();
    void readOneFieldLeavesTheOthers_data();
    void readOneFieldLeavesTheOthers();
    void writeStoresTextsOnly();
    void writeOneSubItem();
    void selectionMarks();
    void taskSecondsAreTheRecords_data();
    void taskSecondsAreTheRecords();
    void outputRulesJudgeTheTexts();
};

namespace {

// A record with every text set. The clip end is left empty, so reading it gives no time code.
// FrameSize keeps its leading blank, and readAllComputesSeconds expects it back unchanged from
// TaskText column 1.
ltvItemData sampleRecord()
{
    ltvItemData record;
    record.InputFile = QStringLiteral("/v/a.avi");
    record.Duration = QStringLiteral("00:01:23.45");
    record.FrameSize = QStringLiteral(" 640x480");
    record.Status = QStringLiteral("OK");
    record.NewFileName = QStringLiteral("a");
    record.OutputExt = QStringLiteral(".mp4");
    record.FileStartTime = QStringLiteral("00:00:00.0");
    record.FileEndTime = QStringLiteral("00:01:23.45");
    record.ClipDuration = QStringLiteral("00:01:23.45");
    record.ClipStartTime = QStringLiteral("00:00:00.0");
    record.ClipEndTime = QStringLiteral("");
    return record;
}

// A task holding only an input path and no status, so a partial write shows exactly which texts it
// fills in.
TTask taskOf(const QString &input)
{
    TTask task;
    task.inputFile = input;
    task.status = TaskStatus::None;
    return task;
}

} // namespace

// Writes every field with tfAll and reads them back; "00:01:23.45" is 60 + 23.45 = 83.45 seconds,
// and the empty clip end reads as -1.
void TestTaskRecord::readAllComputesSeconds()
{
    TTaskList list;
    list.Append(TTask());
    WriteTask(list, 0, tfAll, sampleRecord());
    QCOMPARE(list.At(0).inputFile, QStringLiteral("/v/a.avi"));
    QCOMPARE(TaskText(list.At(0), 1), QStringLiteral(" 640x480"));

    ltvItemData record;
    ReadTask(list, 0, tfAll, record);
    QCOMPARE(record.OutputExt, QStringLiteral(".mp4"));
    QCOMPARE(record.DurationSec, 83.45);
    QCOMPARE(record.FileStartSec, 0.0);
    QCOMPARE(record.ClipDurationSec, 83.45);
    QCOMPARE(record.ClipEndSec, -1.0); // an empty text is no time code
}

// Each row gives a selector and whether ReadTask should fill the duration; 10 matches no field, so
// nothing is read.
void TestTaskRecord::readOneFieldLeavesTheOthers_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<bool>("durationRead");
    QTest::newRow("frame size") << int(tfFrameSize) << false;
    QTest::newRow("caption") << int(tfInputFile) << false;
    QTest::newRow("unknown") << 10 << false;
    QTest::newRow("duration") << int(tfDuration) << true;
}

void TestTaskRecord::readOneFieldLeavesTheOthers()
{
    QFETCH(int, selector);
    QFETCH(bool, durationRead);
    TTaskList list;
    list.Append(TTask());
    WriteTask(list, 0, tfAll, sampleRecord());

    ltvItemData record;
    // Seven in every seconds field shows what ReadTask leaves alone: only the duration's seconds
    // change, and only when the duration is the field selected.
    record.DurationSec = record.FileStartSec = record.FileEndSec = 7;
    record.ClipDurationSec = record.ClipStartSec = record.ClipEndSec = 7;
    ReadTask(list, 0, selector, record);
    QCOMPARE(record.DurationSec, durationRead ? 83.45 : 7.0);
    QCOMPARE(record.Duration.isEmpty(), !durationRead);
    QCOMPARE(record.FileStartSec, 7.0);
    QCOMPARE(record.ClipEndSec, 7.0);
    QCOMPARE(record.FrameSize.isEmpty(), selector != tfFrameSize);
    QCOMPARE(record.InputFile.isEmpty(), selector != tfInputFile);
}

void TestTaskRecord::writeStoresTextsOnly()
{
    TTaskList list;
    list.Append(TTask());
    ltvItemData record = sampleRecord();
    record.DurationSec = 999; // disagrees with its text; only the text is stored
    WriteTask(list, 0, tfAll, record);
    ltvItemData back;
    ReadTask(list, 0, tfAll, back);
    QCOMPARE(back.DurationSec, 83.45);
}

// Each write with one selector touches only that field. tfStatus sets column 2 and leaves the
// input path and column 0 as they were. Selector 12 matches no field, and the other columns stay
// empty through both later writes.
void TestTaskRecord::writeOneSubItem()
{
    TTaskList list;
    list.Append(taskOf(QStringLiteral("/v/a.avi")));
    ltvItemData record = sampleRecord();
    record.InputFile = QStringLiteral("/other.avi");
    WriteTask(list, 0, tfStatus, record);
    QCOMPARE(TaskText(list.At(0), 2), QStringLiteral("OK"));
    QCOMPARE(list.At(0).inputFile, QStringLiteral("/v/a.avi"));
    QCOMPARE(TaskText(list.At(0), 0), QString());
    WriteTask(list, 0, 12, record);
    WriteTask(list, 0, tfInputFile, record);
    QCOMPARE(list.At(0).inputFile, QStringLiteral("/other.avi"));
    QCOMPARE(TaskText(list.At(0), 3), QString());
    // The status is kept as a value and shown as its text.
    record.Status = QStringLiteral("Stop");
    WriteTask(list, 0, tfStatus, record);
    QCOMPARE(list.At(0).status, TaskStatus::Stopped);
    QCOMPARE(TaskText(list.At(0), tfStatus), QStringLiteral("Stop"));
}

// FirstSelected is -1 when nothing is selected and the lowest selected row otherwise. After row 1
// is removed, the task that was row 3 moves up to row 2 and keeps its mark.
void TestTaskRecord::selectionMarks()
{
    TTaskList list;
    for (int i = 0; i < 4; ++i)
        list.Append(taskOf(QString::number(i)));
    QCOMPARE(list.FirstSelected(), -1);
    list.SetSelected(3, true);
    list.SetSelected(1, true);
    QCOMPARE(list.FirstSelected(), 1);
    QCOMPARE(list.SelectedCount(), 2);
    list.RemoveRows(1, 1);
    QCOMPARE(list.FirstSelected(), 2);
    QCOMPARE(list.At(2).inputFile, QStringLiteral("3"));
}

// A proper time code, parts out of range ("0:75:0" reads as 75 × 60 = 4500 s), an empty text, and
// a text that is no time code at all. Whatever the result, task and record must give the same one.
void TestTaskRecord::taskSecondsAreTheRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("time code") << QStringLiteral("00:01:23.45");
    QTest::newRow("parts not range-checked") << QStringLiteral("0:75:0");
    QTest::newRow("empty") << QString();
    QTest::newRow("probe's cut text") << QStringLiteral("N/A");
}

// The run reads the task's seconds where the window reads the record's: both must be the same.
void TestTaskRecord::taskSecondsAreTheRecords()
{
    QFETCH(QString, text);
    TTask task;
    task.duration = task.fileStartTime = task.fileEndTime = text;
    task.clipDuration = task.clipStartTime = task.clipEndTime = text;
    const ltvItemData record = TaskRecord(task);
    QCOMPARE(task.DurationSec(), record.DurationSec);
    QCOMPARE(task.FileStartSec(), record.FileStartSec);
    QCOMPARE(task.FileEndSec(), record.FileEndSec);
    QCOMPARE(task.ClipDurationSec(), record.ClipDurationSec);
    QCOMPARE(task.ClipStartSec(), record.ClipStartSec);
    QCOMPARE(task.ClipEndSec(), record.ClipEndSec);
}

// The new start is 00:00:30 and the end stays at the record's 00:01:20. The clip length comes from
// these texts: 80 − 30 = 50 s, written "00:00:50". "b.mkv" splits into the name "b" and the
// extension ".mkv".
void TestTaskRecord::outputRulesJudgeTheTexts()
{
    ltvItemData record = sampleRecord();
    record.ClipEndTime = QStringLiteral("00:01:20");
    // Seconds that disagree with the texts (a stale copy) decide nothing: the file is 83.45 s.
    record.FileEndSec = 10;
    const ltvItemData before = record;
    // No refusal, although FileEndSec says 10: the start and end are checked against the 83.45 s
    // in the record's texts.
    const OutputRefusals refused
            = ApplyOutputSettings(record, QStringLiteral("b.mkv"), QStringLiteral("00:00:30"),
                                  record.ClipEndTime, QStringLiteral(".mp4"));
    QVERIFY(!refused.Any());
    QCOMPARE(record.NewFileName, QStringLiteral("b"));
    QCOMPARE(record.OutputExt, QStringLiteral(".mkv"));
    QCOMPARE(record.ClipStartTime, QStringLiteral("00:00:30"));
    QCOMPARE(record.ClipDuration, QStringLiteral("00:00:50"));
    QCOMPARE(ShownFileName(record, QStringLiteral(".mp4")), QStringLiteral("b.mp4"));
    // Nothing else of the record changes.
    QCOMPARE(record.ClipEndTime, before.ClipEndTime);
    QCOMPARE(record.Status, before.Status);
    QCOMPARE(record.FileEndSec, before.FileEndSec);
    QCOMPARE(record.ClipStartSec, before.ClipStartSec);
}

VANTREL_CORE_TEST_MAIN(TestTaskRecord)
#include "tst_taskrecord.moc"
