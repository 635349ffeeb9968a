#include "settings/ui/settingsfile.h"

#include "platform/platform.h"
#include "profiles/newinifiles.h"

#include <QGuiApplication>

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

void ReportFileError(QWidget *owner, const QString &message)
{
    Platform::MessageBox(owner, message, QGuiApplication::applicationDisplayName(),
                         Platform::MessageIcon::Error, Platform::MessageButtons::Ok);
}
