#pragma once

#include <QString>

struct TProfile;
struct TTask;

// Appends the profile's encoder switches, in the order of the profile's numbered parameters, to
// `arguments`: " <switch> <value>" per parameter with both non-empty, " <switch> " for a value
// of "\". A missing profile file appends nothing. Built once per run. A switch or value holding
// a double quote is passed as one argument with the quote in it (QuoteArgument()), so that it
// cannot run on over the output's name.
//
// Rows of a filter switch ("-vf", "-af") are steps of one chain: the first such row gives the
// switch its place, and each later row's value joins it after a comma, in row order. A "-vf"
// value that is a picture size ("1280x720", as the size lists and the size dialog give it) is
// the step FitFilter() makes of it.
//
// Each value is what `shown` holds for the parameter, looked up in the grid ParameterGrid()
// puts it in. A list parameter gives the Value item at the position of the first Caption item
// equal to the shown text in any letter case, or the text itself when no caption is (a custom
// size); a caption without a Value item of its own gives nothing. A read-only plain parameter
// gives the profile's "Value", any other plain parameter the shown text. The profile is only
// read; EIniFileError from reading it, or for a file that is no profile (OpenProfile()),
// reaches the caller.
void BuildProfileArguments(const QString &profilePath, const TProfile &shown, QString &arguments);

// The filter step that fits a picture within `width` x `height` (either way round, so the box
// follows a portrait picture), keeping the shape it is shown at, with square pixels and even
// sides. Written with the filter syntax's escaped commas, so it is one argument without quotes.
QString FitFilter(int width, int height);

// The clip length as the encoder gets it: tenths of a second with a point whatever the locale
// ("5.5"), a whole number when there is no fraction ("12"); rounded to tenths, a half going to
// the even neighbour.
QString ClipLengthText(double seconds);

// " -y[ -ss <start>] -i "<input>"<profile arguments>[ -t <length>] "<output>"": the clip options
// are the task's own, the start as stored (a seek before the input), the length by
// ClipLengthText(); the paths are quoted so that splitting gives them back exactly.
QString BuildTaskCommandLine(const TTask &task, const QString &profileArguments,
                             const QString &outputPath);
