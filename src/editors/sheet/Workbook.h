#pragma once

#include "SheetTypes.h"
#include "Worksheet.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class FormulaEngine;
class WorkbookCells;

// The cells of the sheet editor: one or more worksheets and the colour palette their formats
// refer to. Formulas are calculated after every change, or once at the end of a group of
// changes; after a change of some cells only the formulas that depend on them are calculated.
class Workbook : public QObject
{
    Q_OBJECT
public:
    explicit Workbook(QObject *parent = nullptr);
    ~Workbook() override;

    // Never empty; the grid shows the first.
    const QList<Worksheet *> &worksheets() const { return m_worksheets; }
    Worksheet *worksheet(int index = 0) const { return m_worksheets.at(index); }
    Worksheet *addWorksheet(const QString &name = QString());

    const QList<PaletteEntry> &palette() const { return m_palette; }
    void setPalette(const QList<PaletteEntry> &palette);
    static QList<PaletteEntry> defaultPalette();
    // The entry of exactly this colour, appended when missing; the nearest one once the palette
    // is full.
    int paletteIndexOf(const QColor &color);
    static constexpr int MaxPaletteSize = 256;

    // Calculates every formula, the volatile ones (NOW, RAND, …) too.
    void recalculate();
    // While off, changes calculate nothing and formulas keep the results they were given (a
    // workbook being read from a file); recalculate() still calculates.
    void setAutoCalculate(bool on) { m_autoCalculate = on; }

    // The formulas the engine does not calculate (written for another program: names, other
    // workbooks, syntax or functions it lacks); they keep the results they were read with.
    int unsupportedFormulaCount();
    bool isFormulaUnsupported(int sheet, int row, int col);

    // Groups changes: changed() and structureChanged() are emitted once, at the end of the
    // outermost group, and formulas are calculated there.
    void beginUpdate();
    void endUpdate();
    class UpdateGroup
    {
    public:
        explicit UpdateGroup(Workbook &workbook) : m_workbook(workbook) { workbook.beginUpdate(); }
        ~UpdateGroup() { m_workbook.endUpdate(); }
        UpdateGroup(const UpdateGroup &) = delete;
        UpdateGroup &operator=(const UpdateGroup &) = delete;

    private:
        Workbook &m_workbook;
    };

    // A copy of the sheets and palette to be read elsewhere (a worker writing them to a file):
    // values, formula results, formats and sizes; it calculates nothing.
    std::unique_ptr<Workbook> copy() const;

    // Back to one empty sheet with the default palette.
    void clear();
    // Takes the sheets and palette of other (a freshly loaded workbook), leaving other empty.
    void takeContents(Workbook &other);

signals:
    void changed();
    void structureChanged();

private:
    friend class Worksheet;
    // A cell got a new value, or a new formula; the formulas reading it are calculated at the
    // end of the change.
    void cellChanged(Worksheet *sheet, int row, int col, bool formula);
    // Only formats changed: nothing to calculate.
    void cellsChanged();
    // Hands the changed cells to the engine, or every formula after larger changes.
    void applyChanges();
    void shiftReferences(const QString &sheetName, bool rows, int at, int count);
    void finishChange();

    QList<Worksheet *> m_worksheets;
    QList<PaletteEntry> m_palette;
    int m_updateDepth = 0;
    bool m_changePending = false;
    bool m_structurePending = false;
    struct ChangedCell
    {
        Worksheet *sheet;
        int row, col;
        bool formula;
    };
    std::vector<ChangedCell> m_changedCells;
    bool m_rebuildPending = true;
    bool m_autoCalculate = true;
    std::unique_ptr<WorkbookCells> m_cells;
    std::unique_ptr<FormulaEngine> m_engine;
};
