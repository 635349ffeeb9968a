/*
 * Turns the general preferences into one bar-divided line, so a test compares every field in one
 * step.
 */
#pragma once

#include "settings/preferences.h"

#include <QString>

// The general preferences as one comparable line:
// path|syn|open|exit|off|overwrite|simultaneous|subfolders|placement.
inline QString describe(const GeneralPreferences &general)
{
    // The placement goes through int so it prints as its number.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(general.outputPath)
            .arg(general.synMode)
            .arg(general.autoOpenDir)
            .arg(general.autoExit)
            .arg(general.autoTurnOff)
            .arg(general.overwrite)
            .arg(general.simultaneous)
            .arg(general.includeSubfolders)
            .arg(int(general.placement));
}
