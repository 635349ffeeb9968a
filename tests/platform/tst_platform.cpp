/*
 * Tests platform helpers: turning a filter string into Qt name filters, the folder picker's
 * handling of a start folder that does not exist, opening a folder through the shell with a
 * warning when that fails, and the help window's links, pictures and Back button. The folder and
 * shell tests run against fakePlatform(), reset first so its queued answers and recorded requests
 * start empty. The help test drives a real THelpWindow over pages written to a temporary folder.
 */
#include "testmain.h"

#include "platform/helpwindow.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void filterToNameFilters();
    void browseForFolderEmptiesAMissingStart();
    void openFolder_data();
    void openFolder();
    void helpWindowFollowsLinksAndShowsPictures();
};

void TestPlatform::filterToNameFilters()
{
    // Pairs of description and pattern are split by "|". Each pattern's ";" list becomes
    // space-separated with empty entries dropped, and a space is put before the bracket, so "All
    // Support Files(*.avi;*.mpg;)" is expected as "All Support Files (*.avi *.mpg)".
    const QString filter = QStringLiteral("All Support Files(*.avi;*.mpg;)|*.avi;*.mpg;|AVI Files "
                                          "(*.avi)|*.avi|All Files (*.*)|*.*");
    QCOMPARE(Platform::FilterToNameFilters(filter),
             QStringList({QStringLiteral("All Support Files (*.avi *.mpg)"),
                          QStringLiteral("AVI Files (*.avi)"), QStringLiteral("All Files (*.*)")}));
}

void TestPlatform::browseForFolderEmptiesAMissingStart()
{
    fakePlatform().reset();
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/missing");
    // The empty queued answer makes BrowseForFolder return false.
    fakePlatform().folderAnswers.enqueue(QString());
    QVERIFY(!Platform::BrowseForFolder(nullptr, QStringLiteral("T"), QString(), folder));
    QCOMPARE(fakePlatform().folderRequests.size(), 1);
    // A start folder that does not exist reaches the dialog as an empty string.
    QCOMPARE(fakePlatform().folderRequests.at(0).start, QString());

    // This time the folder exists; it is passed on unchanged, and the chosen answer is written
    // back into folder.
    folder = dir.path();
    fakePlatform().folderAnswers.enqueue(QStringLiteral("/chosen"));
    QVERIFY(Platform::BrowseForFolder(nullptr, QStringLiteral("T"), QString(), folder));
    // Requests accumulate across calls, so the second is at index 1.
    QCOMPARE(fakePlatform().folderRequests.at(1).start, dir.path());
    QCOMPARE(folder, QStringLiteral("/chosen"));
}

void TestPlatform::openFolder_data()
{
    QTest::addColumn<bool>("noProgram"); // the desktop has no program for folders
    QTest::addColumn<bool>("refused"); // the shell takes no request
    QTest::addColumn<bool>("opened");
    QTest::newRow("opened") << false << false << true;
    QTest::newRow("no program for folders") << true << false << false;
    QTest::newRow("the shell refuses") << false << true << false;
}

// A folder that cannot be opened is named to the user, never dropped without a word.
void TestPlatform::openFolder()
{
    QFETCH(bool, noProgram);
    QFETCH(bool, refused);
    QFETCH(bool, opened);
    fakePlatform().reset();
    if (noProgram)
        fakePlatform().shellCannotOpen << QStringLiteral("/");
    fakePlatform().shellOpenFails = refused;
    QTemporaryDir dir;
    QWidget owner;
    QCOMPARE(Platform::OpenFolder(&owner, dir.path()), opened);
    QCOMPARE(fakePlatform().shellOpens, noProgram ? QStringList() : QStringList {dir.path()});
    if (opened) {
        QVERIFY(fakePlatform().messages.isEmpty());
        return;
    }
    // Both failure rows expect the same single warning, naming the folder with native separators.
    QCOMPARE(fakePlatform().messages.size(), 1);
    const FakePlatform::Message &message = fakePlatform().messages.at(0);
    // The message is owned by the widget passed to OpenFolder.
    QCOMPARE(message.owner.data(), &owner);
    QCOMPARE(message.text,
             QStringLiteral("The folder \"%1\" cannot be opened: the desktop has no program that "
                            "shows folders.")
                     .arg(QDir::toNativeSeparators(dir.path())));
    QCOMPARE(message.caption, QStringLiteral("Cannot open folder"));
    QCOMPARE(message.icon, Platform::MessageIcon::Warning);
}

// The help's own window: its pages' links lead on, Back returns, pictures show.
void TestPlatform::helpWindowFollowsLinksAndShowsPictures()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("images")));
    // An odd 12x7 size, so the size check below can only match this picture.
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("images/shot.png"))));
    const auto write = [&dir](const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(QStringLiteral("index.html"),
          "<html><head><title>Contents</title></head><body>"
          "<p><a href=\"tasks.html\">Tasks</a></p></body></html>");
    write(QStringLiteral("tasks.html"),
          "<html><head><title>Tasks</title></head><body>"
          "<p><img src=\"images/shot.png\"></p></body></html>");

    THelpWindow window;
    window.ShowPage(dir.filePath(QStringLiteral("index.html")));
    QVERIFY(window.isVisible());
    QTextBrowser *browser = window.Browser();
    QCOMPARE(browser->source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("index.html"))));
    // The title starts with the page's <title> followed by " - ".
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Contents - ")));

    // The link, chosen and followed from the keyboard as a reader would.
    browser->setFocus();
    // In a QTextBrowser, Tab moves to the next link and selects its text, and Return follows the
    // selected link.
    QTest::keyClick(browser, Qt::Key_Tab);
    QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("Tasks"));
    QTest::keyClick(browser, Qt::Key_Return);
    QCOMPARE(browser->source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("tasks.html"))));
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Tasks - ")));
    // The picture is looked up by the relative URL as written in the page.
    const QVariant shown = browser->document()->resource(QTextDocument::ImageResource,
                                                         QUrl(QStringLiteral("images/shot.png")));
    // The document holds the picture it drew (loaded from the page's folder).
    QVERIFY(shown.canConvert<QPixmap>());
    QCOMPARE(qvariant_cast<QPixmap>(shown).size(), QSize(12, 7));

    // The window's first tool button is taken as Back, and it can only be enabled after a link has
    // been followed.
    auto *back = window.findChildren<QToolButton *>().value(0);
    QVERIFY(back && back->isEnabled());
    back->click();
    QCOMPARE(browser->source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("index.html"))));
}

VANTREL_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
