/*
 * Spreads a change in list width over the first four columns by fixed shares, rounding each to
 * whole pixels.
 */
#include "tasks/ui/taskcolumns.h"

#include <cfenv>
#include <cmath>

QVector<int> SpreadColumnWidths(const QVector<int> &widths, int delta)
{
    static const double factors[] = {0.49, 0.17, 0.15, 0.19};
    QVector<int> spread = widths;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // With width 190 and delta -43, column 0 gets 190 - 21.07, rounded to 169.
    for (int column = 0; column < spread.size() && column < 4; ++column)
        spread[column] = int(std::nearbyint(widths.at(column) + delta * factors[column]));
    std::fesetround(previous);
    return spread;
}
