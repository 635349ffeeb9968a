/*
 * Checks the help pages in data/help against the program they ship with. Every default input
 * extension must appear on the contents and tasks pages. Every caption on the settings dialog's
 * General tab, and every cmbSyn item, must appear in settings.html, and every shipped .apf profile
 * must be named in profiles.html. Every .html page must be listed after [FILES] in the help
 * project and hold some text. Pages are compared through pageText, so matches run against what a
 * reader sees rather than the raw markup.
 */
#include "testmain.h"

#include "base/filenames.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/inputtypes.h"
#include "testwindows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include <memory>

namespace {

QString helpFolder()
{
    return QDir(sourceDir()).filePath(QStringLiteral("data/help"));
}

// A page's text as a reader sees it: tags gone, entities read.
QString pageText(const QString &page)
{
    QFile file(QDir(helpFolder()).filePath(page));
    // An unreadable page gives an empty string, which every caller treats as a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Comments go before tags, so text inside a comment never counts as shown.
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // &amp; is decoded last: "&amp;lt;" becomes "&lt;", not "<".
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"))
            .simplified();
}

QString shown(QString text)
{
    // Drops each '&' used as a shortcut marker, so "&Output folder" matches "Output folder".
    return text.remove(QLatin1Char('&')).simplified();
}

} // namespace

// The help tells the truth about the program it ships with: the types it accepts, the
// settings it has, the profiles it comes with, and every page is in the compiled help.
class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void everyInputTypeNamed_data();
    void everyInputTypeNamed();
    void everyGeneralSettingNamed();
    void everyShippedProfileDescribed();
    void everyPageCompiled();
};

void TestHelp::everyInputTypeNamed_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("contents") << "index.html";
    QTest::newRow("tasks") << "tasks.html";
}

void TestHelp::everyInputTypeNamed()
{
    QFETCH(QString, page);
    const QString text = pageText(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    for (const QString &extension : DefaultInputExtensions()) {
        // The lookahead rejects an extension followed by a letter or digit, so it counts only as a
        // whole name, not as the start of a longer one.
        const QRegularExpression named(QRegularExpression::escape(extension)
                                       + QStringLiteral("(?![a-z0-9])"));
        QVERIFY2(named.match(text).hasMatch(), qPrintable(extension));
    }
}

// Every caption of the settings dialog's "General" page, as the dialog shows it.
void TestHelp::everyGeneralSettingNamed()
{
    ProgramFolder folder;
    // The windows must exist before SettingForm's controls can be read.
    TestWindows windows(StartupInfo {folder.programFile(), {}});
    const QString text = pageText(QStringLiteral("settings.html"));
    QStringList captions;
    for (const QWidget *control : SettingForm->tabGeneral->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(control))
            captions << shown(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            captions << shown(button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(control))
            captions << shown(group->title());
    }
    // Captionless controls give empty strings, which would match any text.
    captions.removeAll(QString());
    // A floor on the count, so a search that finds almost nothing fails.
    QVERIFY(captions.size() >= 9);
    for (const QString &caption : std::as_const(captions))
        QVERIFY2(text.contains(caption), qPrintable(caption));
    // Combo items are compared as they are, without shown().
    for (int i = 0; i < SettingForm->cmbSyn->count(); ++i)
        QVERIFY2(text.contains(SettingForm->cmbSyn->itemText(i)),
                 qPrintable(SettingForm->cmbSyn->itemText(i)));
}

void TestHelp::everyShippedProfileDescribed()
{
    const QString text = pageText(QStringLiteral("profiles.html"));
    const QStringList profiles
            = FindFilesByExt(QDir(sourceDir()).filePath("data/Profiles/"), QStringLiteral(".apf"));
    QVERIFY(!profiles.isEmpty());
    for (const QString &profile : profiles)
        QVERIFY2(text.contains(RemoveFileExt(profile)), qPrintable(profile));
}

void TestHelp::everyPageCompiled()
{
    QFile project(QDir(helpFolder()).filePath(QStringLiteral("Vantrel.hhp")));
    QVERIFY(project.open(QIODevice::ReadOnly));
    // Only the text after the first [FILES] marker counts, so a page named earlier in the project
    // is not taken as compiled.
    const QString files = QString::fromUtf8(project.readAll()).section(QLatin1String("[FILES]"), 1);
    for (const QString &page : QDir(helpFolder()).entryList({QStringLiteral("*.html")})) {
        QVERIFY2(files.contains(page), qPrintable(page + QStringLiteral(" is not compiled")));
        QVERIFY2(!pageText(page).isEmpty(), qPrintable(page));
    }
}

VANTREL_TEST_MAIN(TestHelp)
#include "tst_help.moc"
