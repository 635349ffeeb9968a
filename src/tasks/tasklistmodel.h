#pragma once

#include "tasks/mediainfo.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// The task list's store: per row a caption and ten sub-items (the first three shown as columns
// next to the caption) and the row's selection mark. The list view shows it; everything that
// reads or changes tasks works on this model, so it is testable without a window.
class TTaskListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SubItemCount = 10;
    static constexpr int VisibleColumns = 4;

    explicit TTaskListModel(QObject *parent = nullptr);

    int Count() const { return int(m_rows.size()); }
    int AddRow(const QString &caption); // with ten empty sub-items
    void DeleteRow(int row);
    // Every row at once, as one removal.
    void Clear();
    // Deletes the selected rows, each run of neighbouring rows as one removal; many runs (rows
    // picked one by one across a long list) go in one pass, as a reset of the list.
    void RemoveSelected();
    // Moves each run of selected rows one place up (step -1) or down (step 1): the task beside
    // the run takes its other end, and marks, texts and hints travel with their tasks. A run at
    // the edge it moves towards stays, whole and in its order. One change of data and one of
    // the marks are signalled per command.
    void MoveSelected(int step);

    QString Caption(int row) const;
    void SetCaption(int row, const QString &caption);
    QString SubItem(int row, int subItem) const;
    void SetSubItem(int row, int subItem, const QString &text);
    // Shown when the pointer rests on the row (a failed task's last encoder lines, say).
    QString Hint(int row) const;
    void SetHint(int row, const QString &hint);
    // What the probe found in the task's input. The "Size" column shows the size from it when
    // it has one (the sub-item keeps the probe's cut text), and its hint the probe's whole line.
    TMediaInfo MediaInfo(int row) const;
    void SetMediaInfo(int row, const TMediaInfo &info);

    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int FirstSelected() const; // -1 when none is
    int SelectedCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void selectionMarkChanged(int row, bool selected);
    // The marks of many rows changed at once; take them all afresh.
    void selectionMarksChanged();

private:
    struct Row
    {
        QString caption;
        QStringList subItems;
        QString hint;
        TMediaInfo media;
        bool selected = false;
    };
    bool valid(int row) const { return row >= 0 && row < Count(); }
    void rowChanged(int row);
    // First and last row of each run of selected rows, in list order.
    std::vector<std::pair<int, int>> selectedRuns() const;

    // By pointer, so that removing and moving rows shifts pointers, not whole rows.
    std::vector<std::unique_ptr<Row>> m_rows;
};
