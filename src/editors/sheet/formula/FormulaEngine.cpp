#include "FormulaEngine.h"

#include "CellSource.h"
#include "FormulaEvaluator.h"

#include <algorithm>

namespace {

// Ranges up to this many cells are indexed cell by cell; larger ones are checked one by one
// when a cell changes.
constexpr qint64 SmallRange = 64;

} // namespace

FormulaEngine::FormulaEngine(CellSource &cells) : m_cells(cells)
{
}

void FormulaEngine::reset(const std::vector<FormulaCell> &formulas)
{
    m_nodes.clear();
    m_free.clear();
    m_nodeOfCell.clear();
    m_readers.clear();
    m_bigRanges.clear();
    m_changed.clear();
    m_volatile.clear();
    m_unsupported.clear();
    m_nodes.reserve(formulas.size());
    for (const FormulaCell &cell : formulas)
        add(keyOf(cell.sheet, cell.row, cell.col), cell.formula);
    m_all = true;
}

void FormulaEngine::formulaChanged(int sheet, int row, int col, const QString &formula)
{
    const quint64 key = keyOf(sheet, row, col);
    remove(key);
    if (!formula.isEmpty())
        add(key, formula);
    m_changed.push_back(key);
}

void FormulaEngine::valueChanged(int sheet, int row, int col)
{
    m_changed.push_back(keyOf(sheet, row, col));
}

void FormulaEngine::remove(quint64 key)
{
    const auto it = m_nodeOfCell.constFind(key);
    if (it == m_nodeOfCell.cend())
        return;
    const int id = *it;
    Node &node = m_nodes[size_t(id)];
    for (quint64 cell : node.watched) {
        auto readers = m_readers.find(cell);
        if (readers == m_readers.end())
            continue;
        std::erase(*readers, id);
        if (readers->empty())
            m_readers.erase(readers);
    }
    if (node.big)
        std::erase_if(m_bigRanges, [id](const auto &entry) { return entry.second == id; });
    node = Node();
    m_volatile.remove(id);
    m_unsupported.remove(id);
    m_free.push_back(id);
    m_nodeOfCell.erase(it);
}

void FormulaEngine::add(quint64 key, const QString &formula)
{
    int id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = int(m_nodes.size());
        m_nodes.emplace_back();
    }
    Node &node = m_nodes[size_t(id)];
    node.key = key;
    node.used = true;
    node.formula = FormulaParser::compile(formula, m_cells, sheetOf(key));
    for (const CellRange &range : node.formula.references) {
        if (qint64(range.rows()) * range.columns() > SmallRange) {
            m_bigRanges.emplace_back(range, id);
            node.big = true;
            continue;
        }
        for (int r = range.top; r <= range.bottom; ++r)
            for (int c = range.left; c <= range.right; ++c) {
                const quint64 cell = keyOf(range.sheet, r, c);
                std::vector<int> &readers = m_readers[cell];
                if (readers.empty() || readers.back() != id) {
                    readers.push_back(id);
                    node.watched.push_back(cell);
                }
            }
    }
    if (node.formula.isVolatile)
        m_volatile.insert(id);
    if (node.formula.unsupported)
        m_unsupported.insert(id);
    m_nodeOfCell.insert(key, id);
}

template<typename F> void FormulaEngine::forEachDependent(quint64 cell, F visit) const
{
    if (const auto it = m_readers.constFind(cell); it != m_readers.cend())
        for (int id : *it)
            visit(id);
    const int sheet = sheetOf(cell), row = rowOf(cell), col = colOf(cell);
    for (const auto &[range, id] : m_bigRanges)
        if (range.contains(sheet, row, col))
            visit(id);
}

bool FormulaEngine::isUnsupported(int sheet, int row, int col) const
{
    const auto it = m_nodeOfCell.constFind(keyOf(sheet, row, col));
    return it != m_nodeOfCell.cend() && m_unsupported.contains(*it);
}

void FormulaEngine::recalculate()
{
    if (m_all) {
        recalculateAll();
        return;
    }
    std::vector<int> affected;
    std::vector<char> seen(m_nodes.size(), 0);
    auto take = [&](int id) {
        if (!seen[size_t(id)]) {
            seen[size_t(id)] = 1;
            affected.push_back(id);
        }
    };
    for (quint64 cell : m_changed) {
        if (const auto it = m_nodeOfCell.constFind(cell); it != m_nodeOfCell.cend())
            take(*it);
        forEachDependent(cell, take);
    }
    for (int id : std::as_const(m_volatile))
        take(id);
    // Everything downstream of what changed.
    for (size_t i = 0; i < affected.size(); ++i)
        forEachDependent(m_nodes[size_t(affected[i])].key, take);
    m_changed.clear();
    calculate(std::move(affected));
}

void FormulaEngine::recalculateAll()
{
    m_all = false;
    m_changed.clear();
    std::vector<int> all;
    all.reserve(m_nodes.size());
    for (size_t id = 0; id < m_nodes.size(); ++id)
        if (m_nodes[id].used)
            all.push_back(int(id));
    calculate(std::move(all));
}

void FormulaEngine::calculate(std::vector<int> affected)
{
    // Kahn's algorithm over the formulas concerned: a formula is calculated once every formula
    // it reads (among them) is.
    std::vector<int> slot(m_nodes.size(), -1);
    for (size_t i = 0; i < affected.size(); ++i)
        slot[size_t(affected[i])] = int(i);
    std::vector<std::vector<int>> next(affected.size());
    std::vector<int> pending(affected.size(), 0);
    for (size_t i = 0; i < affected.size(); ++i)
        forEachDependent(m_nodes[size_t(affected[i])].key, [&](int id) {
            const int j = slot[size_t(id)];
            if (j >= 0 && (next[i].empty() || next[i].back() != j)) {
                next[i].push_back(j);
                ++pending[size_t(j)];
            }
        });
    std::vector<int> ready;
    for (size_t i = 0; i < affected.size(); ++i)
        if (pending[i] == 0)
            ready.push_back(int(i));
    size_t done = 0;
    while (!ready.empty()) {
        const int i = ready.back();
        ready.pop_back();
        evaluate(affected[size_t(i)]);
        ++done;
        for (int j : next[size_t(i)])
            if (--pending[size_t(j)] == 0)
                ready.push_back(j);
    }
    if (done == affected.size())
        return;
    // What is left lies on a cycle or after one. Peel off the formulas nothing left reads;
    // the rest form the cycles and get #REF!, then the peeled ones are calculated in order.
    std::vector<int> readersLeft(affected.size(), 0);
    for (size_t i = 0; i < affected.size(); ++i)
        if (pending[i] > 0)
            for (int j : next[i])
                readersLeft[i] += pending[size_t(j)] > 0;
    std::vector<int> peeled;
    std::vector<std::vector<int>> previous(affected.size());
    for (size_t i = 0; i < affected.size(); ++i)
        if (pending[i] > 0)
            for (int j : next[i])
                if (pending[size_t(j)] > 0)
                    previous[size_t(j)].push_back(int(i));
    for (size_t i = 0; i < affected.size(); ++i)
        if (pending[i] > 0 && readersLeft[i] == 0)
            ready.push_back(int(i));
    std::vector<char> isPeeled(affected.size(), 0);
    while (!ready.empty()) {
        const int i = ready.back();
        ready.pop_back();
        peeled.push_back(i);
        isPeeled[size_t(i)] = 1;
        for (int p : previous[size_t(i)])
            if (--readersLeft[size_t(p)] == 0)
                ready.push_back(p);
    }
    for (size_t i = 0; i < affected.size(); ++i)
        if (pending[i] > 0 && !isPeeled[i]) {
            const quint64 key = m_nodes[size_t(affected[i])].key;
            m_cells.setFormulaResult(sheetOf(key), rowOf(key), colOf(key),
                                     Value::error(CellError::Ref));
        }
    for (auto it = peeled.rbegin(); it != peeled.rend(); ++it)
        evaluate(affected[size_t(*it)]);
}

void FormulaEngine::evaluate(int id)
{
    const Node &node = m_nodes[size_t(id)];
    const int sheet = sheetOf(node.key), row = rowOf(node.key), col = colOf(node.key);
    if (node.formula.unsupported && !m_cells.cellValue(sheet, row, col).isEmpty())
        return;
    CallContext context {m_cells, sheet, row, col};
    Value result = FormulaEvaluator::evaluate(node.formula, context);
    if (result.type == Value::Type::Array)
        result = result.array->values.empty() ? Value::num(0) : result.array->values.front();
    if (result.isEmpty())
        result = Value::num(0);
    m_cells.setFormulaResult(sheet, row, col, result);
}
