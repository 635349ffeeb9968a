/*
 * A Qt table model whose rows each own a caption, SubItemCount sub-item texts, a hint, media info
 * and a selection mark. Rows are added and removed with begin and end calls around each vector
 * change; every setter ends in rowChanged, which repaints the row's visible columns. Selection
 * marks are kept in the rows and reported through selectionMarkChanged and selectionMarksChanged;
 * RemoveSelected and MoveSelected group marked rows into runs with selectedRuns, as the task list
 * does.
 */
#include "tasks/tasklistmodel.h"

#include <algorithm>

namespace {

// The sub-item shown in the "Size" column.
constexpr int FrameSizeSubItem = 1;

// Above this many runs of selected rows, Remove takes them out in one pass.
constexpr std::size_t ManyRuns = 64;

} // namespace

TTaskListModel::TTaskListModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

int TTaskListModel::AddRow(const QString &caption)
{
    const int row = Count();
    beginInsertRows({}, row, row);
    auto added = std::make_unique<Row>();
    added->caption = caption;
    // Every row gets SubItemCount empty texts, so SubItem and data can index subItems directly.
    for (int i = 0; i < SubItemCount; ++i)
        added->subItems << QString();
    m_rows.push_back(std::move(added));
    endInsertRows();
    return row;
}

void TTaskListModel::DeleteRow(int row)
{
    if (!valid(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void TTaskListModel::Clear()
{
    // An empty model returns early, so beginRemoveRows never gets the range 0 to -1.
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, Count() - 1);
    m_rows.clear();
    endRemoveRows();
}

std::vector<std::pair<int, int>> TTaskListModel::selectedRuns() const
{
    std::vector<std::pair<int, int>> runs;
    // Example: marks on rows 0, 1 and 3 give runs (0, 1) and (3, 3).
    for (int row = 0; row < Count(); ++row) {
        if (!m_rows[row]->selected)
            continue;
        int last = row;
        while (last + 1 < Count() && m_rows[last + 1]->selected)
            ++last;
        runs.emplace_back(row, last);
        row = last;
    }
    return runs;
}

void TTaskListModel::RemoveSelected()
{
    const std::vector<std::pair<int, int>> runs = selectedRuns();
    if (runs.empty())
        return;
    // No row that stays is selected. Unmarking first lets the view drop its selection in one
    // go, instead of trimming it again at every removal.
    for (const auto &run : runs) {
        for (int row = run.first; row <= run.second; ++row)
            m_rows[row]->selected = false;
    }
    emit selectionMarksChanged();
    // Every removal costs the model a walk over the table of persistent indexes, which keeps
    // the size it had at its fullest (a selection of many separate rows holds two per row).
    // Many runs are therefore taken out in one pass, with the list shown afresh.
    if (runs.size() > ManyRuns) {
        // Reset: dropped rows are set to null, then remove_if compacts the vector in one pass.
        beginResetModel();
        for (const auto &run : runs) {
            for (int row = run.first; row <= run.second; ++row)
                m_rows[row].reset();
        }
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                    [](const std::unique_ptr<Row> &row) { return !row; }),
                     m_rows.end());
        endResetModel();
        return;
    }
    // From the last run up, so the positions of the runs still to go stay as found.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
        endRemoveRows();
    }
}

void TTaskListModel::MoveSelected(int step)
{
    if (step != -1 && step != 1)
        return;
    int first = Count();
    int last = -1;
    for (const auto &run : selectedRuns()) {
        // The unselected task beside the run, on the side it moves towards.
        const int neighbour = step < 0 ? run.first - 1 : run.second + 1;
        if (neighbour < 0 || neighbour >= Count())
            continue;
        const auto begin = m_rows.begin();
        // Example, step 1 with a run in rows 2 to 3: rotating rows 2 to 4 brings row 4 to row 2
        // and the run to rows 3 to 4; rows move as pointers, so marks travel with them.
        if (step < 0)
            std::rotate(begin + neighbour, begin + run.first, begin + run.second + 1);
        else
            std::rotate(begin + run.first, begin + run.second + 1, begin + neighbour + 1);
        first = std::min(first, std::min(neighbour, run.first));
        last = std::max(last, std::max(neighbour, run.second));
    }
    // Nothing moved: no dataChanged and no marks signal.
    if (last < 0)
        return;
    // One dataChanged spans every rotated run and its neighbour across all visible columns.
    emit dataChanged(index(first, 0), index(last, VisibleColumns - 1));
    emit selectionMarksChanged();
}

QString TTaskListModel::Caption(int row) const
{
    return valid(row) ? m_rows[row]->caption : QString();
}

void TTaskListModel::SetCaption(int row, const QString &caption)
{
    if (!valid(row))
        return;
    m_rows[row]->caption = caption;
    rowChanged(row);
}

QString TTaskListModel::SubItem(int row, int subItem) const
{
    // Out-of-range rows or sub-items read as an empty string, and the setter below ignores them.
    if (!valid(row) || subItem < 0 || subItem >= SubItemCount)
        return {};
    return m_rows[row]->subItems.at(subItem);
}

void TTaskListModel::SetSubItem(int row, int subItem, const QString &text)
{
    if (!valid(row) || subItem < 0 || subItem >= SubItemCount)
        return;
    m_rows[row]->subItems[subItem] = text;
    rowChanged(row);
}

QString TTaskListModel::Hint(int row) const
{
    return valid(row) ? m_rows[row]->hint : QString();
}

void TTaskListModel::SetHint(int row, const QString &hint)
{
    if (!valid(row))
        return;
    m_rows[row]->hint = hint;
    rowChanged(row);
}

TMediaInfo TTaskListModel::MediaInfo(int row) const
{
    return valid(row) ? m_rows[row]->media : TMediaInfo();
}

void TTaskListModel::SetMediaInfo(int row, const TMediaInfo &info)
{
    if (!valid(row))
        return;
    m_rows[row]->media = info;
    rowChanged(row);
}

bool TTaskListModel::Selected(int row) const
{
    return valid(row) && m_rows[row]->selected;
}

void TTaskListModel::SetSelected(int row, bool selected)
{
    if (!valid(row) || m_rows[row]->selected == selected)
        return;
    m_rows[row]->selected = selected;
    emit selectionMarkChanged(row, selected);
}

int TTaskListModel::FirstSelected() const
{
    for (int row = 0; row < Count(); ++row) {
        if (m_rows[row]->selected)
            return row;
    }
    return -1;
}

int TTaskListModel::SelectedCount() const
{
    int count = 0;
    for (const auto &row : m_rows)
        count += row->selected ? 1 : 0;
    return count;
}

int TTaskListModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : Count();
}

int TTaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : VisibleColumns;
}

QVariant TTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return {};
    const Row &row = *m_rows[index.row()];
    // Column 0 holds the caption and column c the sub-item c - 1, so the Size column is column 2.
    const bool sizeColumn = index.column() == 1 + FrameSizeSubItem;
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return row.caption;
        const QString size = sizeColumn ? SizeColumnText(row.media) : QString();
        // The Size column shows SizeColumnText of the media when that gives text, else the stored
        // sub-item.
        return size.isEmpty() ? row.subItems.at(index.column() - 1) : size;
    }
    if (role == Qt::ToolTipRole) {
        QStringList lines;
        if (sizeColumn)
            lines << SizeColumnLine(row.media);
        lines << row.hint;
        // Empty entries are dropped, so the size line and the hint are joined by a blank line only
        // when both exist, and a row with neither gives no tooltip.
        lines.removeAll(QString());
        if (!lines.isEmpty())
            return lines.join(QStringLiteral("\n\n"));
    }
    return {};
}

QVariant TTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[VisibleColumns] = {"Input File", "Length", "Size", "Status"};
    // Only horizontal display titles; a section outside 0 to VisibleColumns - 1 gives an empty
    // variant.
    return section >= 0 && section < VisibleColumns ? QString::fromLatin1(titles[section])
                                                    : QVariant();
}

Qt::ItemFlags TTaskListModel::flags(const QModelIndex &index) const
{
    // Rows can be enabled and selected but carry no edit or drag flags.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TTaskListModel::rowChanged(int row)
{
    // Repaints all visible columns of the row, since the hint shows as the tooltip of every column
    // and the media in the Size column.
    emit dataChanged(index(row, 0), index(row, VisibleColumns - 1));
}
