/*
 * Keeps the help's window pictures in step with the code that shapes the windows, and checks that
 * each picture a page shows exists. The first test parses two manifests through hashes into
 * name-to-hash maps and compares them: the one stored beside the pictures, and one
 * WindowInputs::Manifest builds now from the sources. The second test scans each page's img tags
 * against the images folder.
 */
#include "coretestmain.h"

#include "programfolder.h"
#include "windowinputs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// The help's pictures of the windows are kept in the repository. They must be taken again
// (scripts/help-pictures.sh) whenever what shapes the windows changes, and every picture a page
// shows must be there.
class TestHelpPictures : public QObject
{
    Q_OBJECT
private slots:
    void takenFromTheWindowsAsTheyAre();
    void everyPictureAPageShowsIsThere();
};

namespace {

QDir pictures()
{
    return QDir(QDir(sourceDir()).filePath(QStringLiteral("data/help/images")));
}

// Each line splits at its first double space, with the hash before it and the name after it. For
// example, "ab12  main.png" maps "main.png" to "ab12". Lines with no gap, or starting with one,
// are skipped.
QMap<QString, QByteArray> hashes(const QByteArray &manifest)
{
    QMap<QString, QByteArray> files;
    for (const QByteArray &line : manifest.split('\n')) {
        const int gap = line.indexOf("  ");
        if (gap > 0)
            files.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    return files;
}

} // namespace

void TestHelpPictures::takenFromTheWindowsAsTheyAre()
{
    QFile stored(pictures().filePath(WindowInputs::ManifestName()));
    QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
    const QMap<QString, QByteArray> then = hashes(stored.readAll());
    const QMap<QString, QByteArray> now = hashes(WindowInputs::Manifest(sourceDir()));
    QVERIFY(!now.isEmpty());
    QStringList changed;
    // Names from both maps, so an entry in only one counts as changed: value() gives an empty hash
    // for the missing side.
    QSet<QString> names(then.keyBegin(), then.keyEnd());
    for (auto it = now.keyBegin(); it != now.keyEnd(); ++it)
        names.insert(*it);
    for (const QString &name : std::as_const(names)) {
        if (then.value(name) != now.value(name))
            changed << name;
    }
    // Sorted, since QSet order is unspecified, so the message lists names stably.
    changed.sort();
    QVERIFY2(changed.isEmpty(),
             qPrintable(QStringLiteral("The windows changed since the help's pictures were taken "
                                       "(%1); take them again with scripts/help-pictures.sh")
                                .arg(changed.join(QStringLiteral(", ")))));
}

void TestHelpPictures::everyPictureAPageShowsIsThere()
{
    const QDir help(QDir(sourceDir()).filePath(QStringLiteral("data/help")));
    // Only double-quoted src values under images/ are matched; the captured name is relative to
    // that folder.
    const QRegularExpression image(QStringLiteral("<img src=\"images/([^\"]+)\""));
    int shown = 0;
    for (const QString &name : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile page(help.filePath(name));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (auto it = image.globalMatch(text); it.hasNext(); ++shown) {
            const QString picture = it.next().captured(1);
            QVERIFY2(pictures().exists(picture), qPrintable(name + QStringLiteral(": ") + picture));
        }
    }
    // No match at all means the pattern found nothing, not that every picture is there.
    QVERIFY(shown > 0);
}

VANTREL_CORE_TEST_MAIN(TestHelpPictures)
#include "tst_helppictures.moc"
