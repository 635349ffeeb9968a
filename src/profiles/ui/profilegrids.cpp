/*
 * Keeps a profile's rows and three value-list grids in step both ways. Show writes the profile
 * into the grids while a flag makes takeGrid ignore the grids' change notifications. Outside Show,
 * each grid change runs takeGrid, which pairs the grid's rows by position with that grid's profile
 * rows, updating values, dropping extras and appending new rows. PaintParameterCell is a separate
 * helper that the owners' cell-drawing handlers call.
 */
#include "profiles/ui/profilegrids.h"

#include "profiles/profile.h"
#include "profiles/profileloader.h"

#include <QScopedValueRollback>

namespace {

const QColor ReadOnlyValueColor(192, 192, 192);
const QColor CursorRowColor(49, 106, 197);
// One pixel above the default row height for the row's line, giving 18 pixels per row.
constexpr int GridRowHeight = TValueListEditor::DefaultRowHeight + 1;

} // namespace

TProfileGrids::TProfileGrids(TProfile &profile, TValueListEditor *video, TValueListEditor *audio,
                             TValueListEditor *advanced, QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_grids {video, audio, advanced}
{
    // Starting with no rows lets takeGrid append each grid's design-time rows in turn, video
    // first, so the profile's order follows the grids.
    m_profile.rows.clear();
    for (int number = VideoGrid; number <= AdvancedGrid; ++number) {
        takeGrid(number);
        connect(m_grids[number - 1], &TValueListEditor::stringsChange, this,
                [this, number] { takeGrid(number); });
    }
}

void TProfileGrids::Show(bool fitHeights)
{
    // The profile already holds what the grids are about to show.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // While m_showing is set, takeGrid ignores the change notifications that Clear and AppendRow
    // raise; the rollback resets the flag even if a step throws.
    for (TValueListEditor *grid : m_grids)
        grid->Clear();
    for (const TProfileRow &row : std::as_const(m_profile.rows)) {
        // row.grid must be 1, 2 or 3, since it indexes m_grids from zero.
        TValueListEditor *grid = m_grids[row.grid - 1];
        // Rows are addressed by position, not by name, so each row fills its own.
        const int shown = grid->AppendRow(row.key, QString());
        if (row.list) {
            grid->SetRowEditStyle(shown, TValueListEditor::esPickList);
            grid->SetRowPickList(shown, row.pickList);
        }
        grid->SetRowReadOnly(shown, row.FixedText());
        grid->SetValue(shown, row.value);
    }
    if (!fitHeights)
        return;
    // Fitting uses 18 pixels per row with no extra outer line, one pixel less than the expanded
    // height ToggleSection gives.
    for (TValueListEditor *grid : m_grids)
        grid->setFixedHeight(grid->RowCount() * GridRowHeight);
}

void TProfileGrids::SetValue(int grid, const QString &key, const QString &value)
{
    if (grid < VideoGrid || grid > AdvancedGrid)
        return;
    m_profile.SetValue(grid, key, value);
    m_grids[grid - 1]->SetValues(key, value);
}

void TProfileGrids::takeGrid(int number)
{
    if (m_showing)
        return;
    const TValueListEditor *grid = m_grids[number - 1];
    // Positions in m_profile.rows of this grid's rows in profile order; the grid's i-th row is
    // paired with the i-th of them.
    const QVector<int> rows = m_profile.GridRows(number);
    // Only showing a profile deletes rows; from the back, so the other positions hold.
    for (int i = rows.size() - 1; i >= grid->Count(); --i)
        m_profile.rows.removeAt(rows.at(i));
    // Extra profile rows were removed last first above: with 6 video rows in the profile and 4 in
    // the grid, positions 5 and then 4 go, leaving 0 to 3 to pair here.
    for (int i = 0; i < grid->Count(); ++i) {
        if (i < rows.size()) {
            m_profile.rows[rows.at(i)].value = grid->Value(i);
            continue;
        }
        // A grid row with no profile row yet becomes a new row at the end, taking its key, edit
        // style, pick list and value from the grid.
        TProfileRow added;
        added.key = grid->Key(i);
        added.grid = number;
        added.list = grid->RowEditStyle(i) == TValueListEditor::esPickList;
        // A pick-list row is never stored as read-only, whatever the grid reports.
        added.readOnly = !added.list && grid->RowReadOnly(i);
        added.pickList = grid->RowPickList(i);
        added.value = grid->Value(i);
        m_profile.rows.append(added);
    }
}

void PaintParameterCell(const TValueListEditor &grid, int col, int row,
                        TValueListEditor::CellColors &colors)
{
    // Only value cells of read-only rows without a pick list turn silver, the same rule takeGrid
    // uses to store readOnly.
    if (col == TValueListEditor::ValueColumn && grid.RowReadOnly(row)
        && grid.RowEditStyle(row) != TValueListEditor::esPickList)
        colors.font = ReadOnlyValueColor;
    // rowColor keeps silver for a cell that is already silver and is black otherwise, so
    // recolouring the cursor row below keeps the read-only look.
    const QColor rowColor = colors.font == ReadOnlyValueColor ? ReadOnlyValueColor : Qt::black;
    const QColor window = grid.palette().color(QPalette::Base);
    // Cells off the cursor row keep the grid's ordinary colours, apart from the silver set above.
    if (row != grid.Row())
        return;
    if (col == TValueListEditor::ValueColumn) {
        colors.font = rowColor;
        colors.brush = window;
    } else if (col == TValueListEditor::KeyColumn) {
        if (grid.HasFocusWithin()) {
            colors.brush = CursorRowColor;
        } else {
            colors.font = rowColor;
            colors.brush = window;
        }
    }
}
