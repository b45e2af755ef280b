#include "FunctionSupport.h"

#include <cmath>

using namespace FunctionSupport;

namespace {

// A matrix of numbers, row by row.
struct Numbers
{
    int rows = 0, columns = 0;
    std::vector<double> values;
    double &at(int r, int c) { return values[size_t(r) * columns + c]; }
};

// The numbers of a range or array; an error it holds, or #VALUE! for text and blanks.
std::optional<Numbers> numbersOf(CallContext &c, const Value &arg, Value &error)
{
    const auto m = Coerce::matrix(c, arg.type == Value::Type::Ref || arg.type == Value::Type::Array
                                         ? arg
                                         : Coerce::scalar(c, arg));
    Numbers out {m->rows, m->columns, {}};
    for (const Value &v : m->values) {
        if (v.isError()) {
            error = v;
            return std::nullopt;
        }
        if (v.type != Value::Type::Number) {
            error = Value::error(CellError::Value);
            return std::nullopt;
        }
        out.values.push_back(v.number);
    }
    return out;
}

Value arrayOf(const Numbers &n)
{
    auto m = std::make_shared<Matrix>();
    m->rows = n.rows;
    m->columns = n.columns;
    for (double x : n.values)
        m->values.push_back(Coerce::checked(x));
    return Value::matrix(m);
}

// Gauss-Jordan elimination with partial pivoting on a square matrix; with inverse set, the same
// steps turn it into the inverse. Returns the determinant.
double eliminate(Numbers a, Numbers *inverse)
{
    const int n = a.rows;
    if (inverse) {
        *inverse = Numbers {n, n, std::vector<double>(size_t(n) * n, 0.0)};
        for (int i = 0; i < n; ++i)
            inverse->at(i, i) = 1;
    }
    double determinant = 1;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::abs(a.at(row, col)) > std::abs(a.at(pivot, col)))
                pivot = row;
        if (a.at(pivot, col) == 0)
            return 0;
        if (pivot != col) {
            determinant = -determinant;
            for (int k = 0; k < n; ++k) {
                std::swap(a.at(pivot, k), a.at(col, k));
                if (inverse)
                    std::swap(inverse->at(pivot, k), inverse->at(col, k));
            }
        }
        const double p = a.at(col, col);
        determinant *= p;
        for (int k = 0; k < n; ++k) {
            a.at(col, k) /= p;
            if (inverse)
                inverse->at(col, k) /= p;
        }
        for (int row = 0; row < n; ++row) {
            if (row == col || a.at(row, col) == 0)
                continue;
            const double f = a.at(row, col);
            for (int k = 0; k < n; ++k) {
                a.at(row, k) -= f * a.at(col, k);
                if (inverse)
                    inverse->at(row, k) -= f * inverse->at(col, k);
            }
        }
    }
    return determinant;
}

Value mmult(CallContext &c, Args a)
{
    Value error;
    const auto x = numbersOf(c, a[0], error);
    const auto y = x ? numbersOf(c, a[1], error) : std::nullopt;
    if (!x || !y)
        return error;
    if (x->columns != y->rows)
        return Value::error(CellError::Value);
    Numbers product {x->rows, y->columns, std::vector<double>(size_t(x->rows) * y->columns)};
    for (int i = 0; i < x->rows; ++i)
        for (int j = 0; j < y->columns; ++j)
            for (int k = 0; k < x->columns; ++k)
                product.at(i, j) += x->values[size_t(i) * x->columns + k]
                    * y->values[size_t(k) * y->columns + j];
    return arrayOf(product);
}

template<bool invert> Value squareMatrix(CallContext &c, Args a)
{
    Value error;
    const auto m = numbersOf(c, a[0], error);
    if (!m)
        return error;
    if (m->rows != m->columns)
        return Value::error(CellError::Value);
    if (!invert)
        return Coerce::checked(eliminate(*m, nullptr));
    Numbers inverse;
    if (eliminate(*m, &inverse) == 0)
        return Value::error(CellError::Num);
    return arrayOf(inverse);
}

Value munit(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    if (r.failed())
        return r.error();
    if (n < 1 || n > 1000)
        return Value::error(CellError::Value);
    Numbers unit {int(n), int(n), std::vector<double>(size_t(n) * size_t(n), 0.0)};
    for (int i = 0; i < unit.rows; ++i)
        unit.at(i, i) = 1;
    return arrayOf(unit);
}

const FunctionInfo functions[] = {
    {"MMULT", 2, 2, mmult},
    {"MDETERM", 1, 1, squareMatrix<false>},
    {"MINVERSE", 1, 1, squareMatrix<true>},
    {"MUNIT", 1, 1, munit},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::matrixFunctions()
{
    return functions;
}
