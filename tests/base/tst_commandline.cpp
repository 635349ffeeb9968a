/*
 * Checks the command-line helpers against fixed cases. SplitCommandLine breaks a line into
 * arguments, and QuoteArgument wraps one argument in double quotes so that SplitCommandLine gives
 * it back unchanged. ShellQuote and ShellCommandLine build text that a POSIX shell reads back into
 * the same words. The round-trip tests feed each quoting function's output straight into its
 * reader, so a change to either side must keep the two in step; the shell test runs real sh and
 * bash processes where they are installed.
 */
#include "coretestmain.h"

#include "base/commandline.h"

#include <QProcess>
#include <QStandardPaths>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills a table, and QtTest runs the slot of the same name once per row.
    void split_data();
    void split();
    void quoteRoundTrips_data();
    void quoteRoundTrips();
    void everyShortTextRoundTrips();
    void shellReadsQuotedBack_data();
    void shellReadsQuotedBack();
};

void TestCommandLine::split_data()
{
    // line is the raw text handed to SplitCommandLine; arguments is the exact list expected back,
    // empty strings included.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks only") << " \t " << QStringList();
    QTest::newRow("probe") << R"( -i "C:\a b.avi")" << QStringList {"-i", R"(C:\a b.avi)"};
    QTest::newRow("conversion")
            << R"( -y -i "/v/in put.avi" -vcodec mpeg4 -s 640x480 -an  -ss 00:00:05.5 -t 12 "/o/out.avi")"
            << QStringList {"-y", "-i",      "/v/in put.avi", "-vcodec", "mpeg4",
                            "-s", "640x480", "-an",           "-ss",     "00:00:05.5",
                            "-t", "12",      "/o/out.avi"};
    QTest::newRow("tab separates") << "a\tb" << QStringList {"a", "b"};
    // Only blanks and tabs separate arguments; a newline stays inside the word.
    QTest::newRow("line break does not separate") << "a\nb" << QStringList {"a\nb"};
    QTest::newRow("empty quoted argument") << R"(a "" b)" << QStringList {"a", "", "b"};
    // Quoted and unquoted pieces with no blank between them join into one argument: a, then b c,
    // then d gives ab cd.
    QTest::newRow("parts join") << R"(a"b c"d)" << QStringList {"ab cd"};
    QTest::newRow("quoted, plain, quoted") << R"("a"b"c d")" << QStringList {"abc d"};
    QTest::newRow("unterminated quote runs to the end") << R"("a b )" << QStringList {"a b "};
    // Backslashes are literal unless a quote follows them.
    QTest::newRow("backslashes not before a quote")
            << R"(\\srv\share\ a\\)" << QStringList {R"(\\srv\share\)", R"(a\\)"};
    QTest::newRow("one backslash escapes the quote") << R"(a\"b c)" << QStringList {"a\"b", "c"};
    // Before a quote, each pair of backslashes gives one backslash. After an even run the quote
    // still opens or closes quoting, so a\\"b c" becomes a\b c; after an odd run, as in the next
    // row, the quote is literal.
    QTest::newRow("two backslashes then a quote") << R"(a\\"b c")" << QStringList {R"(a\b c)"};
    QTest::newRow("three backslashes then a quote") << R"(a\\\"b)" << QStringList {R"(a\"b)"};
    QTest::newRow("four backslashes then a quote") << R"("a\\\\" b)" << QStringList {R"(a\\)", "b"};
    QTest::newRow("escaped quote inside quotes") << R"("a \" b")" << QStringList {R"(a " b)"};
    // Inside quotes a doubled quote gives one literal quote and quoting goes on; outside quotes
    // the same pair is only an empty quoted part.
    QTest::newRow("double quote inside quotes stays quoted")
            << R"("a ""b"" c" d)" << QStringList {R"(a "b" c)", "d"};
    QTest::newRow("double quote outside quotes is empty") << R"(a""b)" << QStringList {"ab"};
    QTest::newRow("non-ASCII") << QString::fromUtf8("\"C:\\Vidéos\\日本.avi\"")
                               << QStringList {QString::fromUtf8("C:\\Vidéos\\日本.avi")};
}

void TestCommandLine::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QCOMPARE(SplitCommandLine(line), arguments);
}

void TestCommandLine::quoteRoundTrips_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");

    // Ordinary paths are quoted exactly as the command lines always had them.
    QTest::newRow("windows path") << R"(C:\My Videos\a b.avi)"
                                  << R"("C:\My Videos\a b.avi")";
    QTest::newRow("unix path") << "/home/u/My Videos/clip.mp4"
                               << R"("/home/u/My Videos/clip.mp4")";
    QTest::newRow("UNC path") << R"(\\srv\share\x.avi)"
                              << R"("\\srv\share\x.avi")";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/v/Vidéos/日本 ü.avi")
                               << QString::fromUtf8("\"/v/Vidéos/日本 ü.avi\"");
    QTest::newRow("blanks at both ends") << "  a  "
                                         << R"("  a  ")";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";

    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("quote inside") << R"(a"b)"
                                  << R"("a\"b")";
    QTest::newRow("quote only") << R"(")"
                                << R"("\"")";
    QTest::newRow("two quotes") << R"("")"
                                << R"("\"\"")";
    // The backslash now stands before a quote, so it is doubled, and the quote gets its own
    // backslash, giving \\\".
    QTest::newRow("backslash before quote") << R"(a\"b)"
                                            << R"("a\\\"b")";
    QTest::newRow("trailing backslash") << R"(C:\dir\)"
                                        << R"("C:\dir\\")";
    QTest::newRow("two trailing backslashes") << R"(C:\dir\\)"
                                              << R"("C:\dir\\\\")";
    QTest::newRow("backslashes only") << R"(\\\)"
                                      << R"("\\\\\\")";
    // A quote inside the argument must not close the quoting early and let the rest be read as
    // further options.
    QTest::newRow("injection") << R"(x" -y -i "evil)"
                               << R"("x\" -y -i \"evil")";
    QTest::newRow("injection with backslash") << R"(x\" -y -i \"evil\)"
                                              << R"("x\\\" -y -i \\\"evil\\")";
}

void TestCommandLine::quoteRoundTrips()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteArgument(argument), quoted);
    QCOMPARE(SplitCommandLine(QuoteArgument(argument)), QStringList {argument});
    // Within a whole command line it neither swallows nor adds arguments.
    const QString line = QStringLiteral(" -y -i ") + QuoteArgument(argument)
            + QStringLiteral(" -t 12 ") + QuoteArgument(argument);
    // The same argument twice, with options between, checks that each quoted copy ends exactly
    // where it should.
    QCOMPARE(SplitCommandLine(line), (QStringList {"-y", "-i", argument, "-t", "12", argument}));
}

// Every text of up to six characters made of the characters that matter to the rules.
void TestCommandLine::everyShortTextRoundTrips()
{
    // Blank, tab, quote and backslash are the characters the splitting rules treat specially; a
    // stands for any ordinary one.
    const QString alphabet = QStringLiteral("a \t\"\\");
    QStringList texts {QString()};
    // begin and end bound the texts added in the last round, so each round extends only those: 1,
    // 5, 25 and so on up to 15625 texts of length six, 19531 in all.
    qsizetype begin = 0;
    for (int length = 1; length <= 6; ++length) {
        const qsizetype end = texts.size();
        for (qsizetype i = begin; i < end; ++i) {
            for (const QChar c : alphabet)
                texts += texts.at(i) + c;
        }
        begin = end;
    }
    for (const QString &text : std::as_const(texts)) {
        // Words on both sides show that the quoted text neither swallows its neighbour nor spills
        // into an extra argument.
        const QStringList back = SplitCommandLine(QStringLiteral("-i ") + QuoteArgument(text)
                                                  + QStringLiteral(" next"));
        if (back != QStringList {"-i", text, "next"}) {
            const QString message = QStringLiteral("[%1] came back as [%2]")
                                            .arg(text, back.join(QStringLiteral("] [")));
            QFAIL(qPrintable(message));
        }
    }
}

void TestCommandLine::shellReadsQuotedBack_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("plain word") << "-c:v"
                                << "-c:v";
    QTest::newRow("plain path") << "/srv/out/a_1.mp4"
                                << "/srv/out/a_1.mp4";
    // An empty argument must still reach the shell as a word, so it becomes ''.
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("blank") << "/v/my film.avi"
                           << "'/v/my film.avi'";
    QTest::newRow("dollar") << "$HOME $(id) ${x}.avi"
                            << "'$HOME $(id) ${x}.avi'";
    // A single quote cannot be escaped inside single quotes, so each one closes the quoting, adds
    // \' and reopens it: it's.avi becomes 'it'\''s.avi'.
    QTest::newRow("single quote") << "it's.avi"
                                  << R"('it'\''s.avi')";
    QTest::newRow("quotes only") << "''"
                                 << R"(''\'''\''')";
    QTest::newRow("double quote and backslash") << R"(a "b" \c)"
                                                << R"('a "b" \c')";
    QTest::newRow("filter with parentheses") << "scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1"
                                             << "'scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1'";
    QTest::newRow("history and globbing") << "!x *.avi ?[a] ~/v"
                                          << "'!x *.avi ?[a] ~/v'";
    QTest::newRow("command characters") << "a;b&c|d<e>f`g`#h"
                                        << "'a;b&c|d<e>f`g`#h'";
    QTest::newRow("line break") << "a\nb"
                                << "'a\nb'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/v/Vidéos/日本.avi")
                               << QString::fromUtf8("'/v/Vidéos/日本.avi'");
}

// What a shell makes of the quoted argument is the argument, whatever it holds.
void TestCommandLine::shellReadsQuotedBack()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(ShellQuote(argument), quoted);
    // printf repeats its %s| format for every argument, so each word comes back followed by a bar;
    // two copies show where one word ends and the next begins.
    const QStringList arguments {QStringLiteral("printf"), QStringLiteral("%s|"), argument,
                                 argument};
    for (const QString &shell : {QStringLiteral("sh"), QStringLiteral("bash")}) {
        const QString program = QStandardPaths::findExecutable(shell);
        // A shell not found on the PATH is skipped, so how much this test runs depends on the
        // machine.
        if (program.isEmpty())
            continue;
        QProcess process;
        process.start(program, {QStringLiteral("-c"), ShellCommandLine(arguments)});
        // waitForFinished gives up after 30 seconds, and the check then fails.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 argument + QLatin1Char('|') + argument + QLatin1Char('|'));
    }
    // A first word such as a=b would be an assignment, not the command.
    QCOMPARE(ShellCommandLine({QStringLiteral("a=b"), QStringLiteral("c=d")}),
             QStringLiteral("'a=b' c=d"));
}

VANTREL_CORE_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
