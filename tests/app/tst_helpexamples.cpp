#include "coretestmain.h"

#include "programfolder.h"
#include "testclips.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

// What the help pages and the README show people to type: every vantrel-cli command runs as it
// stands (with --dry-run) against files made at the paths it names, and every profile named in
// full is one the program ships.
class TestHelpExamples : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commandsAreAccepted_data();
    void commandsAreAccepted();
    void profileNamesAreShipped();

private:
    QString m_clip;
    QTemporaryDir m_clips;
};

namespace {

struct Example
{
    QString where;
    QString line;
};

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The <code> fragments of a page as a reader copies them: one line for each <br>.
QStringList codeFragments(const QString &html)
{
    QStringList fragments;
    const QRegularExpression code(QStringLiteral("<code>(.*?)</code>"),
                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto it = code.globalMatch(html); it.hasNext();) {
        QString text = it.next().captured(1);
        text.replace(QRegularExpression(QStringLiteral("<br\\s*/?>\\s*")), QStringLiteral("\n"));
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
        fragments << text;
    }
    return fragments;
}

// Every line that runs vantrel-cli: the help's <code> fragments, and the README's indented code
// lines with their continuations joined. The synopsis ("[options] PATH...") is no command.
QList<Example> examples()
{
    QList<Example> found;
    const QRegularExpression runsIt(QStringLiteral("(^|[\\s/])vantrel-cli\\s"));
    const auto take = [&](const QString &where, const QString &line) {
        if (line.contains(runsIt) && !line.contains(QLatin1String("[options]")))
            found << Example {where, line.trimmed()};
    };
    const QDir help(QDir(sourceDir()).filePath(QStringLiteral("data/help")));
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        for (const QString &fragment : codeFragments(readText(help.filePath(page)))) {
            for (const QString &line : fragment.split(QLatin1Char('\n')))
                take(page, line);
        }
    }
    QString joined;
    for (const QString &line :
         readText(QDir(sourceDir()).filePath(QStringLiteral("README.md"))).split('\n')) {
        if (!line.startsWith(QLatin1String("    "))) {
            joined.clear();
            continue;
        }
        joined += line.trimmed();
        if (joined.endsWith(QLatin1Char('\\'))) {
            joined.chop(1);
            continue;
        }
        take(QStringLiteral("README.md"), joined);
        joined.clear();
    }
    return found;
}

// The words a POSIX shell makes of a line, up to the end of the command (a pipe, a list or
// GNU parallel's argument separator).
QStringList shellWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = line.indexOf(c, i + 1);
            word += line.mid(i + 1, end < 0 ? -1 : end - i - 1);
            inWord = true;
            i = end < 0 ? line.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line.at(++i);
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    const int end = int(std::find_if(words.begin(), words.end(),
                                     [](const QString &w) {
                                         return w == QLatin1String("|") || w == QLatin1String(";")
                                                 || w == QLatin1String("&&")
                                                 || w == QLatin1String(":::");
                                     })
                        - words.begin());
    return words.mid(0, end);
}

} // namespace

void TestHelpExamples::initTestCase()
{
    if (systemFfmpeg().isEmpty())
        QSKIP("needs ffmpeg");
    m_clip = m_clips.filePath(QStringLiteral("clip.mp4"));
    QString error;
    // A minute, at a frame a second: the examples cut clips up to 0:00:40, and a file the clip
    // does not fit is rightly refused.
    QVERIFY2(makeMedia(m_clip,
                       {"-f", "lavfi", "-i", "testsrc=duration=60:size=160x120:rate=1", "-f",
                        "lavfi", "-i", "sine=duration=60:sample_rate=8000", "-c:v", "mpeg4", "-c:a",
                        "aac"},
                       &error),
             qPrintable(error));
}

void TestHelpExamples::commandsAreAccepted_data()
{
    QTest::addColumn<QString>("line");
    const QList<Example> found = examples();
    // The help shows at least a folder converted with a parameter set, a clip tried without
    // converting and a shard of a split batch; finding none means the search is broken.
    QVERIFY(found.size() >= 3);
    int n = 0;
    for (const Example &example : found)
        QTest::addRow("%s %d", qPrintable(example.where), ++n) << example.line;
}

// The command as written, its paths made real inside a sandbox: a home folder for "~", absolute
// paths beneath the sandbox, a video for every file name, a video in every folder, and a .tmp
// list (GNU parallel's "{}") naming a video.
void TestHelpExamples::commandsAreAccepted()
{
    QFETCH(QString, line);
    QStringList words = shellWords(line);
    while (!words.isEmpty() && !words.first().endsWith(QLatin1String("vantrel-cli")))
        words.removeFirst();
    QVERIFY2(!words.isEmpty(), qPrintable(line));
    words.removeFirst();

    QTemporaryDir sandbox;
    const QDir box(sandbox.path());
    QVERIFY(box.mkpath(QStringLiteral("work")) && box.mkpath(QStringLiteral("out")));
    const QString work = box.filePath(QStringLiteral("work"));
    const auto place = [&](const QString &path) {
        if (path.startsWith(QLatin1String("~/")))
            return box.filePath(QStringLiteral("home/") + path.mid(2));
        if (QDir::isAbsolutePath(path))
            return box.filePath(path.mid(1));
        return QDir(work).filePath(path);
    };
    const QStringList valued
            = {"--profile", "--simultaneous", "--placement", "--set", "--start", "--end"};
    QStringList arguments;
    QStringList inputs;
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (valued.contains(word) && i + 1 < words.size()) {
            arguments << word << words.at(++i);
        } else if (word == QLatin1String("--output") && i + 1 < words.size()) {
            const QString folder = place(words.at(++i));
            QVERIFY(QDir().mkpath(folder));
            arguments << word << folder;
        } else if (word.startsWith(QLatin1Char('-'))) {
            arguments << word;
        } else {
            const bool list = word == QLatin1String("{}") || word.endsWith(QLatin1String(".tmp"));
            const QString path
                    = place(word == QLatin1String("{}") ? QStringLiteral("shard-00.tmp") : word);
            const QString video = QFileInfo(path).suffix().isEmpty()
                    ? QDir(path).filePath(QStringLiteral("clip.mp4"))
                    : (list ? QDir(work).filePath(QStringLiteral("listed.mp4")) : path);
            QVERIFY(QDir().mkpath(QFileInfo(video).path()));
            QVERIFY(QFile::copy(m_clip, video));
            if (list) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(video.toUtf8() + '\n');
            }
            arguments << path;
            inputs << video;
        }
    }
    if (!arguments.contains(QLatin1String("--dry-run")))
        arguments << QStringLiteral("--dry-run");

    ProgramFolder folder;
    const QString cli = folder.filePath(QStringLiteral("vantrel-cli"));
    QVERIFY2(folder.installProgram(QStringLiteral("vantrel-cli")), "the converter is built");
    QVERIFY(folder.installRealEncoder());
    folder.installShippedProfiles();
    folder.writeFile(
            QStringLiteral("Preferences.ini"),
            "[Main]\r\nOutput Path="
                    + QDir::toNativeSeparators(box.filePath(QStringLiteral("out"))).toUtf8()
                    + "\r\nProfile=0\r\n");
    QProcess run;
    run.setWorkingDirectory(work);
    run.start(cli, arguments);
    QVERIFY(run.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             qPrintable(QStringLiteral("%1\n%2").arg(arguments.join(QLatin1Char(' ')), err)));
    // Each file the command names gets its encoder command line.
    for (const QString &input : std::as_const(inputs))
        QVERIFY2(out.contains(input), qPrintable(input + QStringLiteral(" not in:\n") + out));
}

// A profile named with its number in a page ("14 MP4 - Web Video") is one the program ships.
void TestHelpExamples::profileNamesAreShipped()
{
    const QDir shipped(QDir(sourceDir()).filePath(QStringLiteral("data/Profiles")));
    const QRegularExpression named(QStringLiteral("\"(\\d\\d [^\"]+)\""));
    const QDir help(QDir(sourceDir()).filePath(QStringLiteral("data/help")));
    int checked = 0;
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        for (const QString &fragment : codeFragments(readText(help.filePath(page)))) {
            for (auto it = named.globalMatch(fragment); it.hasNext(); ++checked) {
                const QString profile = it.next().captured(1);
                QVERIFY2(shipped.exists(profile + QStringLiteral(".apf")),
                         qPrintable(page + QStringLiteral(": ") + profile));
            }
        }
    }
    QVERIFY(checked > 0);
}

VANTREL_CORE_TEST_MAIN(TestHelpExamples)
#include "tst_helpexamples.moc"
