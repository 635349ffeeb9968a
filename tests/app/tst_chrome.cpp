#include "testmain.h"

#include "app/aboutform.h"
#include "platform/helpfile.h"
#include "platform/picturebutton.h"
#include "app/programinfo.h"
#include "profiles/ui/sizeform.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/ui/taskcolumns.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"
#include "testwindows.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

TTaskPane *taskPane()
{
    return WindowPart<TTaskPane>();
}

// A pointer move straight to the widget, as the window system reports it under the pointer.
void moveOver(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton,
                     QGuiApplication::mouseButtons(), Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// The main window's chrome and the windows around it: picture buttons, column spreading,
// About and Help, captions, and the dialogs' relation to the main window.
class TestChrome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pictureButtonStates_data();
    void pictureButtonStates();
    void columnSpreading_data();
    void columnSpreading();
    void listResizeSpreadsTheChange();
    void aboutBox();
    void commandButtonsUncoveredOnAnEmptyList();
    void help_data();
    void help();
    void captions();
    void dialogsStayAboveTheMainWindow();
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestChrome::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
}

void TestChrome::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

void TestChrome::pictureButtonStates_data()
{
    // Steps: m pointer moves over the button, d left press on it, r right press on it,
    // u release over it, a release after moving away, p pointer over the bottom panel,
    // i pointer over the picture behind the buttons.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("state");
    QTest::newRow("hover") << "m" << 1;
    QTest::newRow("hover, then the panel") << "mp" << 0;
    QTest::newRow("hover, then the picture behind") << "mi" << 0;
    QTest::newRow("press") << "d" << 2;
    QTest::newRow("any button presses") << "r" << 2;
    QTest::newRow("moving while pressed stays pressed") << "dm" << 2;
    QTest::newRow("press, release on it") << "du" << 1;
    QTest::newRow("press, release away from it") << "da" << 1;
    QTest::newRow("released away, until the panel") << "dap" << 0;
    QTest::newRow("the panel during a press") << "dp" << 0;
}

void TestChrome::pictureButtonStates()
{
    QFETCH(QString, steps);
    QFETCH(int, state);
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    TPictureButton *button = WindowControl<TPictureButton>("imgStart");
    const QPoint inside(60, 30);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'm':
            moveOver(button, inside);
            break;
        case 'd':
            QTest::mousePress(button, Qt::LeftButton, {}, inside);
            break;
        case 'r':
            QTest::mousePress(button, Qt::RightButton, {}, inside);
            break;
        case 'u':
            QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
            break;
        case 'a':
            // The pressed button receives the release wherever the pointer is.
            moveOver(button, QPoint(-40, 100));
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-40, 100));
            break;
        case 'p':
            moveOver(WindowControl<QWidget>("panBottomRight"), QPoint(170, 5));
            break;
        case 'i':
            moveOver(WindowControl<QLabel>("Image3"), QPoint(5, 85));
            break;
        }
    }
    QCOMPARE(button->Tag, state);
    // The hidden stop button is left as it was.
    QCOMPARE(WindowControl<TPictureButton>("imgStop")->Tag, 0);
}

void TestChrome::columnSpreading_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<QVector<int>>("expected");
    const QVector<int> start = {230, 90, 80, 100};
    QTest::newRow("unchanged") << 0 << start;
    QTest::newRow("the first resize, from 562 to 519") << -43 << QVector<int> {209, 83, 74, 92};
    QTest::newRow("wider by 100") << 100 << QVector<int> {279, 107, 95, 119};
    // 80 + 1.5 and 80 - 1.5: halves go to the even neighbour.
    QTest::newRow("halves up") << 10 << QVector<int> {235, 92, 82, 102};
    QTest::newRow("halves down") << -10 << QVector<int> {225, 88, 78, 98};
}

void TestChrome::columnSpreading()
{
    QFETCH(int, delta);
    QFETCH(QVector<int>, expected);
    QCOMPARE(SpreadColumnWidths({230, 90, 80, 100}, delta), expected);
}

void TestChrome::listResizeSpreadsTheChange()
{
    TAdvListView *list = WindowControl<TAdvListView>("ltvTask");
    QCOMPARE(list->Tag, ColumnSpreadStartWidth);
    const int widths[] = {230, 90, 80, 100};
    for (int column = 0; column < 4; ++column)
        list->SetColumnWidth(column, widths[column]);
    list->Tag = list->width();
    list->resize(list->width() + 100, list->height());
    taskPane()->ltvTaskResize(); // the event comes when the window is shown; the rule is the same
    QCOMPARE(list->Tag, 619);
    QCOMPARE(list->columnWidth(1), 107);
    QCOMPARE(list->columnWidth(3), 119);
    // "Input File" takes what the others leave: the columns fill the list, no empty header.
    const auto filled = [list] {
        int sum = 0;
        for (int column = 0; column < 4; ++column)
            sum += list->columnWidth(column);
        return sum;
    };
    QCOMPARE(filled(), list->viewport()->width());
    // A resize that leaves the width as it is changes no column.
    list->SetColumnWidth(3, 130);
    const int file = list->columnWidth(0);
    taskPane()->ltvTaskResize();
    QCOMPARE(list->columnWidth(3), 130);
    QCOMPARE(list->columnWidth(0), file);
    QCOMPARE(list->Tag, 619);
    QCOMPARE(filled(), list->viewport()->width());
}

void TestChrome::commandButtonsUncoveredOnAnEmptyList()
{
    // The splash over an empty list must not swallow the clicks meant for the tool bars.
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QVERIFY(WindowControl<QWidget>("panbg")->isVisible());
    for (const char *name : {"sbtnDelete", "sbtnClear", "sbtnUp", "sbtnDown", "sbtnAbout",
                             "sbtnHelp", "sbtnAddFile", "sbtnAddDir"}) {
        QToolButton *button = WindowControl<QToolButton>(name);
        const QPoint centre = button->mapTo(MainForm, button->rect().center());
        QWidget *hit = MainForm->childAt(centre);
        QVERIFY2(hit == button || button->isAncestorOf(hit), qPrintable(button->objectName()));
    }
}

void TestChrome::aboutBox()
{
    auto *about = MainForm->findChild<QToolButton *>(QStringLiteral("sbtnAbout"));
    QCOMPARE(about->text(), QStringLiteral("About"));
    MainForm->show();
    about->click();
    QVERIFY(AboutForm->isVisible());
    QVERIFY(!MainForm->isEnabled());
    QCOMPARE(AboutForm->findChild<QLabel *>(QStringLiteral("labProgramName"))->text(),
             ProgramInfo::ProductName);
    AboutForm->btnOKClick();
    QVERIFY(!AboutForm->isVisible());
    QVERIFY(MainForm->isEnabled());

    // Shown again, it is the same box with the same texts.
    TAboutForm *first = AboutForm;
    MainForm->tbtnAboutClick();
    QCOMPARE(AboutForm, first);
    QVERIFY(AboutForm->isVisible());
    AboutForm->close();
    QVERIFY(MainForm->isEnabled());

    // Without a box, the command makes one.
    delete AboutForm.get();
    QVERIFY(!AboutForm);
    MainForm->tbtnAboutClick();
    QVERIFY(AboutForm && AboutForm->isVisible());
    AboutForm->close();
}

void TestChrome::help_data()
{
    QTest::addColumn<bool>("chm");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QStringList>("noProgramFor"); // suffixes the shell has no program for
    QTest::addColumn<bool>("shellFails"); // the shell takes no request
    QTest::addColumn<QString>("opened"); // asked of the shell, relative to the program folder
    QTest::addColumn<QString>("window"); // shown in the program's own help window
    QTest::newRow("the compiled file") << true << true << QStringList() << false << "Vantrel.chm"
                                       << "";
    QTest::newRow("no program for .chm")
            << true << true << QStringList {"chm"} << false << "help/index.html"
            << "";
    QTest::newRow("no compiled file")
            << false << true << QStringList() << false << "help/index.html"
            << "";
    QTest::newRow("no program for either")
            << true << true << QStringList {"chm", "html"} << false << ""
            << "help/index.html";
    QTest::newRow("the shell fails") << true << true << QStringList() << true << "Vantrel.chm"
                                     << "help/index.html";
    QTest::newRow("neither file") << false << false << QStringList() << false << ""
                                  << "";
    QTest::newRow("only a .chm nobody opens") << true << false << QStringList {"chm"} << false << ""
                                              << "";
}

void TestChrome::help()
{
    QFETCH(bool, chm);
    QFETCH(bool, html);
    QFETCH(QStringList, noProgramFor);
    QFETCH(bool, shellFails);
    QFETCH(QString, opened);
    QFETCH(QString, window);
    QCOMPARE(ProgramInfo::HelpFile, m_folder->path() + QStringLiteral("Vantrel.chm"));
    QCOMPARE(HelpHtmlFile(ProgramInfo::HelpFile),
             m_folder->path() + QStringLiteral("help/index.html"));
    if (chm)
        m_folder->writeFile(QStringLiteral("Vantrel.chm"), "ITSF");
    if (html) {
        QDir(m_folder->path()).mkpath(QStringLiteral("help"));
        m_folder->writeFile(QStringLiteral("help/index.html"), "<html></html>");
    }
    fakePlatform().shellCannotOpen = noProgramFor;
    fakePlatform().shellOpenFails = shellFails;

    MainForm->findChild<QToolButton *>(QStringLiteral("sbtnHelp"))->click();
    QCOMPARE(fakePlatform().shellOpens,
             opened.isEmpty() ? QStringList() : QStringList({m_folder->path() + opened}));
    QCOMPARE(fakePlatform().helpPages,
             window.isEmpty() ? QStringList() : QStringList({m_folder->path() + window}));
    QVERIFY(fakePlatform().plainMessages.isEmpty());
    // Help that cannot be shown at all says so, and names what is missing.
    if (!html) {
        QCOMPARE(fakePlatform().messages.size(), 1);
        QCOMPARE(fakePlatform().messages.at(0).text,
                 QStringLiteral("The help cannot be shown: \"%1\" is missing.")
                         .arg(m_folder->path() + QStringLiteral("help/index.html")));
        QCOMPARE(fakePlatform().messages.at(0).owner.data(), MainForm);
    } else {
        QVERIFY(fakePlatform().messages.isEmpty());
    }
}

void TestChrome::captions()
{
    QCOMPARE(MainForm->windowTitle(), QStringLiteral("Vantrel Batch Video Converter V3.0"));
    QCOMPARE(AboutForm->windowTitle(), QStringLiteral("About"));
    QCOMPARE(SettingForm->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(SizeForm->windowTitle(), QStringLiteral("Video Size of output files"));
    // The toolkit appends the display name, when one is set, to every window's caption.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(QCoreApplication::applicationName(), ProgramInfo::ProductName);
}

void TestChrome::dialogsStayAboveTheMainWindow()
{
    // Set at creation, before any of them is first shown.
    for (QWidget *dialog : {static_cast<QWidget *>(AboutForm), static_cast<QWidget *>(SettingForm),
                            static_cast<QWidget *>(SizeForm)}) {
        QVERIFY2(dialog->windowHandle(), qPrintable(dialog->objectName()));
        QCOMPARE(dialog->windowHandle()->transientParent(), MainForm->windowHandle());
        QVERIFY(!dialog->testAttribute(Qt::WA_QuitOnClose));
    }
    MainForm->move(100, 80);
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    MainForm->tbtnSettingClick();
    const QPoint offset
            = SettingForm->frameGeometry().center() - MainForm->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    SettingForm->close();
}

void TestChrome::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("none") << QString();
    QTest::newRow("About") << "AboutForm";
    QTest::newRow("Settings") << "SettingForm";
    QTest::newRow("size") << "SizeForm";
}

void TestChrome::closingTheMainWindowEndsTheProgram()
{
    QFETCH(QString, dialog);
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QWidget *open = nullptr;
    for (QWidget *candidate :
         {static_cast<QWidget *>(AboutForm), static_cast<QWidget *>(SettingForm),
          static_cast<QWidget *>(SizeForm)}) {
        if (candidate->objectName() == dialog)
            open = candidate;
    }
    if (open) {
        open->show();
        QVERIFY(open->isVisible());
    }
    // The message loop must end by itself; a loop still running later is the fault.
    QTimer::singleShot(0, MainForm, [] { MainForm->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!MainForm->isVisible());
    if (open)
        QVERIFY(!open->isVisible());
}

VANTREL_TEST_MAIN(TestChrome)
#include "tst_chrome.moc"
