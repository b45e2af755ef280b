#pragma once

#include "TextSpill.h"

#include <QTableView>

class GridCellCommands;
class SheetHistory;
class SheetTableModel;
class Workbook;
class Worksheet;

// The sheet editor's grid over its workbook (the workbook source): a fixed header column and
// header row, cells edited in place, Tab moving right and Enter moving down, one rectangular
// range selected at a time, rows and columns resized by dragging and fitted to their contents by
// double-clicking a header border.
//
// Positions are grid coordinates: column 0 and row 0 are the headers, so the worksheet cell
// (row r, column c) is the grid cell (column c + 1, row r + 1).
class Grid : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kStartColCount = 27; // counting the header column
    static constexpr int kStartRowCount = 101; // counting the header row
    static constexpr int kHeaderColumnWidth = 42;
    static constexpr int kColumnWidth = 64;
    static constexpr int kRowHeight = 20;

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    Workbook &workbook() const { return *m_workbook; } // sysSource
    Worksheet &worksheet() const;
    // The undo history of the cells; forgotten when the workbook is loaded or cleared.
    SheetHistory &history() const { return *m_history; }
    GridCellCommands &cellCommands() const { return *m_cellCommands; }
    void undo();
    void redo();
    // Writes what the user typed into the grid cell (col, row), as one undo step.
    void writeCell(int col, int row, const QString &typed);

    // The grid's size counting the header column and row; 0 once the grid has been cleared.
    int colCount() const;
    int rowCount() const;
    void setColCount(int count);
    void setRowCount(int count);

    // The selected range, as left, top, right and bottom grid columns and rows; the cursor cell
    // alone when nothing is selected; a null rectangle when the grid has no cells.
    QRect selectionRect() const;
    // The cursor (the focused cell); column and row 0 when there is none.
    int col() const;
    int row() const;
    void moveCursorTo(int col, int row);
    // The worksheet columns the text of the worksheet cell (row, col) is drawn over.
    TextSpill::Span spillSpan(int row, int col) const;

    // Selects a range given in grid columns and rows, keeping the cursor where it is.
    void selectCells(const QRect &range);

    // Empties the workbook and leaves the grid without rows and columns.
    void clearGrid();
    // Reads a spreadsheet file into the workbook and shows its first sheet, the cursor at its
    // top-left cell. A file that cannot be read leaves the grid as it was.
    void loadFromFile(const QString &path);
    // Takes the sheets and palette of a freshly read workbook and shows its first sheet.
    void loadWorkbook(Workbook &loaded);
    // A cell being typed into is written as Enter writes it, the cursor staying where it is.
    void commitOpenEdit();
    // Writes the workbook, formulas calculated, to a file in the format its extension names.
    void saveToFile(const QString &path);

signals:
    void selectionMoved(); // the selection or the cursor changed
    void gridClicked();
    void keyDown();
    void editingDone(); // a cell edit was committed
    void workbookReplaced(); // the workbook was loaded or cleared: its palette may be new
    void sizesChanged(); // the user resized a row or a column
    void commandFailed(const QString &message); // a key command refused its selection

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;

private:
    // Runs the command a key stands for; false when the key is not one of the grid's commands.
    // A command that refuses (AppError) is reported by commandFailed.
    bool runKeyCommand(QKeyEvent *event);
    bool runKeyCommandOrThrow(QKeyEvent *event);
    void fitRowHeaderWidth();
    void moveCursorDown();
    TextSpill spill() const;
    // Draws the texts that run on into empty cells beside theirs, over the grid lines there.
    void paintSpilledTexts();
    void applySheetSizes();
    // Shows each merge of the worksheet as one cell spanning its range.
    void applyMerges();
    void showLoadedWorkbook();
    void rememberColumnWidth(int col, int width);
    void rememberRowHeight(int row, int height);

    Workbook *m_workbook;
    SheetTableModel *m_model;
    SheetHistory *m_history;
    GridCellCommands *m_cellCommands;
    bool m_applyingSizes = false;
    QList<int> m_sizedRows; // rows shown at a size of their own
};
