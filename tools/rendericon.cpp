// Renders the program's icon into the icon theme folders a desktop looks in:
//     rendericon <icon.svg> <folder>
// writes <folder>/hicolor/<n>x<n>/apps/vantrel.png for each size and the drawing itself as
// <folder>/hicolor/scalable/apps/vantrel.svg.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Checks the arguments, loads the drawing once, then paints it into a fresh transparent square
// image for each size and saves it, stopping with status 1 at the first failure; the drawing is
// copied last, so status 0 means every file was written, and 2 means wrong arguments.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rendericon <icon.svg> <folder>\n");
        return 2;
    }
    // Set before the application object is built so it needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so clearing it keeps uncovered areas
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Finishes painting before the image is saved.
        painter.end();
        if (!folder.mkpath(apps) || !image.save(folder.filePath(apps + "/vantrel.png"))) {
            std::fprintf(stderr, "rendericon: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    const QString scalable = QStringLiteral("hicolor/scalable/apps");
    folder.mkpath(scalable);
    // QFile::copy refuses to overwrite, so an older copy is removed first.
    QFile::remove(folder.filePath(scalable + "/vantrel.svg"));
    return QFile::copy(source, folder.filePath(scalable + "/vantrel.svg")) ? 0 : 1;
}
