#pragma once

#include "SheetTypes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QVariant>

#include <deque>
#include <map>
#include <vector>

class Workbook;

// One sheet of cells. Coordinates are 0-based worksheet rows and columns. A cell holds a value
// (a number, a text or nothing), optionally the formula that gives it, and a format.
class Worksheet
{
public:
    // The largest sheet held, that of xlsx and ods. Cells are stored sparsely, so a sheet costs
    // memory for the cells that hold something, wherever they are. The classic Excel format
    // holds less (XlsWriter says which cells do not fit).
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    // Longer cell texts are cut here, the limit of the spreadsheet formats.
    static constexpr int MaxTextLength = 32767;

    explicit Worksheet(Workbook *workbook, const QString &name = QString());
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;

    QString name;

    // A double, a QString, or invalid for an empty cell. A formula cell gives its result; an
    // error is text such as "#REF!".
    QVariant value(int row, int col) const;
    // The formula without its leading '='; empty when the cell has none.
    QString formula(int row, int col) const;
    // The text the grid shows.
    QString displayText(int row, int col) const;
    // What the user typed: "" clears the value and keeps the format, "=..." is a formula, a
    // number in the C locale or the user's is a number, anything else text.
    // An apostrophe first marks as text what would read otherwise ("'0012" is the text "0012");
    // before other text it is part of the text, as in Calc.
    void setCellInput(int row, int col, const QString &typed);
    // True when setCellInput stores typed (in a cell not formatted as text) as the text it is.
    static bool readsAsText(const QString &typed);
    // For importers: a value (keeps any formula) and a formula with its last known result.
    void setValue(int row, int col, const QVariant &value);
    void setFormula(int row, int col, const QString &formula, const QVariant &result = QVariant());

    const CellFormat &format(int row, int col) const;
    void setFormat(int row, int col, const CellFormat &format);

    // The smallest rectangle holding every cell with a value, formula or format; null if none.
    QRect usedRange() const;
    bool hasFormulas() const;

    // Insertion throws AppError, changing nothing, when cells would be pushed off the sheet.
    void insertRows(int at, int count);
    void deleteRows(int at, int count);
    void insertColumns(int at, int count);
    void deleteColumns(int at, int count);

    // Pixel sizes kept for the files; 0 is the default size.
    int columnWidth(int col) const { return m_columnWidths.value(col); }
    void setColumnWidth(int col, int width);
    int rowHeight(int row) const { return m_rowHeights.value(row); }
    void setRowHeight(int row, int height);
    const QMap<int, int> &columnWidths() const { return m_columnWidths; }
    const QMap<int, int> &rowHeights() const { return m_rowHeights; }

    // Merged ranges (x columns, y rows), each shown as one cell with its top left cell's content;
    // they never overlap.
    const QList<QRect> &merges() const { return m_merges; }
    // Merges a range of two or more cells, dropping the merges it overlaps; the cells under it
    // keep what they hold, as other programs keep them.
    void addMerge(const QRect &range);
    // Splits every merge that overlaps the range into its cells again.
    void removeMerges(const QRect &range);
    // The merge that holds the cell; null when there is none.
    QRect mergeAt(int row, int col) const;

    void clear();

    struct Cell
    {
        QVariant value;
        QString formula;
        int formatIndex = 0; // into the sheet's format table; 0 is the default format
    };
    using CellMap = std::map<quint64, Cell>;
    // The format of a stored cell, without looking the cell up again.
    const CellFormat &format(const Cell &cell) const { return m_formats[cell.formatIndex]; }
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int rowOf(quint64 key) { return int(key >> 32); }
    static int columnOf(quint64 key) { return int(key & 0xffffffffu); }
    // Every stored cell, by row then column.
    const CellMap &cells() const { return m_cells; }

    // What one cell holds, its format resolved: for undo and for copying cells.
    struct CellContent
    {
        QVariant value;
        QString formula;
        CellFormat format;
    };
    using Contents = std::vector<std::pair<quint64, CellContent>>;
    // The stored cells of a range, by row then column.
    Contents contents(const QRect &range) const;
    // Empties the range, formats too, and puts the given cells (all inside it) back.
    void restoreContents(const QRect &range, const Contents &cells);

    // The whole sheet, for changes that move cells: rows and columns inserted or deleted.
    struct Snapshot
    {
        CellMap cells;
        std::deque<CellFormat> formats;
        QMap<int, int> columnWidths;
        QMap<int, int> rowHeights;
        QList<QRect> merges;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);
    void restore(Snapshot &&snapshot);

    // Replaces formula results after a calculation; no change is signalled.
    void setFormulaResult(quint64 key, const QVariant &result);
    // Shifts the references of this sheet's formulas that point into the sheet named sheetName.
    void shiftReferences(const QString &sheetName, bool rows, int at, int count);

private:
    friend class Workbook;
    Cell &cellAt(int row, int col);
    int formatIndexOf(const CellFormat &format);
    // Calls visit with an iterator to every stored cell of the range.
    template<typename Visit> void forEachIn(const QRect &range, Visit visit) const;
    void dropIfEmpty(CellMap::iterator it);
    void moveCells(bool rows, int at, int count);
    void moveSizes(QMap<int, int> &sizes, int at, int count);
    void moveMerges(bool rows, int at, int count);
    void structureChanged(bool rows, int at, int count);
    void changed();

    Workbook *m_workbook;
    CellMap m_cells;
    std::deque<CellFormat> m_formats; // stable addresses for format()
    QHash<CellFormat, int> m_formatIndex;
    QMap<int, int> m_columnWidths;
    QMap<int, int> m_rowHeights;
    QList<QRect> m_merges;
};
