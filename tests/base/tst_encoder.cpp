/*
 * Tests TEncoderProcess by running a fake encoder program, which follows a short script that
 * FakeEncoderControl writes before each test. The fake also records the arguments of every launch.
 * Each test starts the process, drains its output chunk by chunk through readAll, and then checks
 * the bytes, the exit state and the recorded runs. initTestCase creates the control once, and init
 * clears its script and recorded runs before every test. Read takes an optional idle function,
 * which the hanging-process tests use to call Terminate part-way through a read.
 */
#include "coretestmain.h"

#include "../tools/fakeencodercontrol.h"
#include "base/commandline.h"
#include "base/encoder.h"
#include "childprocesses.h"

#include <QElapsedTimer>

class TestEncoder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void missingProgramDoesNotStart();
    void argumentsArriveAsWritten_data();
    void argumentsArriveAsWritten();
    void outputIsMergedAndChunked();
    void zeroByteEndsAChunk();
    void standardInputIsEmpty();
    void exitCodeAndCrash();
    void terminateEndsAHangingEncoder();

private:
    // Every chunk up to the end of the output.
    QList<QByteArray> readAll(TEncoderProcess &encoder, const std::function<void()> &idle = {});

    // Created once in initTestCase and shared by all tests; init resets its per-test state.
    std::unique_ptr<FakeEncoderControl> m_fake;
};

void TestEncoder::initTestCase()
{
    m_fake = std::make_unique<FakeEncoderControl>();
    // Stops the whole case at once if the fake program is absent, instead of failing every test at
    // Start.
    QVERIFY2(m_fake->isValid(), "the fake encoder is built with the tests");
}

void TestEncoder::init()
{
    // With an empty script the fake produces no output, which argumentsArriveAsWritten relies on
    // when it expects readAll to return no chunks.
    m_fake->setScript(QString());
    m_fake->clearRuns();
}

// Collects chunks until Read returns false, which marks the end of the output or a run that never
// started; the idle function is passed unchanged to every Read call.
QList<QByteArray> TestEncoder::readAll(TEncoderProcess &encoder, const std::function<void()> &idle)
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    while (encoder.Read(chunk, idle))
        chunks << chunk;
    return chunks;
}

void TestEncoder::missingProgramDoesNotStart()
{
    TEncoderProcess encoder;
    // Start must report failure for a program file that does not exist.
    QVERIFY(!encoder.Start(m_fake->filePath(QStringLiteral("missing.dll")),
                           QStringLiteral(" -i \"a.avi\"")));
    // The chunk starts non-empty so the test can see that a failing Read clears it; Finished stays
    // false because nothing ever ran.
    QByteArray chunk("left over");
    QVERIFY(!encoder.Read(chunk));
    QVERIFY(chunk.isEmpty());
    QVERIFY(!encoder.Finished());
}

void TestEncoder::argumentsArriveAsWritten_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("probe") << QStringLiteral(" -i \"/v/a b.avi\"")
                           << QStringList({"-i", "/v/a b.avi"});
    QTest::newRow("conversion") << QStringLiteral(
            " -y -i \"/v/a.avi\" -vcodec mpeg4 -an -ss 00:00:01.5 -t 3 \"/o/a.mp4\"")
                                << QStringList({"-y", "-i", "/v/a.avi", "-vcodec", "mpeg4", "-an",
                                                "-ss", "00:00:01.5", "-t", "3", "/o/a.mp4"});
    // A name must not be able to add arguments of its own.
    const QString hostile = QStringLiteral("/v/a\" -y \"ä \\\\\".avi");
    // QuoteArgument has to wrap the name so that its embedded quotes, blank and backslashes reach
    // the fake as a single argument equal to hostile.
    QTest::newRow("quoted hostile name")
            << QStringLiteral(" -i ") + QuoteArgument(hostile) << QStringList({"-i", hostile});
}

void TestEncoder::argumentsArriveAsWritten()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    TEncoderProcess encoder;
    QVERIFY(encoder.Start(FakeEncoderControl::program(), arguments));
    QVERIFY(readAll(encoder).isEmpty());
    // runs holds one list per launch, so exactly one launch with these split arguments is
    // expected.
    QCOMPARE(m_fake->runs(), QList<QStringList>({expected}));
}

void TestEncoder::outputIsMergedAndChunked()
{
    QByteArray big;
    // Stops as soon as big reaches 3 × MaxChunk bytes, so big alone needs at least three chunks.
    for (int i = 0; big.size() < 3 * TEncoderProcess::MaxChunk; ++i)
        big += "line " + QByteArray::number(i) + '\n';
    QFile file(m_fake->filePath(QStringLiteral("big.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(big);
    file.close();
    // The pauses keep the stdout write, the stderr write and the file apart, so the merged stream
    // must read out, then err, then the file.
    m_fake->setScript(QStringLiteral("print out\\n\nsleep 50\nstderr err\\n\nsleep 50\nprintfile ")
                      + file.fileName() + QStringLiteral("\n"));

    TEncoderProcess encoder;
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    const QList<QByteArray> chunks = readAll(encoder);
    QByteArray whole;
    for (const QByteArray &chunk : chunks) {
        QVERIFY(chunk.size() <= TEncoderProcess::MaxChunk);
        whole += chunk;
    }
    QCOMPARE(whole, "out\nerr\n" + big);
    // whole is 8 bytes longer than big, so it is more than 3 × MaxChunk bytes. Since no chunk may
    // exceed MaxChunk, at least four chunks are needed.
    QVERIFY(chunks.size() >= 4);
    QVERIFY(encoder.Finished());
}

void TestEncoder::zeroByteEndsAChunk()
{
    // The zero byte ends the first chunk: abc arrives, def after it does not, and ghi, written
    // after the pause, comes as a chunk of its own.
    m_fake->setScript(QStringLiteral("print abc\\0def\nsleep 200\nprint ghi\n"));
    TEncoderProcess encoder;
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    QCOMPARE(readAll(encoder), QList<QByteArray>({"abc", "ghi"}));
}

void TestEncoder::standardInputIsEmpty()
{
    // The expected stdin:0 shows that the fake found its standard input empty and did not block
    // waiting for data.
    m_fake->setScript(QStringLiteral("readstdin\n"));
    TEncoderProcess encoder;
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    QElapsedTimer timer;
    timer.start();
    // An encoder waiting for input would never end; give up after a while rather than hang.
    const QList<QByteArray> chunks = readAll(encoder, [&] {
        // After 5000 ms the idle function terminates the run, so a blocked fake ends the test with
        // a mismatch instead of hanging.
        if (timer.hasExpired(5000))
            encoder.Terminate();
    });
    QCOMPARE(chunks, QList<QByteArray>({"stdin:0"}));
}

void TestEncoder::exitCodeAndCrash()
{
    TEncoderProcess encoder;
    m_fake->setScript(QStringLiteral("print x\nexit 3\n"));
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    readAll(encoder);
    QVERIFY(encoder.Finished());
    // The exit code of the script's exit step comes back through ExitCode, and a normal exit does
    // not count as a crash.
    QCOMPARE(encoder.ExitCode(), 3);
    QVERIFY(!encoder.Crashed());

    m_fake->setScript(QStringLiteral("crash\n"));
    // The same object is started a second time; Finished turns false again even though the
    // previous run had ended.
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    QVERIFY(!encoder.Finished());
    readAll(encoder);
    QVERIFY(encoder.Finished());
    QVERIFY(encoder.Crashed());
}

void TestEncoder::terminateEndsAHangingEncoder()
{
    // The encoder has started a helper of its own, which hangs as well.
    const QString helperId = m_fake->filePath(QStringLiteral("helper.pid"));
    // The child step stores the helper's process id in helperId; the fake then prints one line and
    // hangs.
    m_fake->setScript(QStringLiteral("child %1\nprint working\nhang\n").arg(helperId));
    TEncoderProcess encoder;
    QVERIFY(encoder.Start(FakeEncoderControl::program(), QString()));
    int idleCalls = 0;
    // The idle function is where a run serves the Stop button.
    qint64 helper = 0;
    const QList<QByteArray> chunks = readAll(encoder, [&] {
        helper = ProcessIdIn(helperId);
        // Terminates only after three idle calls and once the helper's id can be read, so the
        // checks below have a helper process to look for.
        if (++idleCalls >= 3 && helper > 0)
            encoder.Terminate();
    });
    QCOMPARE(chunks, QList<QByteArray>({"working"}));
    QVERIFY(idleCalls >= 3);
    QVERIFY(encoder.Finished());
    // A run ended by Terminate counts as crashed.
    QVERIFY(encoder.Crashed());
    // Its helper goes with it.
    QTRY_VERIFY(!ProcessRuns(helper));

    // Terminating an ended process changes nothing.
    encoder.Terminate();
    // Calling Terminate again on a run that has ended leaves it finished.
    QVERIFY(encoder.Finished());
}

VANTREL_CORE_TEST_MAIN(TestEncoder)
#include "tst_encoder.moc"
