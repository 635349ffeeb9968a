#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One parameter of a profile as a grid shows it.
struct TProfileRow
{
    QString key; // the parameter's name: its section in the file and its row's name
    int grid = 1; // 1 video, 2 audio, 3 advanced, as ParameterGrid() gives it
    bool readOnly = false; // the profile's "ReadOnly": kept from typing and from saving
    bool list = false; // picked from pickList rather than typed
    QStringList pickList; // the "Caption" items of a list parameter
    // What the grid shows: the chosen item, a text that is no item (a custom size), or the plain
    // parameter's "Caption" or typed text.
    QString value;

    // Whether the row takes no typing: a list row is only picked from, whatever "ReadOnly" says.
    bool FixedText() const { return list || readOnly; }
};

// A profile's working values: what the parameter grids show and edit, what the encoder
// arguments and the saver read. Rows are in the profile's order; each grid shows its own rows in
// that order.
struct TProfile
{
    QString path; // the file the rows were read from; empty for none
    QString type = QStringLiteral("mp4"); // "Type", the output files' type without the dot

    QVector<TProfileRow> rows;

    // "." + type, the output files' extension; empty while no file was read.
    QString Ext() const;
    // Position in `rows` of the first row of the grid whose key equals `key` in any letter case,
    // as a grid looks a name up; -1 when there is none.
    int Find(int grid, const QString &key) const;
    // The value of that row; empty when there is none.
    QString Value(int grid, const QString &key) const;
    // Sets the value of that row, or appends a plain editable row to the grid when the grid has
    // no such key.
    void SetValue(int grid, const QString &key, const QString &value);
    // Positions in `rows` of the grid's rows, in the order the grid shows them.
    QVector<int> GridRows(int grid) const;
};
