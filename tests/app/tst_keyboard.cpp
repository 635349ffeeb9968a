#include "testmain.h"

#include "app/aboutform.h"
#include "app/programinfo.h"
#include "profiles/ui/sizeform.h"
#include "profiles/ui/valuelisteditor.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "tasks/tasklist.h"
#include "tasks/ui/tasklistview.h"
#include "testwindows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

TAdvListView *taskList()
{
    return WindowControl<TAdvListView>("ltvTask");
}

// The window's pixels around a control: its own rectangle and a few pixels beyond, where a
// focus frame may lie.
QImage around(QWidget *window, QWidget *control)
{
    const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(rect.adjusted(-3, -3, 3, 3) & window->rect()).toImage();
}

bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace

// The keyboard: every control the Tab key reaches shows that it has the focus, the dialogs
// answer Escape and Enter as their buttons do, and the main window's keys start, stop and
// open the help.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void focusIsVisible_data();
    void focusIsVisible();
    void dialogKeys_data();
    void dialogKeys();
    void enterPressesTheFocusedButton();
    void keyInAGridEditorStaysThere();
    void mainWindowKeys();

private:
    QWidget *window(const QString &name) const;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestKeyboard::init()
{
    fakePlatform().reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_folder->installShippedProfiles();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    // A task in the list, so the list is shown and not the splash over the empty list.
    TTask task;
    task.inputFile = m_folder->filePath(QStringLiteral("clip.avi"));
    task.duration = QStringLiteral("00:00:05");
    TheBatch().Tasks().Append(task);
    WindowControl<QWidget>("panbg")->hide();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
}

void TestKeyboard::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

QWidget *TestKeyboard::window(const QString &name) const
{
    if (name == QLatin1String("main"))
        return MainForm;
    if (name == QLatin1String("about"))
        return AboutForm;
    if (name == QLatin1String("size"))
        return SizeForm;
    return SettingForm;
}

void TestKeyboard::focusIsVisible_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page");
    QTest::newRow("main window") << "main" << -1;
    QTest::newRow("settings, General") << "settings" << 0;
    QTest::newRow("settings, Profiles") << "settings" << 1;
    QTest::newRow("About") << "about" << -1;
    QTest::newRow("custom size") << "size" << -1;
}

// Each Tab moves the focus on; the control it left must look different from when it had it.
void TestKeyboard::focusIsVisible()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    QWidget *shown = this->window(window);
    QVERIFY(activate(shown));
    if (page >= 0)
        SettingForm->pgcSetting->setCurrentIndex(page);
    QTest::keyClick(shown, Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QStringList unmarked;
    int reached = 0;
    for (QWidget *focused = first; reached < 80;) {
        QTest::qWait(20);
        const QImage withFocus = around(shown, focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next);
        // The only control that takes the focus keeps it: compared with no focus at all.
        if (next == focused)
            focused->clearFocus();
        QTest::qWait(20);
        if (around(shown, focused) == withFocus)
            unmarked << QStringLiteral("%1 (%2)").arg(focused->objectName(),
                                                      focused->metaObject()->className());
        ++reached;
        if (next == focused || next == first)
            break;
        focused = next;
    }
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("no focus mark: ") + unmarked.join(", ")));
}

void TestKeyboard::dialogKeys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    // Escape is the dialog's Cancel (About has only OK); Enter its OK.
    QTest::newRow("settings, Escape") << "settings" << int(Qt::Key_Escape) << false;
    QTest::newRow("settings, Enter") << "settings" << int(Qt::Key_Return) << true;
    QTest::newRow("About, Escape") << "about" << int(Qt::Key_Escape) << false;
    QTest::newRow("About, Enter") << "about" << int(Qt::Key_Enter) << false;
    QTest::newRow("size, Escape") << "size" << int(Qt::Key_Escape) << false;
    QTest::newRow("size, Enter") << "size" << int(Qt::Key_Return) << true;
}

void TestKeyboard::dialogKeys()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, saved);
    QWidget *dialog = this->window(window);
    WindowControl<TValueListEditor>("vleVideo")
            ->SetValues(QStringLiteral("Video Size"), QStringLiteral("Custom Size"));
    SizeForm->edtWidth->setText(QStringLiteral("640"));
    SizeForm->edtHeight->setText(QStringLiteral("360"));
    SettingForm->chkExit->setChecked(false);
    QVERIFY(activate(dialog));
    QVERIFY(!MainForm->isEnabled());
    // A box that does not use the key itself has the focus: a check box, an edit box.
    if (dialog == SettingForm) {
        SettingForm->chkExit->setFocus();
        SettingForm->chkExit->setChecked(true);
    } else if (dialog == SizeForm) {
        SizeForm->edtHeight->setFocus();
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                    Qt::Key(key));
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(MainForm->isEnabled());
    if (dialog == SettingForm) {
        const QByteArray file = m_folder->readFile(QStringLiteral("Preferences.ini"));
        QCOMPARE(file.contains("Auto Exit=1"), saved);
    } else if (dialog == SizeForm) {
        QCOMPARE(WindowControl<TValueListEditor>("vleVideo")->Values(QStringLiteral("Video Size")),
                 saved ? QStringLiteral("640x360") : QStringLiteral("Original Size"));
    }
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    QVERIFY(activate(SettingForm));
    SettingForm->btnCancel->setFocus();
    SettingForm->chkExit->setChecked(true);
    QTest::keyClick(SettingForm->btnCancel, Qt::Key_Return);
    QTRY_VERIFY(!SettingForm->isVisible());
    QVERIFY(!m_folder->readFile(QStringLiteral("Preferences.ini")).contains("Auto Exit=1"));
    // "Load Default" asks first; Enter on it asks too, and closes nothing.
    QVERIFY(activate(SettingForm));
    SettingForm->btnDefault->setFocus();
    fakePlatform().messageAnswers << Platform::IdNo;
    QTest::keyClick(SettingForm->btnDefault, Qt::Key_Enter);
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).caption, QStringLiteral("Load Default"));
    QVERIFY(SettingForm->isVisible());
}

// Escape in a grid's open editor cancels the edit, not the dialog.
void TestKeyboard::keyInAGridEditorStaysThere()
{
    QVERIFY(activate(SettingForm));
    SettingForm->pgcSetting->setCurrentIndex(1);
    TValueListEditor *grid = SettingForm->vleVideo;
    int row = -1;
    QVERIFY(grid->FindRow(QStringLiteral("Bit Rate"), row));
    grid->setFocus();
    grid->SetCurrentCell(TValueListEditor::ValueColumn, row);
    grid->edit(grid->currentIndex());
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(SettingForm->isVisible());
    QTRY_VERIFY(!editor->isVisible() || grid->viewport()->findChild<QLineEdit *>() != editor);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!SettingForm->isVisible());
}

void TestKeyboard::mainWindowKeys()
{
    QVERIFY(activate(MainForm));
    taskList()->setFocus();
    // F1: the help, as the Help button opens it.
    m_folder->writeFile(QStringLiteral("Vantrel.chm"), "help");
    QTest::keyClick(taskList(), Qt::Key_F1);
    QCOMPARE(fakePlatform().shellOpens.size(), 1);
    QCOMPARE(fakePlatform().shellOpens.at(0), ProgramInfo::HelpFile);
    // F5 starts: with an output folder that does not exist, Start says so.
    WindowControl<QLineEdit>("edtOutputdir")
            ->setText(m_folder->filePath(QStringLiteral("missing/")));
    QTest::keyClick(taskList(), Qt::Key_F5);
    QCOMPARE(fakePlatform().messages.size(), 1);
    QCOMPARE(fakePlatform().messages.at(0).caption, QStringLiteral("Output path does not exist"));
    // With a dialog up the main window takes no keys.
    SettingForm->show();
    QTest::keyClick(MainForm, Qt::Key_F5);
    QCOMPARE(fakePlatform().messages.size(), 1);
    SettingForm->close();
}

VANTREL_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
