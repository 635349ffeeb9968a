#pragma once

#include <QString>

// Program-wide values, set while the main window is created and kept until the program ends.
extern QString AppDir; // the program's folder, always ending in the directory separator
extern QString VersionText; // "Version" of "Main" in Preferences.ini, "3.0" when absent
