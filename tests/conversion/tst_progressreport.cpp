/*
 * Table-driven checks of the conversion module's free helpers that read the encoder's progress
 * output and turn it into bar values, remaining time, trailing error lines and a file-count
 * caption. Each pair follows the QtTest pattern: the _data slot declares columns and rows, and the
 * matching slot fetches one row and compares the helper's result. readProgressTime changes the
 * default QLocale, so the locale captured once in initTestCase is put back after every test
 * function by cleanup.
 */
#include "coretestmain.h"

#include "conversion/progressreport.h"
#include "conversion/runclock.h"

#include <QLocale>

class TestProgressReport : public QObject
{
    Q_OBJECT
private slots:
    // Taken before any row changes the default locale, so cleanup restores the locale the process
    // started with.
    void initTestCase() { m_savedLocale = QLocale(); }
    void cleanup() { QLocale::setDefault(m_savedLocale); }

    void readProgressTime_data();
    void readProgressTime();
    void readProgressSpeed_data();
    void readProgressSpeed();
    void evaluateChunk_data();
    void evaluateChunk();
    void lastLines_data();
    void lastLines();
    void remainingSeconds_data();
    void remainingSeconds();
    void fileCount_data();
    void fileCount();

private:
    QLocale m_savedLocale;
};

void TestProgressReport::readProgressTime_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("seconds");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // A whole progress line as the encoder writes it, ending in a carriage return; both locales
    // must read 00:01:02.50 as 62.5 seconds.
    const QString line = QStringLiteral("frame=   50 fps=0.0 q=29.0 size=     256kB "
                                        "time=00:01:02.50 bitrate=1048.6kbits/s speed=4.1x\r");
    QTest::newRow("encoder's line") << en << line << true << 62.5;
    QTest::newRow("encoder's line, comma locale") << de << line << true << 62.5;
    // Hours count too: 1 × 3600 + 2 × 60 + 3.5 = 3723.5.
    QTest::newRow("hours") << en << "time=01:02:03.5 " << true << 3723.5;
    QTest::newRow("decimal seconds") << en << "x time=83.45 y" << true << 83.45;
    QTest::newRow("decimal point, comma locale") << de << "time=83.45 " << true << 83.45;
    // Under the German locale both the decimal point and the locale's comma are accepted, while
    // under English a comma used as group separator makes the value unreadable.
    QTest::newRow("locale's own separator") << de << "time=83,45 " << true << 83.45;
    QTest::newRow("any character after time") << en << "time:12.5 " << true << 12.5;
    // Only the first time= in a chunk is read, unlike the speed, where the last one wins.
    QTest::newRow("first time counts") << en << "time=1.0 time=5.0 " << true << 1.0;
    // A plain negative number is accepted as it stands, yet a negative time code is refused.
    QTest::newRow("negative number") << en << "time=-5 " << true << -5.0;
    // The number must be followed by a blank; text that ends right after it is unreadable.
    QTest::newRow("no blank after") << en << "time=83.45" << false << 0.0;
    QTest::newRow("no time") << en << "frame=  12 fps=0.0" << false << 0.0;
    QTest::newRow("metadata key") << en << "creation_time   : 2023-01-01" << false << 0.0;
    QTest::newRow("not available") << en << "time=N/A bitrate=N/A" << false << 0.0;
    QTest::newRow("before the start") << en << "time=-00:00:00.05 " << false << 0.0;
    QTest::newRow("group separator") << en << "time=1,000.5 " << false << 0.0;
    QTest::newRow("infinity") << en << "time=inf " << false << 0.0;
    QTest::newRow("bad time code") << en << "time=00:xx:01 " << false << 0.0;
    QTest::newRow("empty") << en << "" << false << 0.0;
}

void TestProgressReport::readProgressTime()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, chunk);
    QFETCH(bool, readable);
    QFETCH(double, seconds);
    QLocale::setDefault(locale);
    // Sentinel: a failed read must leave the output argument untouched, which the else branch
    // checks.
    double value = -123;
    QCOMPARE(ReadProgressTime(chunk, value), readable);
    if (readable)
        QCOMPARE(value, seconds);
    else
        QCOMPARE(value, -123.0);
}

void TestProgressReport::readProgressSpeed_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("speed");

    QTest::newRow("encoder's line") << "frame=   50 fps=0.0 q=29.0 size=     256kB "
                                       "time=00:01:02.50 bitrate=1048.6kbits/s speed=4.1x\r"
                                    << true << 4.1;
    QTest::newRow("padded") << "time=00:00:01.00 speed= 250x\r" << true << 250.0;
    // Two progress lines in one chunk: the later speed, 2.25, is the one reported.
    QTest::newRow("last of two lines") << "speed=1.5x\rspeed=2.25x\r" << true << 2.25;
    QTest::newRow("not available") << "time=N/A bitrate=N/A speed=N/A\r" << false << 0.0;
    // The trailing x is required.
    QTest::newRow("no x") << "speed=2.0" << false << 0.0;
    QTest::newRow("no speed") << "time=00:00:01.00 " << false << 0.0;
}

void TestProgressReport::readProgressSpeed()
{
    QFETCH(QString, chunk);
    QFETCH(bool, readable);
    QFETCH(double, speed);
    double value = -1;
    QCOMPARE(ReadProgressSpeed(chunk, value), readable);
    // Same rule as for the time: on failure the value keeps its sentinel -1.
    QCOMPARE(value, readable ? speed : -1.0);
}

void TestProgressReport::evaluateChunk_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<double>("clip");
    QTest::addColumn<double>("done");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("positionBefore");
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<int>("totalBefore");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("totalBar");

    // Position 5 of a 10 s clip gives the clip bar 5 / 10 = 50 %, and with nothing done yet of a
    // 20 s total the total bar (0 + 5) / 20 = 25 %.
    QTest::newRow("moves on") << "time=00:00:05.00 " << 10.0 << 0.0 << 20.0 << 0.0 << 0 << 0 << 5.0
                              << 50 << 25;
    // Seconds already done are added before dividing: (10 + 5) / 20 = 75 %.
    QTest::newRow("done counts in the total")
            << "time=5.0 " << 10.0 << 10.0 << 20.0 << 0.0 << 0 << 50 << 5.0 << 50 << 75;
    // A time below the stored position is ignored, but both bars are still derived from the kept
    // position 5.
    QTest::newRow("back in time ignored")
            << "time=3.0 " << 10.0 << 0.0 << 20.0 << 5.0 << 50 << 25 << 5.0 << 50 << 25;
    QTest::newRow("same time") << "time=5.0 " << 10.0 << 0.0 << 20.0 << 5.0 << 50 << 25 << 5.0 << 50
                               << 25;
    // Even without a readable time the bars are rebuilt from the position, replacing the stale 0
    // values.
    QTest::newRow("unreadable, bars still recomputed")
            << "frame=1" << 10.0 << 0.0 << 20.0 << 5.0 << 0 << 0 << 5.0 << 50 << 25;
    // The position is not capped at the clip length; only the bars stop at 100: 15 / 10 gives 100,
    // (0 + 15) / 20 gives 75.
    QTest::newRow("past the clip length")
            << "time=15 " << 10.0 << 0.0 << 20.0 << 0.0 << 0 << 0 << 15.0 << 100 << 75;
    QTest::newRow("past the total")
            << "time=15 " << 10.0 << 10.0 << 20.0 << 0.0 << 0 << 0 << 15.0 << 100 << 100;
    // A zero length leaves its bar as it was instead of dividing by it: the clip bar keeps 7 while
    // the total bar gets 4 / 8 = 50.
    QTest::newRow("clip length 0: own bar kept")
            << "time=4 " << 0.0 << 0.0 << 8.0 << 0.0 << 7 << 0 << 4.0 << 7 << 50;
    QTest::newRow("total 0: total bar kept")
            << "time=4 " << 0.0 << 0.0 << 0.0 << 0.0 << 0 << 3 << 4.0 << 0 << 3;
    // Rounding is half to even: 0.5 / 4 = 12.5 % becomes 12, and 1.5 / 4 = 37.5 % becomes 38.
    QTest::newRow("half goes to even, down")
            << "time=0.5 " << 4.0 << 0.0 << 4.0 << 0.0 << 0 << 0 << 0.5 << 12 << 12;
    QTest::newRow("half goes to even, up")
            << "time=1.5 " << 4.0 << 0.0 << 4.0 << 0.0 << 0 << 0 << 1.5 << 38 << 38;
    QTest::newRow("negative time below position")
            << "time=-5 " << 10.0 << 0.0 << 10.0 << 0.0 << 0 << 0 << 0.0 << 0 << 0;
    // An enormous time is stored unchanged while both bars are held at 100.
    QTest::newRow("huge time held at the end")
            << "time=1e300 " << 10.0 << 0.0 << 10.0 << 0.0 << 0 << 0 << 1e300 << 100 << 100;
}

void TestProgressReport::evaluateChunk()
{
    QFETCH(QString, chunk);
    QFETCH(double, clip);
    QFETCH(double, done);
    QFETCH(double, total);
    QFETCH(double, positionBefore);
    QFETCH(int, currentBefore);
    QFETCH(int, totalBefore);
    // The record starts from the row's earlier state, since the helper both compares against it
    // and keeps parts of it.
    TaskProgress progress;
    progress.position = positionBefore;
    progress.current = currentBefore;
    progress.total = totalBefore;
    EvaluateChunk(chunk, clip, done, total, progress);
    QTEST(progress.position, "position");
    QTEST(progress.current, "current");
    QTEST(progress.total, "totalBar");
}

void TestProgressReport::lastLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lines");

    // Lines may end in LF, CRLF or a bare CR; the result joins the last `count` non-blank lines
    // with LF.
    QTest::newRow("last of several") << "a\nb\r\nc\n" << 2 << "b\nc";
    QTest::newRow("progress lines end in CR") << "x\nframe=1\rframe=2\rError: disk full\n"
                                              << 3 << "frame=1\nframe=2\nError: disk full";
    // Lines holding only blanks count as blank and are dropped before counting.
    QTest::newRow("blank lines skipped") << "a\n   \n\nb" << 5 << "a\nb";
    QTest::newRow("fewer than asked") << "only" << 10 << "only";
    QTest::newRow("empty") << "" << 10 << "";
}

void TestProgressReport::lastLines()
{
    QFETCH(QString, output);
    QFETCH(int, count);
    QTEST(LastLines(output, count), "lines");
}

void TestProgressReport::remainingSeconds_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("remaining");

    // With 0 % done the previous estimate is returned unchanged, here 0 on the first tick.
    QTest::newRow("first tick, nothing done") << 1 << 0 << 0 << 0;
    QTest::newRow("nothing done keeps the estimate") << 75 << 0 << 17 << 17;
    // Remaining time is elapsed × (100 − percent) / percent: 30 × 75 / 25 = 90.
    QTest::newRow("25 % after 30 s") << 30 << 25 << 0 << 90;
    QTest::newRow("50 % after 40 s") << 40 << 50 << 3 << 40;
    QTest::newRow("all done") << 50 << 100 << 9 << 0;
    // Half-way results round to even: 1 × 60 / 40 = 1.5 goes to 2, 3 × 60 / 40 = 4.5 to 4, 5 × 60
    // / 40 = 7.5 to 8.
    QTest::newRow("1.5 goes to 2") << 1 << 40 << 0 << 2;
    QTest::newRow("4.5 goes to 4") << 3 << 40 << 0 << 4;
    QTest::newRow("7.5 goes to 8") << 5 << 40 << 0 << 8;
    QTest::newRow("0.25 goes to 0") << 1 << 80 << 5 << 0;
    QTest::newRow("0.75 goes to 1") << 3 << 80 << 0 << 1;
    // 86400 × 99 / 1 = 8553600, which still fits an int.
    QTest::newRow("a day at 1 %") << 86400 << 1 << 0 << 8553600;
}

void TestProgressReport::remainingSeconds()
{
    QFETCH(int, elapsed);
    QFETCH(int, percent);
    QFETCH(int, previous);
    QTEST(EstimateRemainingSeconds(elapsed, percent, previous), "remaining");
}

void TestProgressReport::fileCount_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Rows are zero-based and shown one-based: row 2 becomes "File 3 of 12".
    QTest::newRow("one") << QList<int> {2} << 12 << "File 3 of 12";
    // Rows are sorted first; adjacent rows collapse into a range joined by an en dash, while rows
    // apart are listed with commas.
    QTest::newRow("two side by side, told in any order")
            << QList<int> {3, 2} << 12 << QString::fromUtf8("Files 3\u20134 of 12");
    QTest::newRow("apart") << QList<int> {4, 2} << 12 << "Files 3, 5 of 12";
    // No rows give an empty caption.
    QTest::newRow("none") << QList<int> {} << 12 << "";
}

void TestProgressReport::fileCount()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, count);
    QTEST(FileCountText(rows, count), "text");
}

VANTREL_CORE_TEST_MAIN(TestProgressReport)
#include "tst_progressreport.moc"
