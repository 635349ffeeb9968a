// The program's windows on a real X server with a window manager: screenshots of every window
// (saved under the build folder), the main window's regions where the layout puts them, the
// captions as the window manager shows them, and dialogs that stay above the main window.
// scripts/help-pictures.sh runs it to take the help's pictures of the windows.
#include "testmain.h"

#include "app/aboutform.h"
#include "conversion/batch.h"
#include "conversion/ui/runpane.h"
#include "platform/artwork.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/intake.h"
#include "tasks/tasklist.h"
#include "tasks/taskrecord.h"
#include "tasks/ui/tasklistview.h"
#include "testclips.h"
#include "testwindows.h"
#include "windowinputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

QString shotFolder()
{
    return QString::fromLocal8Bit(qgetenv("VANTREL_SCREENSHOTS"));
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The caption the window manager shows, and the stacking order it keeps (bottom first).
QString managedTitle(const QWidget *window)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("getwindowname"), QString::number(window->winId())});
}

QList<WId> stacking()
{
    const QString line
            = run(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    const int hash = line.indexOf(QLatin1Char('#'));
    for (const QString &id : line.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << WId(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

QString helpFolder()
{
    return QString::fromLocal8Bit(qgetenv("VANTREL_HELP_PICTURES"));
}

// Where the help's pictures find their videos: a folder with a person's names in it, in place of
// the test's temporary one.
QString pictureVideos()
{
    return QString::fromLocal8Bit(qgetenv("VANTREL_PICTURE_VIDEOS"));
}

// A few videos as a person has them, each the size and length its row then shows.
struct Clip
{
    const char *name;
    const char *size;
    int seconds;
};
const Clip Clips[] = {
        {"Lisbon - tram 28.mp4", "1280x720", 9},
        {"Emma's birthday.mov", "640x360", 12},
        {"Garden in spring.avi", "640x480", 7},
        {"Drone over the lake.mkv", "854x480", 10},
};
constexpr int ClipCount = int(sizeof(Clips) / sizeof(Clips[0]));

QImage screenShot(const QString &name)
{
    QTest::qWait(400); // the window manager's frames and the last repaints
    QApplication::processEvents();
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (!shotFolder().isEmpty())
        image.save(QDir(shotFolder()).filePath(name + QStringLiteral(".png")));
    return image;
}

// A picture for the help: the window with its frame, as the user sees it.
void helpPicture(const QImage &screen, const QWidget *window, const QString &name)
{
    if (helpFolder().isEmpty())
        return;
    QDir().mkpath(helpFolder());
    QVERIFY(screen.copy(window->frameGeometry())
                    .save(QDir(helpFolder()).filePath(name + QStringLiteral(".png"))));
}

QColor at(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point);
}

bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The window's frame around its panels.
const QColor FrameBlue(46, 88, 140);

} // namespace

class TestXvfbWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowIdle();
    void mainWindowDuringARun();
    void settingsDialogStaysOnTop();
    void aboutBoxAndSizeDialog();
    void everyWindowShowsTheProgramIcon();

private:
    void clickMainWindow();
    QTemporaryDir m_media;
    QTemporaryDir m_output;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestXvfbWindows::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run through run-in-xvfb.sh)");
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        QSKIP("needs ffmpeg");
    if (!shotFolder().isEmpty())
        QDir().mkpath(shotFolder());
    const QString videos = pictureVideos().isEmpty() ? m_media.path() : pictureVideos();
    QStringList clips;
    for (const Clip &clip : Clips) {
        const QString path = QDir(videos).filePath(QString::fromUtf8(clip.name));
        TestClip made;
        made.seconds = clip.seconds;
        made.size = QString::fromLatin1(clip.size);
        made.videoOptions << QStringLiteral("-q:v") << QStringLiteral("5");
        made.audioCodec = QStringLiteral("aac");
        QString error;
        QVERIFY2(makeTestClip(path, made, &error), qPrintable(error));
        clips << path;
    }
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->installRealEncoder());
    m_folder->installShippedProfiles();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), clips});
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QVERIFY(QTest::qWaitFor([] { return !TheBatch().Intake().Busy(); }, 60000));
    const QString output = pictureVideos().isEmpty()
            ? m_output.path()
            : QDir(pictureVideos()).filePath(QStringLiteral("Converted"));
    QVERIFY(QDir().mkpath(output));
    WindowControl<QLineEdit>("edtOutputdir")
            ->setText(QDir::toNativeSeparators(output) + QDir::separator());
    SettingForm->chkOpenDir->setChecked(false);
    SettingForm->chkExit->setChecked(false);
    SettingForm->chkTurnoff->setChecked(false);
}

void TestXvfbWindows::cleanupTestCase()
{
    m_windows.reset();
    m_folder.reset();
    // What the pictures were taken from, for the test that they are taken again after a change.
    if (!helpFolder().isEmpty()) {
        QFile manifest(QDir(helpFolder()).filePath(WindowInputs::ManifestName()));
        QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        manifest.write(
                WindowInputs::Manifest(QString::fromLocal8Bit(qgetenv("VANTREL_SOURCE_DIR"))));
    }
}

void TestXvfbWindows::mainWindowIdle()
{
    QCOMPARE(TheBatch().Tasks().Count(), ClipCount);
    // Each row shows the size its video has.
    const QAbstractItemModel *rows = WindowControl<TAdvListView>("ltvTask")->model();
    for (int row = 0; row < ClipCount; ++row)
        QCOMPARE(rows->index(row, 2).data().toString(), QString::fromLatin1(Clips[row].size));
    QCOMPARE(managedTitle(MainForm), QStringLiteral("Vantrel Batch Video Converter V3.0"));
    helpPicture(screenShot(QStringLiteral("main-idle")), MainForm, QStringLiteral("main-idle"));
    const QImage client = MainForm->screen()->grabWindow(MainForm->winId()).toImage();
    QCOMPARE(client.size(), QSize(812, 547));
    // The frame around the panels is one blue: along the top under the title bar, left of the
    // task pane and of the bottom, right of the profile column, and behind the picture buttons
    // down to the window's bottom right corner.
    for (const QPoint &point :
         {QPoint(5, 3), QPoint(400, 12), QPoint(806, 8), QPoint(4, 200), QPoint(806, 300),
          QPoint(4, 500), QPoint(806, 470), QPoint(806, 543), QPoint(640, 543), QPoint(790, 460)})
        QVERIFY2(near(at(client, point), FrameBlue),
                 qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    // The task list's header, in its colour, at (18, 12) of the task pane.
    QVERIFY(near(at(client, QPoint(18 + 180, 15 + 12 + 4)), QColor(202, 227, 255)));
    // The "Output" section's header at the top of the profile column's scroll box.
    QVERIFY(near(at(client, QPoint(552 + 150, 15 + 244 + 9)), QColor(91, 172, 242)));
    // The start picture at (16, 16) of the right bottom panel, as drawn.
    const QImage start = StartPicture(0).toImage();
    for (const QPoint &point : {QPoint(100, 20), QPoint(34, 32), QPoint(66, 55)}) {
        QVERIFY2(
                near(at(client, QPoint(628 + 16, 457 + 16) + point), start.pixelColor(point), 12),
                qPrintable(QStringLiteral("start picture at %1,%2").arg(point.x()).arg(point.y())));
    }
}

void TestXvfbWindows::mainWindowDuringARun()
{
    bool shot = false;
    QTimer watch;
    watch.setInterval(100);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (shot || TheBatch().State() != RunState::Running || TheBatch().Clock().elapsed < 1)
            return;
        shot = true;
        // Checked before the picture: the run goes on while the picture waits for the frames.
        QVERIFY(WindowControl<QWidget>("panBottomLeft")->isVisible());
        QVERIFY(!WindowControl<QWidget>("panBottomCenter")->isVisible());
        helpPicture(screenShot(QStringLiteral("main-run")), MainForm, QStringLiteral("main-run"));
        // Paused, the panel says so and the button reads Resume; the run then goes on.
        auto *pause = MainForm->findChild<QToolButton *>(QStringLiteral("btnRunPause"));
        QVERIFY(pause);
        pause->click();
        QVERIFY(TheBatch().Paused());
        QCOMPARE(pause->text(), QStringLiteral("Resume"));
        helpPicture(screenShot(QStringLiteral("main-paused")), MainForm,
                    QStringLiteral("main-paused"));
        pause->click();
        QVERIFY(!TheBatch().Paused());
    });
    watch.start();
    WindowControl<QComboBox>("cmbProfile")->setCurrentIndex(0);
    WindowPart<TProfilePane>()->cmbProfileChange();
    WindowPart<TRunPane>()->imgStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!TheBatch().Running(), 120000);
    watch.stop();
    QVERIFY2(shot, "the run ended before a second had passed");
    for (int row = 0; row < ClipCount; ++row)
        QCOMPARE(TaskText(TheBatch().Tasks().At(row), tfStatus), QStringLiteral("Complete"));
    helpPicture(screenShot(QStringLiteral("main-after-run")), MainForm,
                QStringLiteral("main-after-run"));
}

void TestXvfbWindows::clickMainWindow()
{
    const QPoint point = MainForm->mapToGlobal(QPoint(60, 60));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(point.x()),
                       QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(500);
}

void TestXvfbWindows::settingsDialogStaysOnTop()
{
    MainForm->tbtnSettingClick();
    QVERIFY(QTest::qWaitForWindowExposed(SettingForm));
    QCOMPARE(managedTitle(SettingForm), QStringLiteral("Settings"));
    screenShot(QStringLiteral("settings-general"));
    clickMainWindow();
    // The window manager lists a window only once it has managed it, later on a loaded machine.
    QList<WId> order;
    QTRY_VERIFY_WITH_TIMEOUT(
            (order = stacking(),
             order.contains(MainForm->winId()) && order.contains(SettingForm->winId())),
            20000);
    QVERIFY2(order.indexOf(SettingForm->winId()) > order.indexOf(MainForm->winId()),
             "the main window came up over the settings dialog");
    screenShot(QStringLiteral("settings-after-click-on-main"));
    SettingForm->pgcSetting->setCurrentIndex(1);
    screenShot(QStringLiteral("settings-profiles"));
    SettingForm->btnCancelClick();
    QVERIFY(MainForm->isEnabled());
}

void TestXvfbWindows::aboutBoxAndSizeDialog()
{
    MainForm->tbtnAboutClick();
    QVERIFY(QTest::qWaitForWindowExposed(AboutForm));
    QCOMPARE(managedTitle(AboutForm), QStringLiteral("About"));
    screenShot(QStringLiteral("about"));
    // Centred on the main window from the first showing on: the second is where the first was.
    QTRY_VERIFY_WITH_TIMEOUT(AboutForm->frameGeometry().size() != AboutForm->size(), 20000);
    const QRect first = AboutForm->frameGeometry();
    QVERIFY2((first.center() - MainForm->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("About at %1,%2").arg(first.x()).arg(first.y())));
    AboutForm->btnOKClick();
    MainForm->tbtnAboutClick();
    QVERIFY(QTest::qWaitForWindowExposed(AboutForm));
    QTest::qWait(300);
    QCOMPARE(AboutForm->frameGeometry(), first);
    clickMainWindow();
    QList<WId> order;
    QTRY_VERIFY_WITH_TIMEOUT(
            (order = stacking(),
             order.contains(MainForm->winId()) && order.contains(AboutForm->winId())),
            20000);
    QVERIFY(order.indexOf(AboutForm->winId()) > order.indexOf(MainForm->winId()));
    AboutForm->btnOKClick();

    SizeForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(SizeForm));
    QCOMPARE(managedTitle(SizeForm), QStringLiteral("Video Size of output files"));
    screenShot(QStringLiteral("size"));
    SizeForm->btnCancelClick();
    QVERIFY(MainForm->isEnabled());
}

// The title bars and the task bar take a window's icon from its _NET_WM_ICON property.
void TestXvfbWindows::everyWindowShowsTheProgramIcon()
{
    for (QWidget *window :
         {static_cast<QWidget *>(MainForm), static_cast<QWidget *>(AboutForm),
          static_cast<QWidget *>(SettingForm), static_cast<QWidget *>(SizeForm)}) {
        const QString icon = run(QStringLiteral("xprop"),
                                 {QStringLiteral("-id"), QString::number(window->winId()),
                                  QStringLiteral("_NET_WM_ICON")});
        // "_NET_WM_ICON(CARDINAL) = " and then width, height and the pixels, size by size.
        QVERIFY2(icon.contains(QLatin1String("Icon (16 x 16)"))
                         || icon.contains(QLatin1String("= 16, 16,")),
                 qPrintable(window->objectName() + QStringLiteral(": ") + icon.left(80)));
    }
}

VANTREL_TEST_MAIN(TestXvfbWindows)
#include "xvfb_windows.moc"
