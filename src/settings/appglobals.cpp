/*
 * Storage for the two program-wide strings that the header declares extern.
 */
#include "settings/appglobals.h"

QString AppDir;
QString VersionText;
