#pragma once

#include <QTreeView>

class TTaskListModel;

// The task list in report view: whole rows, several selected at once, no in-place editing, no
// sorting, fixed column order. The rows' selection marks live in the model; the view keeps its
// own selection in step with them both ways.
class TAdvListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TAdvListView(TTaskListModel *model, QWidget *parent = nullptr);

    TTaskListModel *Items() const { return m_items; }
    // Sets a column's width; the first column ("Input File") then takes whatever width the
    // others leave, so the columns always fill the list.
    void SetColumnWidth(int column, int width);
    int Tag = 0;

    // Locked while a run converts the tasks: the list still shows the run (it scrolls, its
    // rows show their tooltips, nothing is greyed), but it takes no selection, key, double
    // click or context menu, so nothing can change the tasks under the run.
    void SetLocked(bool locked);
    bool Locked() const { return m_locked; }

signals:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void markChanged(int row, bool selected);
    void marksChanged();
    void viewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void fillWidth();

    TTaskListModel *m_items;
    bool m_syncing = false;
    bool m_locked = false;
    Qt::ContextMenuPolicy m_menuPolicy = Qt::DefaultContextMenu;
};
