#pragma once

#include "profiles/ui/valuelisteditor.h"

#include <QString>

class TNewInifile;

// Fills three parameter grids (video, audio, advanced, in this order) from the profile file at
// `path`. A missing file changes nothing. Otherwise the grids are emptied and every parameter is
// appended, in the profile's order, to the grid ParameterGrid() gives: list parameters as pick
// lists showing their "Index" item (read-only to typing), others showing "Caption", read-only
// as "ReadOnly" says. `profileExt` receives "." + "Type" (default "mp4") before the parameters
// are read; pass nullptr to leave "Type" unread. The file is rewritten through the INI store and
// each grid becomes RowCount() rows of 18 pixels high (an empty grid counts its blank row).
//
// Throws EListError for an "Index" outside its pick list: the load stops at that parameter and
// everything done before stays (the extension set, the earlier rows filled, the failing row with
// its pick list but an empty value); the file is not rewritten and the heights are unchanged.
// Throws EIniFileError when the file cannot be read; a load only reads, so a file that cannot be
// written back (a read-only install) loads all the same.
void LoadProfileIntoGrids(const QString &path, TValueListEditor *const grids[3],
                          QString *profileExt);

// The look of a parameter grid's cell, applied to the ordinary colours the grid has set:
// silver text for values of read-only rows without a pick list; the value cell of the cursor
// row in the window colour, never highlighted; the key cell of the cursor row in the marker
// blue while the grid has the focus, else black on the window colour.
void PaintParameterCell(const TValueListEditor &grid, int col, int row,
                        TValueListEditor::CellColors &colors);

// Writes the choices shown in three parameter grids (video, audio, advanced) into the profile
// they were loaded from (or a copy of it), parameter by parameter in the profile's order:
// - a "ReadOnly" parameter is never written;
// - a list parameter gets "Index", the position of its row's value in the row's pick list;
// - any other parameter gets its row's text as both "Caption" and "Value".
// Each parameter is looked for in the grid that ParameterGrid() gives for it, by name. A
// parameter that grid does not show (a load that stopped part-way, grids of another profile)
// is left as it is in the file, rather than overwritten with an empty choice.
void SaveParameterGrids(TNewInifile &ini, const TValueListEditor *const grids[3]);
