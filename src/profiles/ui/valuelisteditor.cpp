/*
 * A QTableView-based key/value grid whose rows live in a private table model and whose cells are
 * drawn and edited by a single delegate. Public setters change the model's row vector, notify the
 * view through dataChanged or insert/remove notices, and emit stringsChange. User edits travel the
 * other way: the delegate hands the editor's text to commitEdit, which stores it through SetValue
 * and then emits validate. A mouse press first emits mouseDown, so a handler can switch editor
 * mode off before the press is handled. A press on the column line starts a drag that resizes both
 * columns.
 */
#include "profiles/ui/valuelisteditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

// The rows vector is the only storage. The view never writes through setData; edits reach rows
// only through the grid's methods.
class TValueListEditor::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct GridRow
    {
        QString key;
        QString value;
        TValueListEditor::EditStyle style = TValueListEditor::esSimple;
        QStringList pickList;
        bool readOnly = false;
    };

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // An empty grid still shows one blank row.
        return parent.isValid() ? 0 : qMax(1, int(rows.size()));
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row-size test catches the blank row an empty grid shows, which has no text and no
        // style.
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const GridRow &row = rows.at(index.row());
            return index.column() == KeyColumn ? row.key : row.value;
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // The key column and the blank row are never editable; a value cell is editable if it is a
        // pick list or not read-only.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == ValueColumn && index.row() < rows.size()) {
            const GridRow &row = rows.at(index.row());
            // Pick-list rows are read-only to typing but still open their list.
            if (row.style == esPickList || !row.readOnly)
                flags |= Qt::ItemIsEditable;
        }
        return flags;
    }

    // Repaints both cells of one row; used for value, style and read-only changes, and when the
    // blank row turns into a real one or back.
    void changed(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

    void append(const QString &key, const QString &value)
    {
        GridRow added;
        added.key = key;
        added.value = value;
        if (rows.isEmpty()) {
            // The blank row of the empty grid becomes the first real one.
            rows.append(added);
            changed(0);
            return;
        }
        // Only from the second real row on is a true insertion reported.
        beginInsertRows({}, rows.size(), rows.size());
        rows.append(added);
        endInsertRows();
    }

    void remove(int row)
    {
        // Removing the last real row keeps the view's row count at 1, so this is reported as a
        // change of the blank row, not a removal.
        if (rows.size() == 1) {
            rows.clear();
            changed(0);
            return;
        }
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        endRemoveRows();
    }

    QVector<GridRow> rows;
};

// Reads each row's style, pick list and value from the grid, and commits through the grid's
// private commitEdit, which it may call as a friend.
class ValueListDelegate : public QStyledItemDelegate
{
public:
    explicit ValueListDelegate(TValueListEditor *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // The style is read when the editor is created, so a style change takes effect on the next
        // edit.
        if (m_grid->RowEditStyle(index.row()) == TValueListEditor::esPickList) {
            auto *combo = new QComboBox(parent);
            combo->addItems(m_grid->RowPickList(index.row()));
            combo->setFrame(false);
            // Picking an item commits it at once, as a drop-down list in a grid does.
            QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                             [this, combo] {
                                 // createEditor is const but emitting signals is not; commitData
                                 // runs setModelData with the picked text, and closeEditor then
                                 // removes the combo.
                                 auto *self = const_cast<ValueListDelegate *>(this);
                                 emit self->commitData(combo);
                                 emit self->closeEditor(combo);
                             });
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = m_grid->Value(index.row());
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // MatchFixedString matches case-insensitively, so a value "original size" selects the
            // item "Original Size".
            const int found = combo->findText(text, Qt::MatchFixedString);
            if (found >= 0) {
                combo->setCurrentIndex(found);
            } else {
                // A value that is no item of the list (a custom size) stays visible.
                combo->setEditable(true);
                combo->setEditText(text);
                // The line edit is read-only, so the custom text can't be typed over; picking an
                // item replaces it.
                combo->lineEdit()->setReadOnly(true);
            }
            // Deferred to the next event-loop turn, so the popup opens after the view has placed
            // and shown the combo.
            QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(text);
        }
    }

    // The model argument is ignored: the text goes to the grid, so the unchanged-text check and
    // the validate signal apply.
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        else
            return;
        m_grid->commitEdit(index.row(), text);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        // Leaves one pixel at the right and bottom for the grid lines, the same inset that paint
        // fills.
        editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
    }

    // A name or value cut at its column's edge shows whole as the cell's tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Compares the full text width with the padded text area. Returning true consumes the
        // event in both cases, and a text that fits hides any tooltip left from another cell.
        if (option.fontMetrics.horizontalAdvance(text) > textRect(option.rect).width())
            QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    // Two pixels of padding on each side and one off the bottom: a 95-pixel cell leaves 91 pixels
    // for text.
    static QRect textRect(const QRect &cell) { return cell.adjusted(2, 0, -2, -1); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QPalette &palette = m_grid->palette();
        const bool isKey = index.column() == TValueListEditor::KeyColumn;
        // The cursor comes from the view's current index, not from a selection, because selection
        // mode is NoSelection.
        const bool current = index.row() == m_grid->Row() && index.column() == m_grid->Col();
        TValueListEditor::CellColors colors;
        // The ordinary colours: a fixed key column, the window colour for values, the
        // highlight for the current cell.
        colors.brush = isKey ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
        colors.font = palette.color(QPalette::Text);
        if (current && !isKey) {
            colors.brush = palette.color(QPalette::Highlight);
            colors.font = palette.color(QPalette::HighlightedText);
        }
        // The hook gets the default colours and the full cell rectangle, and may overwrite either
        // colour before it is used.
        if (m_grid->DrawCell())
            m_grid->DrawCell()(index.column(), index.row(), option.rect, colors);
        painter->save();
        painter->fillRect(option.rect.adjusted(0, 0, -1, -1), colors.brush);
        painter->setPen(colors.font);
        painter->setFont(option.font);
        const QRect area = textRect(option.rect);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Text longer than the area is cut with an ellipsis at its right end.
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
        painter->restore();
    }

private:
    TValueListEditor *m_grid;
};

TValueListEditor::TValueListEditor(QWidget *parent)
    : QTableView(parent)
    , m_model(new Model(this))
{
    setModel(m_model);
    setItemDelegate(new ValueListDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // 17 plus one pixel of grid line gives 18 pixels per row.
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight + 1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(1);
    setFrameShape(QFrame::NoFrame);
    // With no selection, the only highlight is the one paint draws for the current cell.
    setSelectionMode(QAbstractItemView::NoSelection);
    // AnyKeyPressed starts editing the current cell as soon as the user types.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setWordWrap(false);
    SetColWidths(95, 119);
    // The cursor for a pointer over the column line.
    setMouseTracking(true);
    // The cursor starts on the first value, so the grid has a current row before any click.
    // The grid shows all its rows and its key column always: moving the cursor scrolls nothing.
    setAutoScroll(false);
    SetCurrentCell(ValueColumn, 0);
    // Both the old and the new current cell must be redrawn, because the highlight is drawn by the
    // delegate and not by a selection.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { viewport()->update(); });
}

int TValueListEditor::Count() const
{
    return m_model->rows.size();
}

int TValueListEditor::RowCount() const
{
    return m_model->rowCount();
}

QString TValueListEditor::Key(int row) const
{
    return row >= 0 && row < Count() ? m_model->rows.at(row).key : QString();
}

QString TValueListEditor::Value(int row) const
{
    return row >= 0 && row < Count() ? m_model->rows.at(row).value : QString();
}

void TValueListEditor::SetValue(int row, const QString &value)
{
    if (row < 0 || row >= Count())
        return;
    m_model->rows[row].value = value;
    m_model->changed(row);
    // Emitted even when the text is unchanged; commitEdit filters out unchanged edits before
    // calling here.
    emit stringsChange();
}

QString TValueListEditor::Values(const QString &key) const
{
    int row = -1;
    return FindRow(key, row) ? Value(row) : QString();
}

void TValueListEditor::SetValues(const QString &key, const QString &value)
{
    int row = -1;
    // A match keeps the stored key's spelling: setting "video size" updates the row "Video Size".
    if (FindRow(key, row))
        SetValue(row, value);
    else
        AppendRow(key, value);
}

bool TValueListEditor::FindRow(const QString &key, int &row) const
{
    for (int i = 0; i < Count(); ++i) {
        // The first match wins, so a later row with a key differing only in case is never found by
        // key.
        if (m_model->rows.at(i).key.compare(key, Qt::CaseInsensitive) == 0) {
            row = i;
            return true;
        }
    }
    row = -1;
    return false;
}

int TValueListEditor::AppendRow(const QString &key, const QString &value)
{
    // Taken before appending, so in an empty grid it is 0, the blank row that becomes the first
    // real one.
    const int row = Count();
    m_model->append(key, value);
    emit stringsChange();
    return row;
}

void TValueListEditor::DeleteRow(int row)
{
    if (row < 0 || row >= Count())
        return;
    m_model->remove(row);
    emit stringsChange();
}

void TValueListEditor::Clear()
{
    // Deleting from the end keeps the lower indices valid; each deletion emits stringsChange, so n
    // rows give n signals.
    for (int row = Count() - 1; row >= 0; --row)
        DeleteRow(row);
    // Puts the cursor on the value cell of the blank row, as the constructor does.
    SetCurrentCell(ValueColumn, 0);
}

QStringList TValueListEditor::Strings() const
{
    QStringList lines;
    // Only real rows are listed, so an empty grid gives an empty list.
    for (const Model::GridRow &row : m_model->rows)
        lines << row.key + QLatin1Char('=') + row.value;
    return lines;
}

TValueListEditor::EditStyle TValueListEditor::RowEditStyle(int row) const
{
    return row >= 0 && row < Count() ? m_model->rows.at(row).style : esSimple;
}

void TValueListEditor::SetRowEditStyle(int row, EditStyle style)
{
    if (row >= 0 && row < Count()) {
        m_model->rows[row].style = style;
        m_model->changed(row);
    }
}

QStringList TValueListEditor::RowPickList(int row) const
{
    return row >= 0 && row < Count() ? m_model->rows.at(row).pickList : QStringList();
}

void TValueListEditor::SetRowPickList(int row, const QStringList &items)
{
    // No repaint is needed, since nothing drawn depends on the list; the next editor reads it.
    if (row >= 0 && row < Count())
        m_model->rows[row].pickList = items;
}

bool TValueListEditor::RowReadOnly(int row) const
{
    return row >= 0 && row < Count() && m_model->rows.at(row).readOnly;
}

void TValueListEditor::SetRowReadOnly(int row, bool readOnly)
{
    if (row >= 0 && row < Count()) {
        m_model->rows[row].readOnly = readOnly;
        m_model->changed(row);
    }
}

int TValueListEditor::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TValueListEditor::Col() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TValueListEditor::SetCurrentCell(int col, int row)
{
    // An out-of-range row or column yields an invalid index, which leaves the grid with no current
    // cell.
    setCurrentIndex(m_model->index(row, col));
}

void TValueListEditor::SetEditorMode(bool on)
{
    // Each mouse press switches this back on before emitting mouseDown, so a handler that turns it
    // off affects that press only.
    m_editorMode = on;
}

bool TValueListEditor::EditorMode() const
{
    return m_editorMode;
}

bool TValueListEditor::HasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf also covers the in-place editor, which is a child of the viewport.
    return focus && (focus == this || isAncestorOf(focus));
}

void TValueListEditor::SetColWidths(int keyWidth, int valueWidth)
{
    setColumnWidth(KeyColumn, keyWidth);
    setColumnWidth(ValueColumn, valueWidth);
}

void TValueListEditor::CommitEditor()
{
    // Outside EditingState no editor is open, so there is nothing to store.
    if (state() != QAbstractItemView::EditingState)
        return;
    // The delegate's editors are the viewport's own children.
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only visible children count as an open editor.
        if (!editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TValueListEditor::commitEdit(int row, const QString &text)
{
    // A row gone since editing started, or unchanged text, does nothing: there is no stringsChange
    // and no validate.
    if (row < 0 || row >= Count() || text == Value(row))
        return;
    SetValue(row, text);
    // Emitted after storing, so a validate handler already sees the new value in the grid and may
    // overwrite it.
    emit validate(ValueColumn, row, Key(row), text);
}

bool TValueListEditor::onColumnBorder(const QPoint &pos) const
{
    // Within two pixels of the value column's left edge: with a key width of 95, x from 93 to 97.
    return qAbs(pos.x() - columnViewportPosition(ValueColumn)) <= 2;
}

void TValueListEditor::mousePressEvent(QMouseEvent *event)
{
    m_editorMode = true;
    emit mouseDown(event->button(), event->position().toPoint());
    // The column line is tested before the cell under the pointer, so a press there starts a drag
    // and never an edit.
    if (event->button() == Qt::LeftButton && onColumnBorder(event->position().toPoint())) {
        m_sizing = true;
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!m_editorMode) {
        // The handler refused an editor: move the cursor, open nothing.
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    // The base handler moves the current cell first; edit then opens the editor at once instead of
    // waiting for a second click.
    QTableView::mousePressEvent(event);
    // A list row opens its list on the first click, a text row its editor.
    if (index.isValid() && index.column() == ValueColumn && (index.flags() & Qt::ItemIsEditable)
        && state() != QAbstractItemView::EditingState)
        edit(index);
}

void TValueListEditor::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_sizing) {
        // The value column takes the rest of the width.
        const int maxKey = qMax(MinColumnWidth, viewport()->width() - MinColumnWidth);
        const int key = qBound(MinColumnWidth, pos.x(), maxKey);
        setColumnWidth(KeyColumn, key);
        // qMax keeps the value column at its minimum even when the viewport is narrower than both
        // minimums together.
        setColumnWidth(ValueColumn, qMax(MinColumnWidth, viewport()->width() - key));
        event->accept();
        return;
    }
    if (onColumnBorder(pos))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void TValueListEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a drag is not passed on, so no click reaches the cell under the
    // pointer.
    if (m_sizing) {
        m_sizing = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void TValueListEditor::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void TValueListEditor::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}
