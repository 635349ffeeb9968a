#pragma once

#include <QString>
#include <QStringList>

// Position of `value` in a pick list, letter case ignored; -1 when it is no item of the list.
int PickListIndex(const QStringList &items, const QString &value);
