#include "platform/programlook.h"

#include "platform/artwork.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QWidget>

namespace {

QString g_family;

// The dialog font's metrics (8 points, 11 pixels) are matched closely by a freely licensed
// Tahoma clone; its files sit outside fontconfig's folders, so the program loads them itself.
// Only the regular face: the clone's bold face has thin strokes on wide advances at this size,
// which drew bold rows letter-spaced with a gap after every slash ("/ tmp/ videos/"). The
// toolkit emboldens the regular face instead, on its own tight advances.
const char *const FontFiles[] = {
        "/usr/share/wine/fonts/tahoma.ttf",
};

QString loadDialogFamily()
{
    QString family;
    for (const char *file : FontFiles) {
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (!family.isEmpty())
        return family;
    // Narrower than the dialog font, so the layout still holds its texts.
    for (const QString &fallback : {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}) {
        if (QFontDatabase::families().contains(fallback))
            return fallback;
    }
    return QApplication::font().family();
}

QString styleSheet()
{
    QFile file(QStringLiteral(":/skin/vantrel.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString DialogFontFamily()
{
    return g_family;
}

QFont DialogFont()
{
    QFont font(g_family.isEmpty() ? QApplication::font().family() : g_family);
    font.setPixelSize(11);
    return font;
}

void ApplyProgramLook()
{
    if (!g_family.isEmpty())
        return;
    Q_INIT_RESOURCE(skin);
    g_family = loadDialogFamily();
    // The windows are laid out in pixels; a font set in points would grow with the screen's
    // resolution and no longer fit them.
    QApplication::setFont(DialogFont());
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    qApp->setStyleSheet(styleSheet());
    // Every window's title bar and the task bar show our own icon.
    QApplication::setWindowIcon(ProgramIcon());
}

void SetTag(QWidget *widget, int tag)
{
    widget->setProperty("Tag", tag);
}

int Tag(const QWidget *widget)
{
    return widget->property("Tag").toInt();
}
