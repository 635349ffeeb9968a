#pragma once

#include "profiles/ui/valuelisteditor.h"

#include <QObject>
#include <QString>

struct TProfile;

// Three parameter grids (video, audio, advanced) showing a profile's rows, each in the grid of
// its number, and editing them: every change made in a grid (a pick, a typed value, a value set
// by code) goes into the profile at once, so the profile is always what the grids show. The
// profile belongs to the grids' owner and must outlive this; it takes in the rows the grids show
// when this is made (their design-time rows).
class TProfileGrids : public QObject
{
    Q_OBJECT
public:
    TProfileGrids(TProfile &profile, TValueListEditor *video, TValueListEditor *audio,
                  TValueListEditor *advanced, QObject *parent = nullptr);

    // Shows the profile: the grids are emptied, from the last row to the first, and every row is
    // appended in the profile's order, so a grid's content-change handler sees each step. With
    // `fitHeights`, each grid becomes its row count of 18-pixel rows high (an empty grid counts
    // its blank row), so that a collapsed section is open again.
    void Show(bool fitHeights = true);
    // The value of the grid's row of that key (a row is appended when there is none), in the
    // profile and in the grid. Grid numbers other than 1, 2 and 3 change nothing.
    void SetValue(int grid, const QString &key, const QString &value);

private:
    // Takes what a grid shows into the profile after the grid changed.
    void takeGrid(int number);

    TProfile &m_profile;
    TValueListEditor *m_grids[3];
    bool m_showing = false;
};

// The look of a parameter grid's cell, applied to the ordinary colours the grid has set:
// silver text for values of read-only rows without a pick list; the value cell of the cursor
// row in the window colour, never highlighted; the key cell of the cursor row in the marker
// blue while the grid has the focus, else black on the window colour.
void PaintParameterCell(const TValueListEditor &grid, int col, int row,
                        TValueListEditor::CellColors &colors);
