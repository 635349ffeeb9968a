#pragma once

#include <QVector>

// The task list's width its columns were laid out for, where spreading starts from.
constexpr int ColumnSpreadStartWidth = 562;

// The columns' widths after the list's width changed by `delta`: each of the four columns
// ("Input File", "Length", "Size", "Status") takes its share of the change (0.49, 0.17, 0.15,
// 0.19), rounded to the nearest pixel with halves to even.
QVector<int> SpreadColumnWidths(const QVector<int> &widths, int delta);
