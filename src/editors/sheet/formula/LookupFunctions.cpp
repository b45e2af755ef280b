#include "CellSource.h"
#include "FormulaParser.h"
#include "FunctionSupport.h"

#include <cmath>

using namespace FunctionSupport;

namespace {

// The value at row r, column col of a range or array (0-based inside it).
Value cellOf(CallContext &c, const Value &table, int r, int col)
{
    if (table.type == Value::Type::Ref)
        return c.cells.cellValue(table.ref.sheet, table.ref.top + r, table.ref.left + col);
    if (table.type == Value::Type::Array)
        return table.array->at(r, col);
    return table;
}

int rowsOf(const Value &v)
{
    return v.type == Value::Type::Ref  ? v.ref.rows()
        : v.type == Value::Type::Array ? v.array->rows
                                       : 1;
}

int columnsOf(const Value &v)
{
    return v.type == Value::Type::Ref  ? v.ref.columns()
        : v.type == Value::Type::Array ? v.array->columns
                                       : 1;
}

// Rows of a whole-column range that hold nothing need not be searched.
int usedLength(CallContext &c, const Value &v, bool vertical)
{
    const int length = vertical ? rowsOf(v) : columnsOf(v);
    if (v.type != Value::Type::Ref || length <= 65536)
        return length;
    int last = -1;
    c.cells.forEachCell(v.ref, [&](int row, int col, const Value &) {
        last = std::max(last, vertical ? row - v.ref.top : col - v.ref.left);
    });
    return last + 1;
}

bool sameKind(const Value &a, const Value &b)
{
    const bool an = a.type == Value::Type::Number, bn = b.type == Value::Type::Number;
    return a.type == b.type || (an && bn);
}

// Exact match: the first equal value (wildcards in text); -1 when none.
int exactMatch(CallContext &c, const Value &key, const Value &vector, int n, bool vertical,
               bool wildcards = true)
{
    const bool pattern = wildcards && key.type == Value::Type::Text && hasWildcards(key.text);
    for (int i = 0; i < n; ++i) {
        const Value v = vertical ? cellOf(c, vector, i, 0) : cellOf(c, vector, 0, i);
        if (pattern) {
            if (v.type == Value::Type::Text && wildcardMatch(key.text, v.text))
                return i;
        } else if (sameKind(key, v) && !v.isError() && Coerce::compare(key, v) == 0) {
            return i;
        }
    }
    return -1;
}

// Approximate match in ascending (or descending) data: the last value not greater (not less)
// than the key, by binary search as spreadsheets do; -1 when none.
int approximateMatch(CallContext &c, const Value &key, const Value &vector, int n, bool vertical,
                     bool descending = false)
{
    int lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // Blank or other-typed cells are stepped over towards the start.
        int probe = mid;
        Value v;
        while (probe >= lo) {
            v = vertical ? cellOf(c, vector, probe, 0) : cellOf(c, vector, 0, probe);
            if (sameKind(key, v) && !v.isEmpty())
                break;
            --probe;
        }
        if (probe < lo) {
            lo = mid + 1;
            continue;
        }
        const int cmp = Coerce::compare(v, key);
        if (descending ? cmp >= 0 : cmp <= 0) {
            found = probe;
            lo = mid + 1;
        } else {
            hi = probe - 1;
        }
    }
    return found;
}

template<bool vertical> Value vhlookup(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const Value key = r.scalar(0);
    const double index = r.integer(2);
    const bool approximate = r.flag(3, true);
    if (r.failed())
        return r.error();
    if (key.isError())
        return key;
    const Value &table = a[1];
    if (table.type != Value::Type::Ref && table.type != Value::Type::Array)
        return Value::error(CellError::Value);
    if (index < 1)
        return Value::error(CellError::Value);
    if (index > (vertical ? columnsOf(table) : rowsOf(table)))
        return Value::error(CellError::Ref);
    const int n = usedLength(c, table, vertical);
    const int hit = approximate ? approximateMatch(c, key, table, n, vertical)
                                : exactMatch(c, key, table, n, vertical);
    if (hit < 0)
        return Value::error(CellError::NA);
    return vertical ? cellOf(c, table, hit, int(index) - 1) : cellOf(c, table, int(index) - 1, hit);
}

Value match(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const Value key = r.scalar(0);
    const double type = r.integer(2, 1);
    if (r.failed())
        return r.error();
    if (key.isError())
        return key;
    const Value &vector = a[1];
    const bool vertical = columnsOf(vector) == 1;
    if (!vertical && rowsOf(vector) != 1)
        return Value::error(CellError::NA);
    const int n = usedLength(c, vector, vertical);
    const int hit = type == 0 ? exactMatch(c, key, vector, n, vertical)
                              : approximateMatch(c, key, vector, n, vertical, type < 0);
    return hit < 0 ? Value::error(CellError::NA) : Value::num(hit + 1);
}

Value lookup(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const Value key = r.scalar(0);
    if (r.failed())
        return r.error();
    if (key.isError())
        return key;
    const Value &vector = a[1];
    // A table without a result vector looks in its longer side and answers from its last line.
    const bool vertical = rowsOf(vector) >= columnsOf(vector);
    const int n = usedLength(c, vector, vertical);
    const int hit = approximateMatch(c, key, vector, n, vertical);
    if (hit < 0)
        return Value::error(CellError::NA);
    if (a.size() < 3)
        return vertical ? cellOf(c, vector, hit, columnsOf(vector) - 1)
                        : cellOf(c, vector, rowsOf(vector) - 1, hit);
    const Value &result = a[2];
    return columnsOf(result) == 1 ? cellOf(c, result, hit, 0) : cellOf(c, result, 0, hit);
}

Value xlookup(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const Value key = r.scalar(0);
    const double mode = r.integer(4, 0);
    const double search = r.integer(5, 1);
    if (r.failed())
        return r.error();
    if (key.isError())
        return key;
    const Value &vector = a[1], &result = a[2];
    const bool vertical = columnsOf(vector) == 1;
    const int n = usedLength(c, vector, vertical);
    int hit = -1;
    const bool pattern = mode == 2 && key.type == Value::Type::Text;
    for (int k = 0; k < n; ++k) {
        const int i = search < 0 ? n - 1 - k : k;
        const Value v = vertical ? cellOf(c, vector, i, 0) : cellOf(c, vector, 0, i);
        if (v.isError() || !sameKind(key, v))
            continue;
        if (pattern ? wildcardMatch(key.text, v.text) : Coerce::compare(key, v) == 0) {
            hit = i;
            break;
        }
        // Next smaller (-1) or next larger (1) item when there is no exact one.
        if (mode == -1 || mode == 1) {
            const int cmp = Coerce::compare(v, key);
            if ((mode == -1 && cmp < 0) || (mode == 1 && cmp > 0)) {
                if (hit < 0)
                    hit = i;
                else {
                    const Value best
                        = vertical ? cellOf(c, vector, hit, 0) : cellOf(c, vector, 0, hit);
                    if ((mode == -1) == (Coerce::compare(v, best) > 0))
                        hit = i;
                }
            }
        }
    }
    if (hit < 0)
        return a.size() > 3 && a[3].type != Value::Type::Missing ? a[3]
                                                                 : Value::error(CellError::NA);
    if (result.type == Value::Type::Ref) {
        CellRange line = result.ref;
        if (vertical)
            line.top = line.bottom = result.ref.top + hit;
        else
            line.left = line.right = result.ref.left + hit;
        return Value::reference(line);
    }
    return vertical ? cellOf(c, result, hit, 0) : cellOf(c, result, 0, hit);
}

Value index(CallContext &c, Args a)
{
    ArgReader r(c, a);
    double row = r.integer(1, 0), col = r.integer(2, 0);
    if (r.failed())
        return r.error();
    const Value &table = a[0];
    const int rows = rowsOf(table), cols = columnsOf(table);
    // INDEX(row vector, n) counts along the row.
    if (rows == 1 && !r.has(2) && cols > 1) {
        col = row;
        row = 1;
    }
    if (row < 0 || col < 0 || row > rows || col > cols)
        return Value::error(CellError::Ref);
    if (table.type == Value::Type::Ref) {
        CellRange range = table.ref;
        if (row > 0)
            range.top = range.bottom = table.ref.top + int(row) - 1;
        if (col > 0)
            range.left = range.right = table.ref.left + int(col) - 1;
        return Value::reference(range);
    }
    if (row == 0 || col == 0) {
        if (rows == 1 || cols == 1)
            return cellOf(c, table, std::max(0, int(row) - 1), std::max(0, int(col) - 1));
        return Value::error(CellError::Value);
    }
    return cellOf(c, table, int(row) - 1, int(col) - 1);
}

Value offset(CallContext &c, Args a)
{
    if (a[0].type != Value::Type::Ref)
        return Value::error(CellError::Value);
    ArgReader r(c, a);
    const CellRange base = a[0].ref;
    const double rows = r.integer(1), cols = r.integer(2);
    const double height = r.integer(3, base.rows()), width = r.integer(4, base.columns());
    if (r.failed())
        return r.error();
    if (height < 1 || width < 1)
        return Value::error(CellError::Ref);
    CellRange range = base;
    range.top = base.top + int(rows);
    range.left = base.left + int(cols);
    range.bottom = range.top + int(height) - 1;
    range.right = range.left + int(width) - 1;
    if (range.top < 0 || range.left < 0 || range.bottom >= FormulaParser::MaxRows
        || range.right >= FormulaParser::MaxColumns)
        return Value::error(CellError::Ref);
    return Value::reference(range);
}

Value indirect(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString text = r.text(0);
    const bool a1 = r.flag(1, true);
    if (r.failed())
        return r.error();
    CellRange range;
    if (!a1 || !FormulaParser::parseReference(text, c.cells, c.sheet, range))
        return Value::error(CellError::Ref);
    return Value::reference(range);
}

template<bool isRow> Value rowColumn(CallContext &c, Args a)
{
    if (a.empty() || a[0].type == Value::Type::Missing)
        return Value::num((isRow ? c.row : c.col) + 1);
    if (a[0].type != Value::Type::Ref)
        return Value::error(CellError::Value);
    return Value::num((isRow ? a[0].ref.top : a[0].ref.left) + 1);
}

template<bool isRows> Value rowsColumns(CallContext &c, Args a)
{
    const Value &v = a[0];
    if (v.type != Value::Type::Ref && v.type != Value::Type::Array) {
        const Value s = Coerce::scalar(c, v);
        return s.isError() ? s : Value::num(1);
    }
    return Value::num(isRows ? rowsOf(v) : columnsOf(v));
}

Value address(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double row = r.integer(0), col = r.integer(1);
    const double absolute = r.integer(2, 1);
    const bool a1 = r.flag(3, true);
    const QString sheet = r.text(4);
    if (r.failed())
        return r.error();
    if (row < 1 || col < 1 || row > FormulaParser::MaxRows || col > FormulaParser::MaxColumns
        || absolute < 1 || absolute > 4)
        return Value::error(CellError::Value);
    const bool absRow = absolute == 1 || absolute == 2;
    const bool absCol = absolute == 1 || absolute == 3;
    QString text;
    if (a1) {
        QString letters;
        for (int n = int(col); n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(u'A' + (n - 1) % 26));
        text = (absCol ? QStringLiteral("$") : QString()) + letters
            + (absRow ? QStringLiteral("$") : QString()) + QString::number(qint64(row));
    } else {
        text = QStringLiteral("R%1C%2").arg(
            absRow ? QString::number(qint64(row)) : u'[' + QString::number(qint64(row)) + u']',
            absCol ? QString::number(qint64(col)) : u'[' + QString::number(qint64(col)) + u']');
    }
    if (r.has(4))
        text = FormulaParser::sheetPrefix(sheet) + text;
    return Value::str(text);
}

Value transpose(CallContext &c, Args a)
{
    const auto m = Coerce::matrix(c, a[0]);
    auto out = std::make_shared<Matrix>();
    out->rows = m->columns;
    out->columns = m->rows;
    for (int i = 0; i < out->rows; ++i)
        for (int j = 0; j < out->columns; ++j)
            out->values.push_back(m->at(j, i));
    return Value::matrix(out);
}

const FunctionInfo functions[] = {
    {"VLOOKUP", 3, 4, vhlookup<true>}, {"HLOOKUP", 3, 4, vhlookup<false>},
    {"LOOKUP", 2, 3, lookup},          {"MATCH", 2, 3, match},
    {"XLOOKUP", 3, 6, xlookup},        {"INDEX", 2, 3, index},
    {"OFFSET", 3, 5, offset, true},    {"INDIRECT", 1, 2, indirect, true},
    {"ROW", 0, 1, rowColumn<true>},    {"COLUMN", 0, 1, rowColumn<false>},
    {"ROWS", 1, 1, rowsColumns<true>}, {"COLUMNS", 1, 1, rowsColumns<false>},
    {"ADDRESS", 2, 5, address},        {"TRANSPOSE", 1, 1, transpose},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::lookupFunctions()
{
    return functions;
}
