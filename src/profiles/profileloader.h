#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TNewInifile;
struct TProfile;

// A position outside a list, as a profile's "Index" can name one. The message is the text the
// user sees: "List index out of bounds (<index>)".
class EListError : public std::runtime_error
{
public:
    explicit EListError(int index);

    QString message() const { return m_message; }
    int index() const { return m_index; }

private:
    QString m_message;
    int m_index;
};

// Grid numbers of the parameter grids: 1 video, 2 audio, 3 advanced.
enum ParameterGridNumber { VideoGrid = 1, AudioGrid = 2, AdvancedGrid = 3 };

// The one rule for which grid holds a parameter, shared by every reader of a profile (the main
// window's grids, the settings dialog's grids and the encoder arguments), so that a value is
// always read from the grid it is shown in. Walk the parameters in their profile order and pass
// the grid the previous parameter went to (0 for the first one):
// - "Sort" 1, 2 or 3 gives that grid;
// - any other "Sort" breaks the format; such a parameter joins the grid of the parameter before
//   it, and the first parameter of a profile goes to the video grid.
int ParameterGrid(int sort, int previousGrid);

// The names of a profile's parameters, in their order: the values of the keys "0", "1", ... of
// "Main". "Para" says how many there are, but the list never goes past the keys that are there:
// the first number without a key ends it. So a count far beyond the file's keys costs no more
// than the keys themselves. Every reader of a profile walks its parameters through this.
QStringList ParameterNames(const TNewInifile &ini);

// Opens the profile file at `path` for reading. Throws EIniFileError, with a message naming the
// profile, when the file cannot be read or is no profile: not 8-bit text (UTF-16, binary
// bytes), or without "Type" in "Main". Such a file would otherwise load as a profile of no
// parameters and convert without any of its settings. Every reader of a profile opens it here.
std::unique_ptr<TNewInifile> OpenProfile(const QString &path);

// Reads the profile file at `path` into `profile`. A missing file changes nothing and gives
// false. Otherwise the rows are emptied, then "Type" is read and every parameter becomes a row,
// in the profile's order, in the grid ParameterGrid() gives: a list parameter ("List", default
// true) with its "Caption" items as pick list, showing item "Index" (default 0); any other
// showing its "Caption". The file is only read, never written.
//
// Throws EListError for an "Index" outside its pick list: the read stops at that parameter and
// what was read stays (the path and type, the rows before it, the failing row with its pick list
// but an empty value). Throws EIniFileError as OpenProfile() does, with the rows emptied.
bool ReadProfile(const QString &path, TProfile &profile);
