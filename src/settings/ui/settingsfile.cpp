#include "settings/ui/settingsfile.h"

#include "base/newinifiles.h"
#include "platform/platform.h"
#include "settings/preferences.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>

bool UseSettingsFile(QWidget *owner, const QString &path,
                     const std::function<void(TNewInifile &)> &use, WriteBack writeBack)
{
    std::unique_ptr<TNewInifile> ini;
    try {
        ini = std::make_unique<TNewInifile>(path);
    } catch (const EIniFileError &error) {
        ReportFileError(owner, error.message());
        return false;
    }
    if (!ini->HoldsText()) {
        TellSettingsNotText(owner, path);
        // Read as a file that holds nothing, so everyone finds the defaults; written nowhere.
        TNewInifile nothing((QString()));
        use(nothing);
        return true;
    }
    use(*ini);
    // Writes that leave every line as it was (closing without having changed anything) are a
    // pure read too: the file on disk already says it all.
    const bool modified = ini->Modified();
    try {
        SaveAndFree(ini);
    } catch (const EIniFileError &error) {
        if (!modified)
            return true;
        if (writeBack == WriteBack::Report)
            ReportFileError(owner, error.message());
        return false;
    }
    return true;
}

void TellSettingsNotText(QWidget *owner, const QString &path)
{
    // Told once, through a window the user can see; then left alone for good.
    static QSet<QString> told;
    const QString key = QFileInfo(path).absoluteFilePath();
    if (told.contains(key) || (owner && !owner->isVisible()))
        return;
    told.insert(key);
    // Once the event loop turns: a window being shown stands first.
    const QPointer<QWidget> guarded(owner);
    QTimer::singleShot(0, owner ? static_cast<QObject *>(owner) : qApp,
                       [guarded, message = SettingsNotTextMessage(path)] {
                           ReportFileError(guarded, message);
                       });
}

void ReportFileError(QWidget *owner, const QString &message)
{
    Platform::MessageBox(owner, message, QGuiApplication::applicationDisplayName(),
                         Platform::MessageIcon::Error, Platform::MessageButtons::Ok);
}
