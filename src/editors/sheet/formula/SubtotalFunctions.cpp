#include "CellSource.h"
#include "FunctionSupport.h"

using namespace FunctionSupport;

namespace {

// What SUBTOTAL and AGGREGATE leave out of the ranges they are given.
struct Leave
{
    bool nestedTotals = true; // cells whose formula is a SUBTOTAL or AGGREGATE
    bool errors = false;
};

bool isTotalFormula(const QString &formula)
{
    return formula.contains(QLatin1String("SUBTOTAL("), Qt::CaseInsensitive)
        || formula.contains(QLatin1String("AGGREGATE("), Qt::CaseInsensitive);
}

// A range's values without the left-out cells, as an array the aggregate functions read as they
// read a range (only the cells holding something are taken, so whole columns stay cheap).
Value withoutLeftOut(CallContext &c, const Value &arg, const Leave &leave)
{
    if (arg.type != Value::Type::Ref && arg.type != Value::Type::Array)
        return arg;
    auto values = std::make_shared<Matrix>();
    const auto take = [&](const Value &v) {
        if (!(leave.errors && v.isError()))
            values->values.push_back(v);
    };
    if (arg.type == Value::Type::Ref) {
        c.cells.forEachCell(arg.ref, [&](int row, int col, const Value &v) {
            if (!(leave.nestedTotals && isTotalFormula(c.cells.cellFormula(arg.ref.sheet, row, col))))
                take(v);
        });
    } else {
        for (const Value &v : arg.array->values)
            take(v);
    }
    values->rows = int(values->values.size());
    values->columns = 1;
    return Value::matrix(values);
}

// The functions SUBTOTAL (1 to 11) and AGGREGATE (1 to 19) compute, by number.
const char *const aggregates[] = {
    "AVERAGE", "COUNT",     "COUNTA",   "MAX",       "MIN",          "PRODUCT",
    "STDEV",   "STDEVP",    "SUM",      "VAR",       "VARP",         "MEDIAN",
    "MODE.SNGL", "LARGE",   "SMALL",    "PERCENTILE.INC", "QUARTILE.INC", "PERCENTILE.EXC",
    "QUARTILE.EXC"};

// Calls aggregate number n over args, its ranges without what is to be left out. The functions
// from 14 on take one array and a number k.
Value aggregateOf(CallContext &c, int n, Args args, const Leave &leave)
{
    std::vector<Value> passed;
    for (size_t i = 0; i < args.size(); ++i)
        passed.push_back(n >= 14 && i > 0 ? args[i] : withoutLeftOut(c, args[i], leave));
    return callFunction(c, aggregates[n - 1], passed);
}

// SUBTOTAL(function, ref1, …): 1–11, or 101–111 which leave out hidden rows too; the sheets
// here have no hidden rows, so both count the same cells.
Value subtotal(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    if (r.failed())
        return r.error();
    const int function = int(n) > 100 ? int(n) - 100 : int(n);
    if (function < 1 || function > 11 || n > 111)
        return Value::error(CellError::Value);
    return aggregateOf(c, function, a.subspan(1), Leave());
}

// AGGREGATE(function, options, ref1, …): options 0–3 leave out nested totals, 4–7 keep
// them; 2, 3, 6 and 7 leave out errors (1, 3, 5 and 7 hidden rows, which there are none of).
Value aggregate(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0), options = r.integer(1, 0);
    if (r.failed())
        return r.error();
    if (n < 1 || n > 19 || options < 0 || options > 7)
        return Value::error(CellError::Value);
    const int o = int(options);
    const Leave leave {o < 4, o == 2 || o == 3 || o == 6 || o == 7};
    if (n >= 14 && a.size() != 4)
        return Value::error(CellError::Value);
    return aggregateOf(c, int(n), a.subspan(2), leave);
}

const FunctionInfo functions[] = {
    {"SUBTOTAL", 2, -1, subtotal},
    {"AGGREGATE", 3, -1, aggregate},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::subtotalFunctions()
{
    return functions;
}
