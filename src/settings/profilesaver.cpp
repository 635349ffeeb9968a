/*
 * Finds a value in a pick list by linear search, ignoring letter case.
 */
#include "settings/profilesaver.h"

int PickListIndex(const QStringList &items, const QString &value)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
