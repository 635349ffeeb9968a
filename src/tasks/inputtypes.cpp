#include "tasks/inputtypes.h"

QStringList DefaultInputExtensions()
{
    // The eight classic types keep their places at the front: the filter and the folder
    // patterns list them first. Today's video containers follow, then sound-only files, which
    // every profile converts as well (a video profile then writes its container with sound only).
    // An animated GIF is moving pictures too: phones and web pages hand them out as clips.
    static const char *const extensions[]
            = {".avi",  ".mpg", ".mpeg", ".mp4",  ".wmv", ".mov",  ".vob", ".asf",  ".mkv",
               ".webm", ".m4v", ".ts",   ".m2ts", ".mts", ".flv",  ".3gp", ".ogv",  ".dv",
               ".gif",  ".mp3", ".m4a",  ".aac",  ".wav", ".flac", ".ogg", ".opus", ".wma"};
    QStringList list;
    for (const char *extension : extensions)
        list << QLatin1String(extension);
    return list;
}

QString BuildInputMask(const QStringList &extensions)
{
    QString mask;
    for (const QString &extension : extensions)
        mask += QLatin1Char('*') + extension + QLatin1Char(';');
    return mask;
}

QString BuildOpenFilter(const QStringList &extensions)
{
    const QString mask = BuildInputMask(extensions);
    QString filter = QStringLiteral("All Support Files(") + mask + QStringLiteral(")|") + mask
            + QLatin1Char('|');
    for (const QString &extension : extensions) {
        const QString name = extension.mid(1).toUpper();
        filter += name + QStringLiteral(" Files (*") + extension + QStringLiteral(")|*") + extension
                + QLatin1Char('|');
    }
    return filter + QStringLiteral("All Files (*.*)|*.*");
}
