#pragma once

#include "FormulaParser.h"

#include <QHash>
#include <QSet>

#include <vector>

class CellSource;

// Keeps every formula of a workbook compiled, knows which cells each one reads, and
// recalculates only the formulas that depend on changed cells, in dependency order. Formulas
// that depend on themselves get #REF! and are never followed round.
class FormulaEngine
{
public:
    explicit FormulaEngine(CellSource &cells);

    struct FormulaCell
    {
        int sheet, row, col;
        QString formula;
    };
    // Forgets every formula and compiles these; nothing is calculated yet.
    void reset(const std::vector<FormulaCell> &formulas);
    // A cell got a new formula (empty: it has none now) or a new value.
    void formulaChanged(int sheet, int row, int col, const QString &formula);
    void valueChanged(int sheet, int row, int col);

    // Calculates the formulas that depend on the cells changed since the last calculation, and
    // the volatile ones (clock, chance, computed references).
    void recalculate();
    // Calculates every formula.
    void recalculateAll();

    int formulaCount() const { return int(m_nodes.size() - m_free.size()); }
    // The formulas this engine does not calculate (CompiledFormula::unsupported): each keeps
    // the result it was given, or gets its error when it has none.
    int unsupportedCount() const { return int(m_unsupported.size()); }
    bool isUnsupported(int sheet, int row, int col) const;

private:
    struct Node
    {
        quint64 key = 0;
        bool used = false;
        CompiledFormula formula;
        std::vector<quint64> watched; // cell keys registered for small ranges
        bool big = false; // has an entry in m_bigRanges
    };

    static quint64 keyOf(int sheet, int row, int col)
    {
        return (quint64(quint32(sheet)) << 40) | (quint64(quint32(row)) << 16) | quint32(col);
    }
    static int sheetOf(quint64 key) { return int(key >> 40); }
    static int rowOf(quint64 key) { return int((key >> 16) & 0xFFFFFF); }
    static int colOf(quint64 key) { return int(key & 0xFFFF); }

    void remove(quint64 key);
    void add(quint64 key, const QString &formula);
    // The formulas that read the cell.
    template<typename F> void forEachDependent(quint64 cell, F visit) const;
    void calculate(std::vector<int> affected);
    void evaluate(int id);

    CellSource &m_cells;
    std::vector<Node> m_nodes;
    std::vector<int> m_free;
    QHash<quint64, int> m_nodeOfCell;
    QHash<quint64, std::vector<int>> m_readers; // cell -> formulas reading it
    std::vector<std::pair<CellRange, int>> m_bigRanges;
    std::vector<quint64> m_changed;
    QSet<int> m_volatile;
    QSet<int> m_unsupported;
    bool m_all = false;
};
