#include "profiles/profilesaver.h"

#include "base/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"

int PickListIndex(const QStringList &items, const QString &value)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void SaveProfileValues(TNewInifile &ini, const TProfile &profile)
{
    int grid = 0;
    // Names first: a parameter's writes must not change which parameters follow it.
    for (const QString &name : ParameterNames(ini)) {
        // Every parameter moves the grid on, read-only ones too, exactly as reading does.
        grid = ParameterGrid(ini.ReadInteger(name, QStringLiteral("Sort"), -1), grid);
        if (ini.ReadBool(name, QStringLiteral("ReadOnly"), false))
            continue;
        const int found = profile.Find(grid, name);
        if (found < 0)
            continue;
        const TProfileRow &row = profile.rows.at(found);
        if (ini.ReadBool(name, QStringLiteral("List"), true)) {
            ini.WriteInteger(name, QStringLiteral("Index"), PickListIndex(row.pickList, row.value));
        } else {
            ini.WriteString(name, QStringLiteral("Caption"), row.value);
            ini.WriteString(name, QStringLiteral("Value"), row.value);
        }
    }
}
