#pragma once

#include <QString>

struct TProfile;
struct ltvItemData;

// Appends the profile's encoder switches, in the order of the profile's numbered parameters, to
// `arguments`: " <switch> <value>" per parameter with both non-empty, " <switch> " for a value
// of "\". A missing profile file appends nothing. Built once per run.
//
// Each value is what `shown` holds for the parameter, looked up in the grid ParameterGrid()
// puts it in. A list parameter gives the Value item at the position of the first Caption item
// equal to the shown text in any letter case, or the text itself when no caption is (a custom
// size); a caption without a Value item of its own gives nothing. A read-only plain parameter
// gives the profile's "Value", any other plain parameter the shown text. The profile is
// rewritten through the INI store, as every reader of it does; EIniFileError from reading it
// reaches the caller, while a failure to write it back is ignored (nothing was changed).
void BuildProfileArguments(const QString &profilePath, const TProfile &shown, QString &arguments);

// The clip length as the encoder gets it: tenths of a second with a point whatever the locale
// ("5.5"), a whole number when there is no fraction ("12"); rounded to tenths, a half going to
// the even neighbour.
QString ClipLengthText(double seconds);

// " -y[ -ss <start>] -i "<input>"<profile arguments>[ -t <length>] "<output>"": the clip options
// are the task's own, the start as stored (a seek before the input), the length by
// ClipLengthText(); the paths are quoted so that splitting gives them back exactly.
QString BuildTaskCommandLine(const ltvItemData &task, const QString &profileArguments,
                             const QString &outputPath);
