/*
 * Looks up and edits a profile's rows by grid and case-insensitive key with a linear scan; Value
 * and SetValue both go through Find, so the first matching row is the one read and changed.
 */
#include "profiles/profile.h"

QString TProfile::Ext() const
{
    // Keyed on path, not type: a profile never read gives empty although type defaults to mp4.
    return path.isEmpty() ? QString() : QLatin1Char('.') + type;
}

int TProfile::Find(int grid, const QString &key) const
{
    for (int i = 0; i < rows.size(); ++i) {
        const TProfileRow &row = rows.at(i);
        if (row.grid == grid && row.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TProfile::Value(int grid, const QString &key) const
{
    const int found = Find(grid, key);
    return found >= 0 ? rows.at(found).value : QString();
}

void TProfile::SetValue(int grid, const QString &key, const QString &value)
{
    const int found = Find(grid, key);
    if (found >= 0) {
        rows[found].value = value;
        return;
    }
    TProfileRow added;
    added.key = key;
    added.grid = grid;
    added.value = value;
    rows.append(added);
}

QVector<int> TProfile::GridRows(int grid) const
{
    QVector<int> found;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).grid == grid)
            found.append(i);
    }
    return found;
}
