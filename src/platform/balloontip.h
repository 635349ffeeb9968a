#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

// A balloon tip of our own: an icon and a bold title over the text, its tail pointing at the
// spot it was shown for. Unlike the toolkit's tooltip it survives the release of the click that
// showed it; it goes when the pointer leaves the window it belongs to (once the pointer has been
// over it), at the next click anywhere, or after a few seconds. One balloon at a time.
class TBalloonTip : public QWidget
{
    Q_OBJECT
public:
    static void ShowAt(QWidget *window, const QPoint &globalPos, int icon, const QString &title,
                       const QString &text);
    // The balloon on screen, or nullptr.
    static TBalloonTip *Current();
    static void HideCurrent();
    // How long a balloon stays when nothing else hides it.
    static int LifetimeMs;

    QString Title() const { return m_title; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBalloonTip(QWidget *window, int icon, const QString &title, const QString &text);
    QPainterPath outline() const;
    void checkPointer();

    QPointer<QWidget> m_window;
    int m_icon;
    QString m_title;
    QString m_text;
    QTimer m_lifetime;
    QTimer m_pointerWatch;
    // A balloon shown after a key, with the pointer elsewhere, stays until the pointer has come
    // over its window and left it again.
    bool m_pointerWasInside = false;
};
