#pragma once

#include <QString>
#include <QStringList>

class TNewInifile;
struct TProfile;

// Position of `value` in a pick list, letter case ignored; -1 when it is no item of the list.
int PickListIndex(const QStringList &items, const QString &value);

// Writes a profile's values into the profile file they were read from (or a copy of it),
// parameter by parameter in the file's order:
// - a "ReadOnly" parameter is never written;
// - a list parameter gets "Index", the position of its row's value in the row's pick list;
// - any other parameter gets its row's value as both "Caption" and "Value".
// Each parameter is looked for in the profile by the grid that ParameterGrid() gives for it and
// its name. A parameter the profile does not hold (a read that stopped part-way, values of
// another profile) is left as it is in the file, rather than overwritten with an empty choice.
void SaveProfileValues(TNewInifile &ini, const TProfile &profile);
