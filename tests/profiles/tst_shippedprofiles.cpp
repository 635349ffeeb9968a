/*
 * Checks every profile file shipped in data/Profiles, in three ways. The file is read as text, as
 * ini keys, and through the profile loader, with both a check of its format and a check for the
 * standard parameters. Each list choice of the copied file is loaded in turn, written back and
 * checked again. The running program must list and load them all. initTestCase fills m_names once
 * from the shipped folder; the _data functions turn it into one row per file, and init clears the
 * fake platform before each test.
 */
#include "testmain.h"

#include "base/filenames.h"
#include "base/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "testwindows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Names that must sit in grid 1 (Sort=1), matched with exact letter case; AudioParameters and
// AdvancedParameters are the same for grids 2 and 3.
const QStringList VideoParameters
        = {"Video Codec", "Video Size", "Bit Rate", "Frame Rate", "Aspect", "Disable Video"};
const QStringList AudioParameters
        = {"Audio Codec", "Audio Bitrate", "Sample Rate", "Channels", "Volumn", "Disable Audio"};
const QStringList AdvancedParameters = {"Bit Exact Algorithms", "Deinterlace"};

QString shippedFolder()
{
    // The profiles are read from the source tree, which initTestCase requires to be known.
    return sourceDir() + QStringLiteral("/data/Profiles");
}

// An unreadable file gives no lines, so formatProblems then reports at least an empty Type.
QList<QByteArray> fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // "\r\n" must be replaced before lone '\r', or each CRLF would become two newlines and add
    // blank lines; e.g. "a\r\nb\r\n" becomes "a\nb\n", split into "a", "b", "", and the trailing
    // empty element is dropped.
    text.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The key lines ("key=value", split at the first "=") of every section, by section name.
QMap<QString, QList<QPair<QString, QString>>> keyLines(const QList<QByteArray> &lines)
{
    QMap<QString, QList<QPair<QString, QString>>> sections;
    QString section;
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1Char('['))) {
            // The header's first and last characters are cut off, e.g. "[Video Size]" (12
            // characters) gives mid(1, 10) = "Video Size"; key lines before any header fall under
            // the empty name.
            section = line.mid(1, line.size() - 2);
            // Touching the map entry records a header with no keys, so an empty section still
            // appears.
            sections[section];
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // A line without '=' or with '=' first (an empty key) is not a key line and is skipped; a
        // duplicate key keeps both lines, and each is checked on its own.
        if (equals > 0)
            sections[section].append({line.left(equals), line.mid(equals + 1)});
    }
    return sections;
}

// Everything that has to hold for a profile to load and to give the encoder what it shows;
// the problems found, empty when the profile is sound.
QStringList formatProblems(const QString &path)
{
    QStringList problems;
    const QList<QByteArray> lines = fileLines(path);
    for (const QByteArray &line : lines) {
        // A "[" ends a section for reading wherever it stands, so only headers may hold one.
        const bool header = line.startsWith('[') && line.endsWith(']') && line.count('[') == 1
                && line.count(']') == 1;
        if (line.contains('[') && !header)
            problems << QStringLiteral("a value holds \"[\": ") + QString::fromUtf8(line);
    }
    const auto sections = keyLines(lines);

    TNewInifile ini(path);
    // Keys match as substrings: every key line must be the line a read of its key finds.
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        for (const auto &[key, value] : section.value()) {
            // The default cannot be an empty string, so a key line the reader fails to find is
            // reported even when its own value is empty.
            if (ini.ReadString(section.key(), key, QStringLiteral("<none>")) != value)
                problems << QStringLiteral("[%1] %2 does not read back as its own line")
                                    .arg(section.key(), key);
        }
    }

    const QString main = QStringLiteral("Main");
    const QString type = ini.ReadString(main, QStringLiteral("Type"), QString());
    // The loader's extension is '.' followed by Type (see everyChoiceLoads), so a Type starting
    // with '.' would give a doubled dot.
    if (type.isEmpty() || type.startsWith(QLatin1Char('.')))
        problems << QStringLiteral("Type \"%1\"").arg(type);
    const int count = ini.ReadInteger(main, QStringLiteral("Para"), 0);
    QStringList numbered;
    for (const auto &[key, value] : sections.value(main)) {
        if (QRegularExpression(QStringLiteral("^\\d+$")).match(key).hasMatch())
            numbered << key;
    }
    QStringList ascending;
    for (int i = 0; i < count; ++i)
        ascending << QString::number(i);
    // Numbered keys in Main must be exactly 0 to Para-1 in file order; e.g. Para=3 with keys 0,2,1
    // gives "0,2,1" against "0,1,2" and is reported, as is a missing Para (0) with any numbered
    // key.
    if (numbered != ascending)
        problems << QStringLiteral("parameter keys in Main: %1 for Para=%2")
                            .arg(numbered.join(QLatin1Char(',')))
                            .arg(count);

    QStringList seen;
    for (int i = 0; i < count; ++i) {
        const QString name = ini.ReadString(main, QString::number(i), QString());
        // Each name becomes a section header below, where a bracket would end the header early.
        if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('['))
            || name.contains(QLatin1Char(']')))
            problems << QStringLiteral("parameter name \"%1\"").arg(name);
        // Names differing only in letter case count as the same parameter.
        if (seen.contains(name, Qt::CaseInsensitive))
            problems << QStringLiteral("parameter \"%1\" twice").arg(name);
        seen << name;
        // The raw lines are searched because a read with a default cannot tell a missing section
        // from an empty key.
        if (!lines.contains(QByteArray('[' + name.toUtf8() + ']')))
            problems << QStringLiteral("no section for \"%1\"").arg(name);
        // A missing Sort reads as -1 and is reported; 1 to 3 select the three grids.
        const int sort = ini.ReadInteger(name, QStringLiteral("Sort"), -1);
        if (sort < 1 || sort > 3)
            problems << QStringLiteral("\"%1\": Sort %2").arg(name).arg(sort);
        // A parameter with List=0 has no choices, so its captions, values and Index are not
        // checked.
        if (!ini.ReadBool(name, QStringLiteral("List"), true))
            continue;
        const QString caption = ini.ReadString(name, QStringLiteral("Caption"), QString());
        const QString value = ini.ReadString(name, QStringLiteral("Value"), QString());
        const QStringList captions = SplitList(caption);
        const QStringList values = SplitList(value);
        // Text after the last comma is dropped without a word: a forgotten final comma.
        if (!caption.endsWith(QLatin1Char(',')) || !value.endsWith(QLatin1Char(',')))
            problems << QStringLiteral("\"%1\": a list without its final comma").arg(name);
        // E.g. Caption "a,b," with Value "1,2,3," gives 2 captions against 3 values.
        if (captions.isEmpty() || values.size() != captions.size())
            problems << QStringLiteral("\"%1\": %2 captions, %3 values")
                                .arg(name)
                                .arg(captions.size())
                                .arg(values.size());
        QStringList distinct;
        for (const QString &item : captions) {
            // The encoder value is found by the first caption matching in any letter case.
            if (distinct.contains(item, Qt::CaseInsensitive))
                problems << QStringLiteral("\"%1\": caption \"%2\" twice").arg(name, item);
            distinct << item;
        }
        const int index = ini.ReadInteger(name, QStringLiteral("Index"), 0);
        // A missing Index reads as 0, which still fails when there are no captions.
        if (index < 0 || index >= captions.size())
            problems << QStringLiteral("\"%1\": Index %2").arg(name).arg(index);
    }

    return problems;
}

// The parameters every shipped profile offers, each in its grid, and a "Video Size" list that
// keeps the source's size by default and offers the size dialog.
QStringList missingStandardParameters(const QString &path)
{
    QStringList problems;
    TNewInifile ini(path);
    const QString main = QStringLiteral("Main");
    QStringList byGrid[3];
    const int count = ini.ReadInteger(main, QStringLiteral("Para"), 0);
    for (int i = 0; i < count; ++i) {
        const QString name = ini.ReadString(main, QString::number(i), QString());
        const int sort = ini.ReadInteger(name, QStringLiteral("Sort"), -1);
        if (sort >= 1 && sort <= 3)
            byGrid[sort - 1] << name;
    }
    const QStringList *required[3] = {&VideoParameters, &AudioParameters, &AdvancedParameters};
    for (int grid = 0; grid < 3; ++grid) {
        for (const QString &name : *required[grid]) {
            if (!byGrid[grid].contains(name))
                problems << QStringLiteral("\"%1\" missing from grid %2").arg(name).arg(grid + 1);
        }
    }
    const QString size = QStringLiteral("Video Size");
    const QStringList sizes = SplitList(ini.ReadString(size, QStringLiteral("Caption"), QString()));
    const QStringList sizeValues
            = SplitList(ini.ReadString(size, QStringLiteral("Value"), QString()));
    const int original = sizes.indexOf(QStringLiteral("Original Size"));
    // A profile without a picture shows its size as a fixed row that offers nothing to choose.
    if (!ini.ReadBool(size, QStringLiteral("List"), true))
        return problems;
    // E.g. Caption "Original Size,640x480,Custom Size," with Value ",640x480,," passes: the
    // Original Size value is empty.
    if (original < 0 || !sizes.contains(QStringLiteral("Custom Size")))
        problems << QStringLiteral("\"Video Size\" without \"Original Size\" and \"Custom Size\"");
    else if (original < sizeValues.size() && !sizeValues.at(original).isEmpty())
        problems << QStringLiteral("\"Original Size\" adds \"%1\"").arg(sizeValues.at(original));
    return problems;
}

} // namespace

// One data row per shipped file for the two data-driven tests, plus one run of the whole program
// over the installed profiles.
class TestShippedProfiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void everyChoiceLoads_data();
    void everyChoiceLoads();
    void everyProfileHasTheStandardParameters_data();
    void everyProfileHasTheStandardParameters();
    void theProgramListsAndLoadsThemAll();

private:
    // File names relative to shippedFolder(), used as row names and as the expected number of
    // profiles in the program's list.
    QStringList m_names;
};

void TestShippedProfiles::initTestCase()
{
    QVERIFY(!sourceDir().isEmpty());
    m_names = FindFilesByExt(shippedFolder(), QStringLiteral(".apf"));
    QVERIFY2(!m_names.isEmpty(), "no profiles in data/Profiles");
}

void TestShippedProfiles::init()
{
    // Messages left from an earlier test would otherwise fail the empty-message check in
    // theProgramListsAndLoadsThemAll.
    fakePlatform().reset();
}

void TestShippedProfiles::everyChoiceLoads_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : m_names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestShippedProfiles::everyChoiceLoads()
{
    QFETCH(QString, name);
    // The shipped file itself is checked before anything is written.
    const QStringList problems = formatProblems(shippedFolder() + QLatin1Char('/') + name);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The copy in a temporary folder takes all the rewrites, so the checkout is never changed.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(QFile::copy(shippedFolder() + QLatin1Char('/') + name, path));
    TProfile profile;
    QVERIFY(ReadProfile(path, profile));
    auto ini = std::make_unique<TNewInifile>(path);
    const QString main = QStringLiteral("Main");
    const int count = ini->ReadInteger(main, QStringLiteral("Para"), 0);
    QCOMPARE(profile.Ext(), QLatin1Char('.') + ini->ReadString(main, QStringLiteral("Type"), {}));

    // Each list parameter with each of its choices in turn, the others as shipped.
    for (int i = 0; i < count; ++i) {
        const QString parameter = ini->ReadString(main, QString::number(i), QString());
        if (!ini->ReadBool(parameter, QStringLiteral("List"), true))
            continue;
        const int grid = ini->ReadInteger(parameter, QStringLiteral("Sort"), -1);
        const int shipped = ini->ReadInteger(parameter, QStringLiteral("Index"), 0);
        const QStringList captions
                = SplitList(ini->ReadString(parameter, QStringLiteral("Caption"), QString()));
        // E.g. captions "a,b,c," give three rounds with Index 0, 1 and 2, each expecting Value
        // "a", "b", "c"; the ini must be saved before ReadProfile reads the file, and it is
        // rebuilt from the file afterwards.
        for (int choice = 0; choice < captions.size(); ++choice) {
            ini->WriteInteger(parameter, QStringLiteral("Index"), choice);
            SaveAndFree(ini);
            try {
                ReadProfile(path, profile);
            } catch (const EListError &error) {
                QFAIL(qPrintable(parameter + QStringLiteral(": ") + error.message()));
            }
            // Sort doubles as the grid number that Value takes.
            QCOMPARE(profile.Value(grid, parameter), captions.at(choice));
            ini = std::make_unique<TNewInifile>(path);
        }
        // The shipped Index is restored before the next parameter, so each parameter is tried with
        // the others as shipped.
        ini->WriteInteger(parameter, QStringLiteral("Index"), shipped);
    }
    SaveAndFree(ini);
    // The file written by TNewInifile must still pass every format check.
    const QStringList afterRewrite = formatProblems(path);
    QVERIFY2(afterRewrite.isEmpty(), qPrintable(afterRewrite.join(QLatin1Char('\n'))));
}

void TestShippedProfiles::everyProfileHasTheStandardParameters_data()
{
    everyChoiceLoads_data();
}

void TestShippedProfiles::everyProfileHasTheStandardParameters()
{
    QFETCH(QString, name);
    const QStringList problems
            = missingStandardParameters(shippedFolder() + QLatin1Char('/') + name);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestShippedProfiles::theProgramListsAndLoadsThemAll()
{
    ProgramFolder folder;
    folder.installShippedProfiles();
    TestWindows windows(StartupInfo {folder.programFile(), {}});
    QComboBox *list = WindowControl<QComboBox>("cmbProfile");
    // One combo entry for each shipped file.
    QCOMPARE(list->count(), m_names.size());
    for (int i = 0; i < list->count(); ++i) {
        list->setCurrentIndex(i);
        // The change handler is called directly after each programmatic selection.
        WindowPart<TProfilePane>()->cmbProfileChange();
        QVERIFY2(fakePlatform().plainMessages.isEmpty(),
                 qPrintable(fakePlatform().plainMessages.join(QLatin1Char('\n'))));
        QVERIFY2(!TheBatch().ProfileExt().isEmpty(), qPrintable(list->itemText(i)));
        // A loaded profile fills at least one of the three grids.
        QVERIFY2(WindowControl<TValueListEditor>("vleVideo")->Count()
                                 + WindowControl<TValueListEditor>("vleAudio")->Count()
                                 + WindowControl<TValueListEditor>("vleAdvanced")->Count()
                         > 0,
                 qPrintable(list->itemText(i)));
        if (i == 0)
            QCOMPARE(TheBatch().ProfileExt(), QStringLiteral(".mp4")); // the default comes first
    }
}

VANTREL_TEST_MAIN(TestShippedProfiles)
#include "tst_shippedprofiles.moc"
