#include "profiles/ui/profilegrids.h"

#include "profiles/newinifiles.h"
#include "profiles/profilecatalogue.h"
#include "profiles/profileloader.h"
#include "settings/profilesaver.h"

#include <QFileInfo>

#include <memory>

namespace {

const QColor ReadOnlyValueColor(192, 192, 192);
const QColor CursorRowColor(49, 106, 197);
constexpr int GridRowHeight = TValueListEditor::DefaultRowHeight + 1;

} // namespace

void LoadProfileIntoGrids(const QString &path, TValueListEditor *const grids[3],
                          QString *profileExt)
{
    if (!QFileInfo(path).isFile())
        return;
    for (int i = 0; i < 3; ++i)
        grids[i]->Clear();

    // Released without saving when a parameter fails: the file stays as it was.
    auto ini = std::make_unique<TNewInifile>(path);
    const QString main = QStringLiteral("Main");
    if (profileExt)
        *profileExt = QLatin1Char('.')
                + ini->ReadString(main, QStringLiteral("Type"), QStringLiteral("mp4"));
    int grid = 0;
    for (const QString &name : ParameterNames(*ini)) {
        grid = ParameterGrid(ini->ReadInteger(name, QStringLiteral("Sort"), -1), grid);
        TValueListEditor *target = grids[grid - 1];
        const bool readOnly = ini->ReadBool(name, QStringLiteral("ReadOnly"), false);
        // Rows are addressed by position, not by name, so each parameter fills its own row.
        const int row = target->AppendRow(name, QString());
        target->SetRowReadOnly(row, readOnly);
        const QString caption = ini->ReadString(name, QStringLiteral("Caption"), QString());
        if (ini->ReadBool(name, QStringLiteral("List"), true)) {
            const QStringList items = SplitList(caption);
            target->SetRowEditStyle(row, TValueListEditor::esPickList);
            target->SetRowPickList(row, items);
            const int index = ini->ReadInteger(name, QStringLiteral("Index"), 0);
            if (index < 0 || index >= items.size())
                throw EListError(index);
            target->SetValue(row, items.at(index));
            // Picking only: a list row takes no typing, whatever "ReadOnly" says.
            target->SetRowReadOnly(row, true);
        } else {
            target->SetValue(row, caption);
        }
    }
    WriteBackAndFree(ini);

    for (int i = 0; i < 3; ++i)
        grids[i]->setFixedHeight(grids[i]->RowCount() * GridRowHeight);
}

void PaintParameterCell(const TValueListEditor &grid, int col, int row,
                        TValueListEditor::CellColors &colors)
{
    if (col == TValueListEditor::ValueColumn && grid.RowReadOnly(row)
        && grid.RowEditStyle(row) != TValueListEditor::esPickList)
        colors.font = ReadOnlyValueColor;
    const QColor rowColor = colors.font == ReadOnlyValueColor ? ReadOnlyValueColor : Qt::black;
    const QColor window = grid.palette().color(QPalette::Base);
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

void SaveParameterGrids(TNewInifile &ini, const TValueListEditor *const grids[3])
{
    int grid = 0;
    // Names first: a parameter's writes must not change which parameters follow it.
    for (const QString &name : ParameterNames(ini)) {
        // Every parameter moves the grid on, read-only ones too, exactly as loading does.
        grid = ParameterGrid(ini.ReadInteger(name, QStringLiteral("Sort"), -1), grid);
        if (ini.ReadBool(name, QStringLiteral("ReadOnly"), false))
            continue;
        if (grid < VideoGrid || grid > AdvancedGrid)
            continue;
        const TValueListEditor *target = grids[grid - 1];
        int row = -1;
        if (!target->FindRow(name, row))
            continue;
        if (ini.ReadBool(name, QStringLiteral("List"), true)) {
            ini.WriteInteger(name, QStringLiteral("Index"),
                             PickListIndex(target->RowPickList(row), target->Value(row)));
        } else {
            const QString text = target->Value(row);
            ini.WriteString(name, QStringLiteral("Caption"), text);
            ini.WriteString(name, QStringLiteral("Value"), text);
        }
    }
}
