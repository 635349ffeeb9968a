#include "testmain.h"

#include "platform/balloontip.h"
#include "platform/realplatform.h"

#include <QElapsedTimer>

// The real balloon tip: it outlives the release of the click that showed it, and goes with the
// next click, the pointer leaving its window, or its time.
class TestBalloonTip : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void showsTitleAndTextAndOutlivesTheRelease();
    void goes_data();
    void goes();
    void outlineShows();
    void shownAwayFromThePointer();
};

namespace {

QWidget *shownWindow(QWidget &window)
{
    window.resize(240, 120);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    QCursor::setPos(window.mapToGlobal(QPoint(50, 50)));
    return &window;
}

void showTip(QWidget *window)
{
    Platform::RealServices().showBalloonTip(window, Platform::TipInfo, QStringLiteral("Tip:"),
                                            QStringLiteral("Please select a file in Task List."));
}

} // namespace

void TestBalloonTip::cleanup()
{
    TBalloonTip::HideCurrent();
    QTRY_VERIFY(!TBalloonTip::Current());
    TBalloonTip::LifetimeMs = 6000;
}

void TestBalloonTip::showsTitleAndTextAndOutlivesTheRelease()
{
    QWidget window;
    QVERIFY(shownWindow(window));
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 50));
    showTip(&window);
    TBalloonTip *tip = TBalloonTip::Current();
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(tip->Title(), QStringLiteral("Tip:"));
    QCOMPARE(tip->Text(), QStringLiteral("Please select a file in Task List."));
    // Its tail points at the pointer, from below.
    QVERIFY(tip->geometry().top() >= QCursor::pos().y());
    QVERIFY(tip->geometry().left() <= QCursor::pos().x());

    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::qWait(300);
    QVERIFY(TBalloonTip::Current() && TBalloonTip::Current()->isVisible());
    // A second tip replaces the first.
    showTip(&window);
    QTRY_VERIFY(tip != TBalloonTip::Current() || !tip->isVisible());
}

void TestBalloonTip::goes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another click") << "click";
    QTest::newRow("the pointer leaves the window") << "leave";
    QTest::newRow("its time is up") << "time";
}

void TestBalloonTip::goes()
{
    QFETCH(QString, how);
    QWidget window;
    QVERIFY(shownWindow(window));
    if (how == QLatin1String("time"))
        TBalloonTip::LifetimeMs = 300;
    QElapsedTimer shown;
    shown.start();
    showTip(&window);
    QVERIFY(TBalloonTip::Current());
    QTest::qWait(150);
    // Gone by now only when a busy machine let its whole time pass.
    QVERIFY(TBalloonTip::Current() || shown.elapsed() >= TBalloonTip::LifetimeMs);
    if (how == QLatin1String("click"))
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(80, 60));
    else if (how == QLatin1String("leave"))
        QCursor::setPos(window.mapToGlobal(QPoint(400, 400)));
    QTRY_VERIFY(!TBalloonTip::Current());
}

// The balloon's edge is drawn inside its shape, in a colour that stands out from its face:
// along each side, the outermost pixel the shape keeps is the outline's.
void TestBalloonTip::outlineShows()
{
    QWidget window;
    QVERIFY(shownWindow(window));
    showTip(&window);
    TBalloonTip *tip = TBalloonTip::Current();
    QVERIFY(tip);
    const QImage picture = tip->grab().toImage();
    const QRegion shape = tip->mask();
    const QColor face = picture.pixelColor(tip->width() / 2, tip->height() - 4);
    const int middle = tip->height() / 2 + 5;
    const QPoint edges[]
            = {{0, middle}, {tip->width() - 1, middle}, {tip->width() / 2, tip->height() - 1}};
    for (const QPoint &edge : edges) {
        QVERIFY2(shape.contains(edge),
                 qPrintable(QStringLiteral("%1,%2 cut away").arg(edge.x()).arg(edge.y())));
        const QColor pixel = picture.pixelColor(edge);
        const int difference = qAbs(pixel.red() - face.red()) + qAbs(pixel.green() - face.green())
                + qAbs(pixel.blue() - face.blue());
        QVERIFY2(difference > 150,
                 qPrintable(QStringLiteral("%1,%2 is %3, the face %4")
                                    .arg(edge.x())
                                    .arg(edge.y())
                                    .arg(pixel.name(), face.name())));
    }
}

// Asked for after a key, with the pointer elsewhere: below the window, and there until the
// pointer has been over the window and left it.
void TestBalloonTip::shownAwayFromThePointer()
{
    QWidget window;
    QVERIFY(shownWindow(window));
    const QPoint away = window.mapToGlobal(QPoint(400, 400));
    QCursor::setPos(away);
    showTip(&window);
    TBalloonTip *tip = TBalloonTip::Current();
    QVERIFY(tip);
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    QVERIFY(tip->geometry().top() >= frame.bottom());
    QVERIFY(tip->geometry().left() <= frame.left() + 24);
    QTest::qWait(300);
    QVERIFY(TBalloonTip::Current());
    QCursor::setPos(window.mapToGlobal(QPoint(50, 50)));
    QTest::qWait(300);
    QVERIFY(TBalloonTip::Current());
    QCursor::setPos(away);
    QTRY_VERIFY(!TBalloonTip::Current());
}

VANTREL_TEST_MAIN(TestBalloonTip)
#include "tst_balloontip.moc"
