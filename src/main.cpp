#include "app/application.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {

// --help and --version are answered on the terminal, without a window (or a display) at all.
// Anything else on the command line is a path for the task list, as it always was.
int answerWithoutWindow(int argc, char *argv[])
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        version = version || std::strcmp(argv[i], "--version") == 0
                || std::strcmp(argv[i], "-V") == 0;
    }
    if (!help && !version)
        return -1;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (help) {
        out << "Usage: vantrel [FILE|FOLDER...]\n"
               "       vantrel LIST.tmp\n"
               "Opens the converter's window with the files and folders given in its task list.\n"
               "A first parameter ending in .tmp names a text file listing one path per line.\n"
               "\n"
               "  -h, --help     print this help\n"
               "  -V, --version  print the version\n"
               "\n"
               "To convert without a window, from a terminal or a script: vantrel-cli --help\n";
        return 0;
    }
    // Read only: the window program writes the preferences, and not from here.
    const QString versionText
            = LoadPreferences(SettingsPlaceFor(QCoreApplication::applicationDirPath()),
                              PreferencesAccess::ReadOnly)
                      .version;
    out << "vantrel " << versionText << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const int answered = answerWithoutWindow(argc, argv);
    if (answered >= 0)
        return answered;
    return RunApplication(argc, argv);
}
