#include "testmain.h"

#include "app/aboutform.h"
#include "conversion/ui/runpane.h"
#include "platform/programlook.h"
#include "profiles/ui/sizeform.h"
#include "programfolder.h"
#include "settings/ui/settingform.h"
#include "testwindows.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "conversion/progressreport.h"
#include "tasks/mediainfo.h"
#include "tasks/tasklist.h"
#include "tasks/ui/tasklistview.h"
#include "tasks/ui/taskpane.h"

#include <memory>

namespace {

struct TextBox
{
    QWidget *control;
    QString text;
    QRect rect; // where the text lies, in the window's coordinates
    int need; // the width the text needs
    bool cut = false; // a panel or the window's edge hides part of it
};

QString shown(QString text)
{
    // A mnemonic's "&" is not drawn.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
            .remove(QLatin1Char('&'))
            .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The part of the control's rectangle that shows: its parents clip it (a scroll box's content
// outside the box is not on screen).
QRect inWindow(const QWidget *control, const QWidget *window, const QRect &rect)
{
    QRect shown(control->mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *parent = control->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown & window->rect();
}

// Whether a panel or the window's edge hides part of the text: a fixed layout's text lies whole
// in its panel. What a scroll box holds is shown by scrolling, and may lie outside it.
bool cutOff(const QWidget *control, const QWidget *window, const QRect &rect)
{
    for (const QWidget *parent = control->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(parent))
            return false;
    }
    return inWindow(control, window, rect)
            != QRect(control->mapTo(window, rect.topLeft()), rect.size());
}

// The text-bearing controls the window shows now, each with the room its text needs.
QList<TextBox> textBoxes(QWidget *window)
{
    QList<TextBox> boxes;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window))
            continue;
        const QFontMetrics metrics(control->font());
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            const QString text = shown(label->text());
            const QSize size(metrics.horizontalAdvance(text), metrics.height());
            const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            const QRect rect
                    = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, area);
            boxes << TextBox {label, text, inWindow(label, window, rect),
                              size.width() + control->width() - area.width(),
                              cutOff(label, window, rect)};
        } else if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
            auto *button = static_cast<QAbstractButton *>(control);
            boxes << TextBox {button, shown(button->text()),
                              inWindow(button, window, button->rect()), button->sizeHint().width()};
        } else if (auto *push = qobject_cast<QPushButton *>(control)) {
            const QString text = shown(push->text());
            boxes << TextBox {push, text, inWindow(push, window, push->rect()),
                              metrics.horizontalAdvance(text) + 8};
        } else if (auto *tool = qobject_cast<QToolButton *>(control)) {
            const QString text = shown(tool->text());
            if (text.isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            // The style's own measure: its padding, the glyph and the gap beside it.
            const int need = tool->toolButtonStyle() == Qt::ToolButtonTextOnly
                    ? metrics.horizontalAdvance(text) + 2
                    : tool->sizeHint().width();
            boxes << TextBox {tool, text, inWindow(tool, window, tool->rect()), need};
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            const QString text = shown(group->title());
            const QRect title(8, 0, metrics.horizontalAdvance(text) + 4, metrics.height());
            boxes << TextBox {group, text, inWindow(group, window, title), title.right() + 8};
        } else if (auto *combo = qobject_cast<QComboBox *>(control);
                   combo && combo->objectName() != QLatin1String("cmbProfile")) {
            // Every choice, not only the one shown: the style's room for the text beside the
            // arrow, as the box itself would ask for it. A profile's name is the user's, of any
            // length: its box shows the start of it, and the open list all of it.
            int widest = 0;
            for (int i = 0; i < combo->count(); ++i)
                widest = qMax(widest, metrics.horizontalAdvance(shown(combo->itemText(i))));
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int need = combo->style()
                                     ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                        QSize(widest, metrics.height()), combo)
                                     .width();
            boxes << TextBox {combo, shown(combo->currentText()),
                              inWindow(combo, window, combo->rect()), need};
        } else if (qobject_cast<QProgressBar *>(control)) {
            // No text of its own, but a caption beside it must keep clear of it.
            boxes << TextBox {control, QString(), inWindow(control, window, control->rect()), 0};
        } else if (auto *tabs = qobject_cast<QTabBar *>(control)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = shown(tabs->tabText(i));
                const QRect tab = tabs->tabRect(i);
                // Each tab inside the bar, each text inside its tab.
                boxes << TextBox {tabs, text, inWindow(tabs, window, tab),
                                  qMax(tab.right() + 1, metrics.horizontalAdvance(text))};
            }
        }
    }
    return boxes;
}

QString describe(const TextBox &box)
{
    return QStringLiteral("%1 \"%2\"").arg(box.control->objectName(), box.text);
}

// Whole texts inside their controls, and no two texts on top of each other nor closer side by
// side than a few pixels: a caption must end before its value begins.
constexpr int Gap = 3;

void checkWindow(QWidget *window, const QString &state)
{
    const QList<TextBox> boxes = textBoxes(window);
    QVERIFY2(!boxes.isEmpty(), qPrintable(state));
    for (const TextBox &box : boxes) {
        const int room = box.control->width();
        QVERIFY2(box.need <= room,
                 qPrintable(QStringLiteral("%1: %2 needs %3 pixels, has %4")
                                    .arg(state, describe(box))
                                    .arg(box.need)
                                    .arg(room)));
        const QFontMetrics metrics(box.control->font());
        QVERIFY2(
                metrics.height() <= box.control->height(),
                qPrintable(
                        QStringLiteral("%1: %2 is lower than its font").arg(state, describe(box))));
        QVERIFY2(!box.cut,
                 qPrintable(QStringLiteral("%1: %2 is cut off by its panel or the window's edge")
                                    .arg(state, describe(box))));
    }
    for (int i = 0; i < boxes.size(); ++i) {
        for (int j = i + 1; j < boxes.size(); ++j) {
            const TextBox &a = boxes.at(i);
            const TextBox &b = boxes.at(j);
            if (a.control == b.control || a.control->isAncestorOf(b.control)
                || b.control->isAncestorOf(a.control))
                continue;
            // Buttons side by side have their own frames; a label keeps a gap.
            const bool label
                    = qobject_cast<QLabel *>(a.control) || qobject_cast<QLabel *>(b.control);
            const int gap = label ? Gap : 0;
            QVERIFY2(a.rect.isEmpty() || b.rect.isEmpty()
                             || !a.rect.adjusted(-gap, 0, gap, 0).intersects(b.rect),
                     qPrintable(QStringLiteral("%1: %2 overlaps or touches %3")
                                        .arg(state, describe(a), describe(b))));
        }
    }
}

} // namespace

// Every text of every window in the font the windows were laid out for.
class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogFont();
    void boldKeepsItsLettersTogether();
    void mainWindowIdle();
    void mainWindowDuringARun();
    void taskListRows();
    void settingsPages_data();
    void settingsPages();
    void aboutBox();
    void sizeDialog();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestWindows> m_windows;
};

void TestTextFit::initTestCase()
{
    // The texts are measured as a screen of 96 dots per inch shows them.
    QVERIFY(QGuiApplication::testAttribute(Qt::AA_Use96Dpi));
}

void TestTextFit::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_folder->installShippedProfiles();
    m_windows = std::make_unique<TestWindows>(StartupInfo {m_folder->programFile(), {}});
    MainForm->show();
}

void TestTextFit::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

void TestTextFit::dialogFont()
{
    QCOMPARE(DialogFont().pixelSize(), 11);
    QCOMPARE(QApplication::font().pixelSize(), 11);
    QCOMPARE(QFontInfo(MainForm->font()).family(), DialogFontFamily());
    // The Tahoma-metric font is the one the layout was checked with; a machine without it
    // still shows the windows, in a narrower font.
    if (DialogFontFamily() != QLatin1String("Tahoma"))
        QSKIP("The dialog font is not installed (fonts-wine); checked with the fallback only");
}

// Bold text is drawn as tightly as regular text: a bold face whose advances are far wider than
// its strokes leaves gaps between the letters, after a slash most of all.
void TestTextFit::boldKeepsItsLettersTogether()
{
    QFont bold = DialogFont();
    bold.setBold(true);
    const QString path = QStringLiteral("/home/anna/Videos/Emma's birthday.mov");
    const int regularWidth = QFontMetrics(DialogFont()).horizontalAdvance(path);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(path);
    QVERIFY2(
            boldWidth <= regularWidth * 115 / 100,
            qPrintable(
                    QStringLiteral("bold %1 pixels, regular %2").arg(boldWidth).arg(regularWidth)));
}

void TestTextFit::mainWindowIdle()
{
    checkWindow(MainForm, QStringLiteral("idle"));
}

void TestTextFit::mainWindowDuringARun()
{
    WindowPart<TRunPane>()->LockControls();
    WindowPart<TTaskPane>()->LockControls();
    WindowControl<QWidget>("panBottomCenter")->hide();
    WindowControl<QWidget>("panBottomLeft")->show();
    // The longest texts the run gives them.
    WindowPart<TRunPane>()->RunConverting(
            QStringLiteral("a holiday film with a very long name indeed.avi +1 more"));
    WindowControl<QLabel>("labElapsed")->setText(QStringLiteral("00:00:02"));
    WindowControl<QLabel>("labRemaining")->setText(QStringLiteral("10:59:58"));
    WindowControl<QLabel>("labCurProgress")->setText(QStringLiteral("100%"));
    WindowControl<QLabel>("labTotalProgress")->setText(QStringLiteral("100%"));
    WindowControl<QLabel>("labFileCount")->setText(FileCountText({9998, 9999}, 10000));
    checkWindow(MainForm, QStringLiteral("run"));
    // Paused, or stopping after the running files: the other caption and the panel's word.
    auto *pause = MainForm->findChild<QToolButton *>(QStringLiteral("btnRunPause"));
    auto *state = MainForm->findChild<QLabel *>(QStringLiteral("labRunState"));
    QVERIFY(pause && state && pause->isVisibleTo(MainForm));
    QVERIFY(MainForm->findChild<QToolButton *>(QStringLiteral("btnStopAfter")));
    pause->setText(QStringLiteral("Resume"));
    for (const QString &text :
         {QStringLiteral("Paused"), QStringLiteral("Stopping after these files")}) {
        state->setText(text);
        checkWindow(MainForm, QStringLiteral("run: ") + text);
    }
    WindowPart<TRunPane>()->UnlockControls();
    WindowPart<TTaskPane>()->UnlockControls();
}

// Rows tall enough for their font, the running row's bold one included, with air; headers
// whole in their columns; the columns filling the list.
void TestTextFit::taskListRows()
{
    TTaskList &tasks = TheBatch().Tasks();
    const QStringList statuses = {"Complete", "Converting", "Failed", "Stop", "OK"};
    for (const QString &status : statuses) {
        TTask task;
        task.inputFile = QStringLiteral("/home/someone/Videos/holidays/2026/") + status
                + QStringLiteral(" a rather long file name.avi");
        task.duration = QStringLiteral("01:02:03.40");
        task.frameSize = QStringLiteral(" 1440x1080 [SAR 4:3 DAR 16:9]");
        // The widest size the column shows: HDV's anamorphic frame, with its display aspect.
        task.media = ParseMediaInfo(QStringLiteral(
                "  Stream #0:0: Video: h264, yuv420p, 1440x1080 [SAR 4:3 DAR 16:9], 25 fps\n"));
        task.status = StatusFromText(status);
        tasks.Append(task);
    }
    WindowControl<QWidget>("panbg")->hide();
    TAdvListView *list = WindowControl<TAdvListView>("ltvTask");
    const QAbstractItemModel *items = list->model();
    QFont bold = list->font();
    bold.setBold(true);
    const int textHeight = qMax(QFontMetrics(bold).height(), list->fontMetrics().height());
    for (int row = 0; row < tasks.Count(); ++row) {
        const int height = list->visualRect(items->index(row, 0)).height();
        QVERIFY2(height >= textHeight + 4 && height <= textHeight + 10,
                 qPrintable(QStringLiteral("row %1 is %2 pixels for text of %3")
                                    .arg(row)
                                    .arg(height)
                                    .arg(textHeight)));
    }
    // Length, size and status show whole, in the running row's bold too.
    for (int row = 0; row < tasks.Count(); ++row) {
        for (int column = 1; column < items->columnCount(); ++column) {
            const QString text = items->index(row, column).data().toString();
            const int need = QFontMetrics(bold).horizontalAdvance(text) + 8;
            QVERIFY2(need <= list->columnWidth(column),
                     qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                        .arg(text)
                                        .arg(need)
                                        .arg(list->columnWidth(column))));
        }
    }
    QCOMPARE(items->index(0, 2).data().toString(), QStringLiteral("1440x1080 (16:9)"));
    int columns = 0;
    for (int column = 0; column < items->columnCount(); ++column) {
        const QString title = items->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int need = list->header()->fontMetrics().horizontalAdvance(title) + 8;
        QVERIFY2(need <= list->columnWidth(column), qPrintable(title));
        columns += list->columnWidth(column);
    }
    QCOMPARE(columns, list->viewport()->width());
}

void TestTextFit::settingsPages_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("General") << 0;
    QTest::newRow("Profiles") << 1;
}

void TestTextFit::settingsPages()
{
    QFETCH(int, page);
    SettingForm->show();
    SettingForm->pgcSetting->setCurrentIndex(page);
    checkWindow(SettingForm, SettingForm->pgcSetting->tabText(page).trimmed());
    SettingForm->close();
}

void TestTextFit::aboutBox()
{
    AboutForm->show();
    checkWindow(AboutForm, QStringLiteral("About"));
    AboutForm->close();
}

void TestTextFit::sizeDialog()
{
    SizeForm->show();
    checkWindow(SizeForm, QStringLiteral("size"));
    SizeForm->close();
}

VANTREL_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
