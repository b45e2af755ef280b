#include "Grid.h"

#include "AppError.h"
#include "GridCellCommands.h"
#include "GridCellDelegate.h"
#include "SheetFile.h"
#include "SheetHistory.h"
#include "SheetTableModel.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

Grid::Grid(QWidget *parent)
    : QTableView(parent), m_workbook(new Workbook(this)),
      m_model(new SheetTableModel(*m_workbook, this)),
      m_history(new SheetHistory(*m_workbook, this)),
      m_cellCommands(new GridCellCommands(*this, this))
{
    setObjectName(QStringLiteral("Grid"));
    m_model->setHistory(m_history);
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(*m_workbook, this));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);

    QHeaderView *columns = horizontalHeader();
    columns->setDefaultSectionSize(kColumnWidth);
    columns->setMinimumSectionSize(4);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(true);
    columns->setSectionsClickable(true);
    QHeaderView *rows = verticalHeader();
    rows->setFixedWidth(kHeaderColumnWidth);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setMinimumSectionSize(4);
    rows->setSectionResizeMode(QHeaderView::Interactive);
    rows->setHighlightSections(true);
    rows->setSectionsClickable(true);
    rows->setDefaultAlignment(Qt::AlignCenter);

    // The sizes the user gives rows and columns go with the workbook into its files.
    connect(columns, &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { rememberColumnWidth(col, width); });
    connect(rows, &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { rememberRowHeight(row, height); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Grid::selectionMoved);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &Grid::selectionMoved);

    // An undone step shows where it changed the cells.
    connect(m_history, &SheetHistory::restored, this, [this](int sheet, const QRect &range) {
        if (sheet != 0 || range.isNull())
            return;
        moveCursorTo(range.left() + 1, range.top() + 1);
        selectCells(range.translated(1, 1));
    });

    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::fitRowHeaderWidth);

    // Rows and columns inserted, deleted or brought back by undo carry their sizes and merges
    // with them.
    connect(m_workbook, &Workbook::structureChanged, this, [this] {
        applySheetSizes();
        applyMerges();
    });

    m_model->resize(kStartRowCount - 1, kStartColCount - 1);
    setCurrentIndex(m_model->index(0, 0));
}

Grid::~Grid() = default;

Worksheet &Grid::worksheet() const
{
    return m_model->sheet();
}

int Grid::colCount() const
{
    const int columns = m_model->columnCount();
    return columns > 0 ? columns + 1 : 0;
}

int Grid::rowCount() const
{
    const int rows = m_model->rowCount();
    return rows > 0 ? rows + 1 : 0;
}

void Grid::setColCount(int count)
{
    const QRect cursor(col(), row(), 1, 1);
    m_model->resize(m_model->rowCount(), std::clamp(count - 1, 0, Worksheet::MaxColumns));
    applySheetSizes();
    applyMerges();
    moveCursorTo(cursor.left(), cursor.top());
}

void Grid::setRowCount(int count)
{
    const QRect cursor(col(), row(), 1, 1);
    m_model->resize(std::clamp(count - 1, 0, Worksheet::MaxRows), m_model->columnCount());
    applySheetSizes();
    applyMerges();
    moveCursorTo(cursor.left(), cursor.top());
}

QRect Grid::selectionRect() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (!selection.isEmpty()) {
        // One range at a time; a range dragged anew is the last one.
        const QItemSelectionRange &range = selection.last();
        return QRect(QPoint(range.left() + 1, range.top() + 1),
                     QPoint(range.right() + 1, range.bottom() + 1));
    }
    if (col() > 0 && row() > 0)
        return QRect(col(), row(), 1, 1);
    return {};
}

int Grid::col() const
{
    const QModelIndex cursor = currentIndex();
    return cursor.isValid() ? cursor.column() + 1 : 0;
}

int Grid::row() const
{
    const QModelIndex cursor = currentIndex();
    return cursor.isValid() ? cursor.row() + 1 : 0;
}

void Grid::moveCursorTo(int col, int row)
{
    const QModelIndex cell = m_model->index(std::clamp(row, 1, m_model->rowCount()) - 1,
                                            std::clamp(col, 1, m_model->columnCount()) - 1);
    if (!cell.isValid())
        return;
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
}

void Grid::undo()
{
    m_history->stack().undo();
}

void Grid::redo()
{
    m_history->stack().redo();
}

void Grid::writeCell(int col, int row, const QString &typed)
{
    if (col < 1 || row < 1)
        return;
    m_history->changeCells(0, QRect(col - 1, row - 1, 1, 1), tr("Typing"),
                           [&] { worksheet().setCellInput(row - 1, col - 1, typed); });
}

void Grid::selectCells(const QRect &range)
{
    const QModelIndex first = m_model->index(range.top() - 1, range.left() - 1);
    const QModelIndex last = m_model->index(std::min(range.bottom(), m_model->rowCount()) - 1,
                                            std::min(range.right(), m_model->columnCount()) - 1);
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

TextSpill Grid::spill() const
{
    return TextSpill(
        worksheet(), [this](int col) { return columnWidth(col); }, m_model->columnCount());
}

TextSpill::Span Grid::spillSpan(int row, int col) const
{
    return spill().span(row, col, m_model->fontOf(row, col));
}

void Grid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    paintSpilledTexts();
}

void Grid::paintSpilledTexts()
{
    const QRect view = viewport()->rect();
    const int firstRow = rowAt(view.top());
    int lastRow = rowAt(view.bottom());
    if (firstRow < 0)
        return;
    if (lastRow < 0)
        lastRow = m_model->rowCount() - 1;
    int lastCol = columnAt(view.right());
    if (lastCol < 0)
        lastCol = m_model->columnCount() - 1;
    const int firstCol = std::max(columnAt(view.left()), 0);
    const TextSpill spans = spill();
    const Worksheet::CellMap &cells = worksheet().cells();
    QPainter painter(viewport());
    const QColor base = palette().color(QPalette::Base);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = rowViewportPosition(row);
        const int height = rowHeight(row) - (showGrid() ? 1 : 0);
        // Only stored cells can hold text; a text far off to one side may still reach the view.
        for (auto it = cells.lower_bound(Worksheet::key(row, 0));
             it != cells.end() && Worksheet::rowOf(it->first) == row; ++it) {
            const int col = Worksheet::columnOf(it->first);
            if (col >= m_model->columnCount())
                break;
            const QFont font = m_model->fontOf(row, col);
            const TextSpill::Span span = spans.span(row, col, font);
            if (!span.spills() || span.last < firstCol || span.first > lastCol)
                continue;
            const int left = columnViewportPosition(span.first);
            const int right = columnViewportPosition(span.last) + columnWidth(span.last);
            if (showGrid()) {
                for (int c = span.first; c < span.last; ++c) {
                    const int line = columnViewportPosition(c) + columnWidth(c) - 1;
                    painter.fillRect(QRect(line, top, 1, height), base);
                }
            }
            const QModelIndex index = m_model->index(row, col);
            const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            painter.setFont(font);
            painter.setPen(palette().color(QPalette::Text));
            const QRect area = QRect(left, top, right - left, height)
                                   .adjusted(TextSpill::kMargin, 0, -TextSpill::kMargin, 0);
            painter.save();
            painter.setClipRect(QRect(left, top, right - left, height), Qt::IntersectClip);
            painter.drawText(area, int(alignment) | Qt::TextSingleLine,
                             worksheet().displayText(row, col));
            painter.restore();
        }
    }
}

void Grid::clearGrid()
{
    m_history->clear();
    m_workbook->clear();
    // Every cell goes, but the grid keeps its starting size so the user can type again at once.
    m_model->resize(0, 0);
    m_model->resize(kStartRowCount - 1, kStartColCount - 1);
    moveCursorTo(1, 1);
    emit workbookReplaced();
}

void Grid::loadFromFile(const QString &path)
{
    SheetFile::load(*m_workbook, path);
    showLoadedWorkbook();
}

void Grid::loadWorkbook(Workbook &loaded)
{
    m_workbook->takeContents(loaded);
    showLoadedWorkbook();
}

void Grid::showLoadedWorkbook()
{
    m_history->clear();
    const QRect used = worksheet().usedRange();
    const int rows = used.isNull() ? 0 : used.bottom() + 1;
    const int columns = used.isNull() ? 0 : used.right() + 1;
    m_model->resize(std::max(rows, kStartRowCount - 1), std::max(columns, kStartColCount - 1));
    applySheetSizes();
    applyMerges();
    moveCursorTo(1, 1);
    emit workbookReplaced();
}

void Grid::saveToFile(const QString &path)
{
    SheetFile::save(*m_workbook, path);
}

void Grid::applyMerges()
{
    clearSpans();
    const QRect grid(0, 0, m_model->columnCount(), m_model->rowCount());
    for (const QRect &merge : worksheet().merges()) {
        const QRect shown = merge.intersected(grid);
        if (shown.width() * qint64(shown.height()) > 1)
            setSpan(shown.top(), shown.left(), shown.height(), shown.width());
    }
}

// The row header keeps its designed width, and grows when the last row number needs more: a
// sheet may reach row 1,048,576.
void Grid::fitRowHeaderWidth()
{
    QHeaderView *rows = verticalHeader();
    const QString widest = QString::number(std::max(m_model->rowCount(), 1));
    const int needed = rows->fontMetrics().horizontalAdvance(widest) + 12;
    rows->setFixedWidth(std::max(kHeaderColumnWidth, needed));
}

// Rows and columns take the sizes the worksheet carries, the defaults elsewhere.
void Grid::applySheetSizes()
{
    const QScopedValueRollback applying(m_applyingSizes, true);
    const Worksheet &sheet = worksheet();
    for (int col = 0; col < m_model->columnCount(); ++col) {
        const int width = sheet.columnWidth(col);
        setColumnWidth(col, width > 0 ? width : kColumnWidth);
    }
    QHeaderView *rows = verticalHeader();
    rows->setDefaultSectionSize(kRowHeight);
    // Rows sized before may have moved or lost their size: a sheet may have a million rows, so
    // only those are set back rather than every row.
    for (const int row : std::as_const(m_sizedRows)) {
        if (row < m_model->rowCount())
            setRowHeight(row, kRowHeight);
    }
    m_sizedRows.clear();
    for (auto it = sheet.rowHeights().cbegin(); it != sheet.rowHeights().cend(); ++it) {
        if (it.key() < m_model->rowCount() && it.value() > 0) {
            setRowHeight(it.key(), it.value());
            m_sizedRows.append(it.key());
        }
    }
}

void Grid::rememberColumnWidth(int col, int width)
{
    if (m_applyingSizes)
        return;
    worksheet().setColumnWidth(col, width);
    emit sizesChanged();
}

void Grid::rememberRowHeight(int row, int height)
{
    if (m_applyingSizes)
        return;
    worksheet().setRowHeight(row, height);
    m_sizedRows.append(row);
    emit sizesChanged();
}

void Grid::moveCursorDown()
{
    const QModelIndex cursor = currentIndex();
    if (cursor.isValid() && cursor.row() + 1 < m_model->rowCount())
        moveCursorTo(cursor.column() + 1, cursor.row() + 2);
}

// The grid's own keys come before the window's shortcuts of the same keys (the text page's
// copy and undo, for one) while the grid has the keyboard.
bool Grid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ours = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Delete)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_D);
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

bool Grid::runKeyCommand(QKeyEvent *event)
{
    try {
        return runKeyCommandOrThrow(event);
    } catch (const AppError &error) {
        emit commandFailed(error.message());
        return true;
    }
}

bool Grid::runKeyCommandOrThrow(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo))
        undo();
    else if (event->matches(QKeySequence::Redo)
             || event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
        redo();
    else if (event->matches(QKeySequence::Copy))
        m_cellCommands->copy();
    else if (event->matches(QKeySequence::Cut))
        m_cellCommands->cut();
    else if (event->matches(QKeySequence::Paste))
        m_cellCommands->paste();
    else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace)
        m_cellCommands->clearContents();
    else if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_D))
        m_cellCommands->fillDown();
    else
        return false;
    return true;
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    emit keyDown();
    if (state() != QAbstractItemView::EditingState && runKeyCommand(event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != QAbstractItemView::EditingState) {
        moveCursorDown();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    emit gridClicked();
}

// Enter ends an edit by moving down, as in a spreadsheet; Tab moves right by itself.
void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveCursorDown();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void Grid::commitOpenEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Grid::commitData(QWidget *editor)
{
    QTableView::commitData(editor);
    emit editingDone();
}
