/*
 * Fills the shared product identity strings once from the main window at start, builds the help
 * file's path from the batch's program folder and registers it, then sets the application name and
 * the window caption. ShortProductName reads ProductName, so it gives a useful result only after
 * SetProductInfo has run.
 */
#include "app/programinfo.h"

#include "app/mainform.h"
#include "conversion/batch.h"
#include "platform/helpfile.h"

#include <QGuiApplication>

namespace ProgramInfo {
QString ProductName;
QString WebsiteUrl;
QString CompanyName;
QString MoreProductsUrl;
QStringList OtherProductNames;
QStringList OtherProductUrls;
QString ProductYear;
QString HelpFile;
} // namespace ProgramInfo

void SetProductInfo(TMainForm &mainForm)
{
    using namespace ProgramInfo;
    ProductName = QStringLiteral("Vantrel Batch Video Converter");
    WebsiteUrl = QStringLiteral("https://www.vantrel.example/");
    CompanyName = QStringLiteral("Vantrel Software");
    MoreProductsUrl = QStringLiteral("https://www.vantrel.example/products/");
    OtherProductNames
            = {QStringLiteral("Vantrel Audio Converter"), QStringLiteral("Vantrel DVD Ripper"),
               QStringLiteral("Vantrel Video Joiner")};
    OtherProductUrls = {QStringLiteral("https://www.vantrel.example/audio-converter/"),
                        QStringLiteral("https://www.vantrel.example/dvd-ripper/"),
                        QStringLiteral("https://www.vantrel.example/video-joiner/")};
    ProductYear = QStringLiteral("2026");
    // No separator is added here, so the help path is right only if ProgramFolder already ends in
    // one.
    HelpFile = mainForm.Batch().ProgramFolder() + QStringLiteral("Vantrel.chm");
    SetApplicationHelpFile(HelpFile);

    // The application's title. Not the display name: the toolkit would append that to every
    // window's caption.
    QGuiApplication::setApplicationName(ProductName);
    // The caption is the name, a blank, a V and the version, so a version of 3.1 gives "<name>
    // V3.1".
    mainForm.setWindowTitle(ProductName + QStringLiteral(" V") + mainForm.Batch().Place().version);
}

QString ShortProductName()
{
    using ProgramInfo::ProductName;
    // Cuts at the first blank only: a three-word name loses just its first word, and a name with
    // no blank comes back whole.
    const int blank = ProductName.indexOf(QLatin1Char(' '));
    return blank >= 0 ? ProductName.mid(blank + 1) : ProductName;
}
