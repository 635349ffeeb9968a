#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// How the task list shows its rows. Every decision here is taken from what a row holds (its
// path, length, size, status and hint), so it holds for whatever keeps the tasks.

// The colour a status is written in: its meaning at a glance. Invalid for a status with no
// meaning of its own ("OK"), which keeps the list's text colour.
QColor StatusColor(const QString &status);
// Whether the row's task is being converted now; such a row is marked.
bool IsRunningStatus(const QString &status);
// The row's tooltip: the whole path, then what the probe found, then the hint (a failed task's
// last encoder lines, say), each on its own lines.
QString TaskToolTip(const QString &path, const QString &length, const QString &size,
                    const QString &hint);

class TTaskListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The column of the status, which decides a row's colours and mark.
    explicit TTaskListDelegate(int statusColumn, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // A row's height for a font: the text with a little air above and below.
    static int RowHeight(const QFontMetrics &metrics);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString status(const QModelIndex &index) const;

    int m_statusColumn;
};
