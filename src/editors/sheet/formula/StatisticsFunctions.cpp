#include "CellSource.h"
#include "FunctionSupport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

using namespace FunctionSupport;

namespace {

template<bool allValues> Value average(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v, allValues); e.isError())
        return e;
    if (v.empty())
        return Value::error(CellError::Div0);
    return Coerce::checked(std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()));
}

Value count(CallContext &c, Args a)
{
    double n = 0;
    for (const Value &arg : a) {
        if (arg.type == Value::Type::Ref || arg.type == Value::Type::Array)
            forEachValue(c, arg, [&](const Value &v) { n += v.type == Value::Type::Number; });
        else if (arg.type == Value::Type::Number || arg.type == Value::Type::Bool
                 || (arg.type == Value::Type::Text && Coerce::parseNumber(arg.text)))
            ++n;
    }
    return Value::num(n);
}

Value counta(CallContext &c, Args a)
{
    double n = 0;
    for (const Value &arg : a) {
        if (arg.type == Value::Type::Ref || arg.type == Value::Type::Array)
            forEachValue(c, arg, [&](const Value &v) { n += !v.isEmpty(); });
        else if (arg.type != Value::Type::Missing)
            ++n;
    }
    return Value::num(n);
}

Value countblank(CallContext &c, Args a)
{
    if (a[0].type != Value::Type::Ref)
        return Value::error(CellError::Value);
    const CellRange &r = a[0].ref;
    double filled = 0;
    c.cells.forEachCell(r, [&](int, int, const Value &v) {
        filled += !(v.isEmpty() || (v.type == Value::Type::Text && v.text.isEmpty()));
    });
    return Value::num(double(r.rows()) * r.columns() - filled);
}

template<bool isMax, bool allValues> Value minMax(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v, allValues); e.isError())
        return e;
    if (v.empty())
        return Value::num(0);
    return Value::num(isMax ? *std::max_element(v.begin(), v.end())
                            : *std::min_element(v.begin(), v.end()));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Value medianFunction(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    if (v.empty())
        return Value::error(CellError::Num);
    return Value::num(median(v));
}

Value mode(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    // The value seen most often; among equals the one that comes first.
    double best = 0;
    int bestCount = 1;
    for (size_t i = 0; i < v.size(); ++i) {
        const int n = int(std::count(v.begin(), v.end(), v[i]));
        if (n > bestCount) {
            bestCount = n;
            best = v[i];
        }
    }
    return bestCount > 1 ? Value::num(best) : Value::error(CellError::NA);
}

// The sum of the squared deviations from the mean.
double squaredDeviations(const std::vector<double> &v)
{
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double ss = 0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    return ss;
}

// Variance with n - 1 (sample) or n (population) in the denominator.
template<bool sample, bool root, bool allValues = false> Value variance(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v, allValues); e.isError())
        return e;
    const double n = double(v.size());
    if (n < (sample ? 2 : 1))
        return Value::error(CellError::Div0);
    const double var = squaredDeviations(v) / (sample ? n - 1 : n);
    return Value::num(root ? std::sqrt(var) : var);
}

Value devsq(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    return v.empty() ? Value::error(CellError::Num) : Coerce::checked(squaredDeviations(v));
}

template<bool large> Value largeSmall(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a.first(1), v); e.isError())
        return e;
    ArgReader r(c, a);
    const double k = std::ceil(r.number(1));
    if (r.failed())
        return r.error();
    if (k < 1 || k > double(v.size()))
        return Value::error(CellError::Num);
    std::sort(v.begin(), v.end());
    return Value::num(large ? v[v.size() - size_t(k)] : v[size_t(k) - 1]);
}

Value rank(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    const bool ascending = r.number(2, 0) != 0;
    if (r.failed())
        return r.error();
    std::vector<double> v;
    if (Value e = numbers(c, a.subspan(1, 1), v); e.isError())
        return e;
    const auto before
        = std::count_if(v.begin(), v.end(), [&](double y) { return ascending ? y < x : y > x; });
    return Value::num(double(before + 1));
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const double h = (double(v.size()) - 1) * p;
    const size_t i = size_t(std::floor(h));
    return i + 1 < v.size() ? v[i] + (h - double(i)) * (v[i + 1] - v[i]) : v[i];
}

// The percentile that leaves out both ends: rank p·(n+1) must lie within 1…n.
std::optional<double> exclusivePercentile(std::vector<double> v, double p)
{
    const double h = (double(v.size()) + 1) * p;
    if (h < 1 || h > double(v.size()))
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::floor(h)) - 1;
    return i + 1 < v.size() ? v[i] + (h - std::floor(h)) * (v[i + 1] - v[i]) : v[i];
}

// PERCENTILE and QUARTILE (quartiles counting 0 to 4), inclusive or exclusive of both ends.
template<bool quartiles, bool exclusive> Value percentileFunction(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a.first(1), v); e.isError())
        return e;
    ArgReader r(c, a);
    const double x = r.number(1);
    if (r.failed())
        return r.error();
    const double p = quartiles ? std::floor(x) / 4 : x;
    if (v.empty() || p < 0 || p > 1 || (exclusive && (p <= 0 || p >= 1)))
        return Value::error(CellError::Num);
    if (!exclusive)
        return Value::num(percentile(v, p));
    const auto result = exclusivePercentile(v, p);
    return result ? Value::num(*result) : Value::error(CellError::Num);
}

// The pairs of two equally long ranges where both cells hold numbers.
Value pairs(CallContext &c, Args a, std::vector<double> &xs, std::vector<double> &ys)
{
    const auto mx = Coerce::matrix(c, a[0]);
    const auto my = Coerce::matrix(c, a[1]);
    if (mx->values.size() != my->values.size())
        return Value::error(CellError::NA);
    for (size_t i = 0; i < mx->values.size(); ++i) {
        const Value &x = mx->values[i], &y = my->values[i];
        if (x.isError())
            return x;
        if (y.isError())
            return y;
        if (x.type == Value::Type::Number && y.type == Value::Type::Number) {
            xs.push_back(x.number);
            ys.push_back(y.number);
        }
    }
    return Value();
}

Value correl(CallContext &c, Args a)
{
    std::vector<double> xs, ys;
    if (Value e = pairs(c, a, xs, ys); e.isError())
        return e;
    const double n = double(xs.size());
    if (n < 1)
        return Value::error(CellError::Div0);
    const double mx = std::accumulate(xs.begin(), xs.end(), 0.0) / n;
    const double my = std::accumulate(ys.begin(), ys.end(), 0.0) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    if (sxx == 0 || syy == 0)
        return Value::error(CellError::Div0);
    return Value::num(sxy / std::sqrt(sxx * syy));
}

// The cells of the criteria ranges (pairs of range and criterion from argument first) that meet
// every criterion, as offsets into the first range; false when the ranges differ in shape.
bool matching(CallContext &c, Args a, size_t first, std::vector<size_t> &hits, Value &error)
{
    if ((a.size() - first) % 2 != 0 || a.size() <= first) {
        error = Value::error(CellError::Value);
        return false;
    }
    std::vector<std::shared_ptr<const Matrix>> ranges;
    std::vector<Criterion> criteria;
    for (size_t i = first; i + 1 < a.size(); i += 2) {
        ranges.push_back(Coerce::matrix(c, a[i]));
        criteria.emplace_back(Coerce::scalar(c, a[i + 1]));
        if (ranges.back()->rows != ranges.front()->rows
            || ranges.back()->columns != ranges.front()->columns) {
            error = Value::error(CellError::Value);
            return false;
        }
    }
    for (size_t k = 0; k < ranges.front()->values.size(); ++k) {
        bool all = true;
        for (size_t i = 0; i < ranges.size() && all; ++i)
            all = criteria[i].matches(ranges[i]->values[k]);
        if (all)
            hits.push_back(k);
    }
    return true;
}

// The cell of range at offset k of a criteria range of the given width.
Value cellAt(CallContext &c, const Value &range, size_t k, int width)
{
    const int r = int(k) / width, col = int(k) % width;
    if (range.type == Value::Type::Ref)
        return c.cells.cellValue(range.ref.sheet, range.ref.top + r, range.ref.left + col);
    if (range.type == Value::Type::Array) {
        const Matrix &m = *range.array;
        return r < m.rows && col < m.columns ? m.at(r, col) : Value();
    }
    return r == 0 && col == 0 ? range : Value();
}

enum class Reduce { Sum, Count, Average, Min, Max };

Value reduce(Reduce how, const std::vector<double> &v)
{
    switch (how) {
    case Reduce::Sum:
        return Value::num(std::accumulate(v.begin(), v.end(), 0.0));
    case Reduce::Count:
        return Value::num(double(v.size()));
    case Reduce::Average:
        return v.empty() ? Value::error(CellError::Div0)
                         : Value::num(std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()));
    case Reduce::Min:
        return Value::num(v.empty() ? 0 : *std::min_element(v.begin(), v.end()));
    case Reduce::Max:
        return Value::num(v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    }
    return Value();
}

// SUMIF(range, criterion, [values]) and its kin with one criterion.
template<Reduce how> Value singleCriterion(CallContext &c, Args a)
{
    std::vector<size_t> hits;
    Value error;
    if (!matching(c, a.first(2), 0, hits, error))
        return error;
    if (how == Reduce::Count)
        return Value::num(double(hits.size()));
    const Value &values = a.size() > 2 && a[2].type != Value::Type::Missing ? a[2] : a[0];
    const int width = Coerce::matrix(c, a[0])->columns;
    std::vector<double> v;
    for (size_t k : hits) {
        const Value cell = cellAt(c, values, k, width);
        if (cell.isError())
            return cell;
        if (cell.type == Value::Type::Number)
            v.push_back(cell.number);
    }
    return reduce(how, v);
}

// SUMIFS(values, range1, criterion1, …) and its kin; COUNTIFS has no values range.
template<Reduce how> Value multipleCriteria(CallContext &c, Args a)
{
    const size_t first = how == Reduce::Count ? 0 : 1;
    std::vector<size_t> hits;
    Value error;
    if (!matching(c, a, first, hits, error))
        return error;
    if (how == Reduce::Count)
        return Value::num(double(hits.size()));
    const auto shape = Coerce::matrix(c, a[1]);
    const auto values = Coerce::matrix(c, a[0]);
    if (values->rows != shape->rows || values->columns != shape->columns)
        return Value::error(CellError::Value);
    std::vector<double> v;
    for (size_t k : hits) {
        const Value &cell = values->values[k];
        if (cell.isError())
            return cell;
        if (cell.type == Value::Type::Number)
            v.push_back(cell.number);
    }
    return reduce(how, v);
}

Value avedev(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    if (v.empty())
        return Value::error(CellError::Num);
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double s = 0;
    for (double x : v)
        s += std::abs(x - mean);
    return Value::num(s / double(v.size()));
}

const FunctionInfo functions[] = {
    {"AVERAGE", 1, -1, average<false>},
    {"AVERAGEA", 1, -1, average<true>},
    {"AVERAGEIF", 2, 3, singleCriterion<Reduce::Average>},
    {"AVERAGEIFS", 3, -1, multipleCriteria<Reduce::Average>},
    {"COUNT", 1, -1, count},
    {"COUNTA", 1, -1, counta},
    {"COUNTBLANK", 1, 1, countblank},
    {"COUNTIF", 2, 2, singleCriterion<Reduce::Count>},
    {"COUNTIFS", 2, -1, multipleCriteria<Reduce::Count>},
    {"SUMIF", 2, 3, singleCriterion<Reduce::Sum>},
    {"SUMIFS", 3, -1, multipleCriteria<Reduce::Sum>},
    {"MAXIFS", 3, -1, multipleCriteria<Reduce::Max>},
    {"MINIFS", 3, -1, multipleCriteria<Reduce::Min>},
    {"MIN", 1, -1, minMax<false, false>},
    {"MAX", 1, -1, minMax<true, false>},
    {"MINA", 1, -1, minMax<false, true>},
    {"MAXA", 1, -1, minMax<true, true>},
    {"MEDIAN", 1, -1, medianFunction},
    {"MODE", 1, -1, mode},
    {"MODE.SNGL", 1, -1, mode},
    {"STDEV", 1, -1, variance<true, true>},
    {"STDEV.S", 1, -1, variance<true, true>},
    {"STDEVP", 1, -1, variance<false, true>},
    {"STDEV.P", 1, -1, variance<false, true>},
    {"STDEVA", 1, -1, variance<true, true, true>},
    {"VAR", 1, -1, variance<true, false>},
    {"VAR.S", 1, -1, variance<true, false>},
    {"VARP", 1, -1, variance<false, false>},
    {"VAR.P", 1, -1, variance<false, false>},
    {"LARGE", 2, 2, largeSmall<true>},
    {"SMALL", 2, 2, largeSmall<false>},
    {"RANK", 2, 3, rank},
    {"RANK.EQ", 2, 3, rank},
    {"PERCENTILE", 2, 2, percentileFunction<false, false>},
    {"PERCENTILE.INC", 2, 2, percentileFunction<false, false>},
    {"PERCENTILE.EXC", 2, 2, percentileFunction<false, true>},
    {"QUARTILE", 2, 2, percentileFunction<true, false>},
    {"QUARTILE.INC", 2, 2, percentileFunction<true, false>},
    {"QUARTILE.EXC", 2, 2, percentileFunction<true, true>},
    {"CORREL", 2, 2, correl},
    {"AVEDEV", 1, -1, avedev},
    {"DEVSQ", 1, -1, devsq},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::statisticsFunctions()
{
    return functions;
}
