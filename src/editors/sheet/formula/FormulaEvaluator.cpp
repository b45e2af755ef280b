#include "FormulaEvaluator.h"

#include "CellSource.h"
#include "Coerce.h"

#include <cmath>

namespace {

using Op = FormulaToken::Op;

Value arithmetic(Op op, const Value &a, const Value &b)
{
    if (op == Op::Concat) {
        Value error;
        const auto x = Coerce::text(a, error);
        if (!x)
            return error;
        const auto y = Coerce::text(b, error);
        if (!y)
            return error;
        return Value::str(*x + *y);
    }
    if (op >= Op::Equal && op <= Op::GreaterEqual) {
        if (a.isError())
            return a;
        if (b.isError())
            return b;
        const int c = Coerce::compare(a, b);
        switch (op) {
        case Op::Equal:
            return Value::boolean(c == 0);
        case Op::NotEqual:
            return Value::boolean(c != 0);
        case Op::Less:
            return Value::boolean(c < 0);
        case Op::LessEqual:
            return Value::boolean(c <= 0);
        case Op::Greater:
            return Value::boolean(c > 0);
        default:
            return Value::boolean(c >= 0);
        }
    }
    Value error;
    const auto x = Coerce::number(a, error);
    if (!x)
        return error;
    const auto y = Coerce::number(b, error);
    if (!y)
        return error;
    switch (op) {
    case Op::Add:
        return Coerce::checked(*x + *y);
    case Op::Subtract:
        return Coerce::checked(*x - *y);
    case Op::Multiply:
        return Coerce::checked(*x * *y);
    case Op::Divide:
        return *y == 0 ? Value::error(CellError::Div0) : Coerce::checked(*x / *y);
    case Op::Power:
        if (*x == 0 && *y == 0)
            return Value::error(CellError::Num);
        if (*x == 0 && *y < 0)
            return Value::error(CellError::Div0);
        return Coerce::checked(std::pow(*x, *y));
    default:
        return Value::error(CellError::Value);
    }
}

Value unary(Op op, const Value &a)
{
    Value error;
    const auto x = Coerce::number(a, error);
    if (!x)
        return error;
    return Value::num(op == Op::Negate ? -*x : *x / 100);
}

bool isMulti(const Value &v)
{
    return v.type == Value::Type::Array || (v.type == Value::Type::Ref && !v.ref.isCell());
}

// Applies f to the elements of a and b, repeating a single row or column as spreadsheets do.
template<typename F>
Value elementwise(const CallContext &context, const Value &a, const Value &b, F f)
{
    const auto x = Coerce::matrix(context, a);
    const auto y = Coerce::matrix(context, b);
    auto out = std::make_shared<Matrix>();
    out->rows = std::max(x->rows, y->rows);
    out->columns = std::max(x->columns, y->columns);
    out->values.reserve(size_t(out->rows) * out->columns);
    auto pick = [](const Matrix &m, int r, int c) -> Value {
        const int rr = m.rows == 1 ? 0 : r;
        const int cc = m.columns == 1 ? 0 : c;
        if (rr >= m.rows || cc >= m.columns)
            return Value::error(CellError::NA);
        return m.at(rr, cc);
    };
    for (int r = 0; r < out->rows; ++r)
        for (int c = 0; c < out->columns; ++c) {
            out->values.push_back(f(pick(*x, r, c), pick(*y, r, c)));
        }
    return Value::matrix(out);
}

Value rangeOf(const Value &a, const Value &b)
{
    if (a.type != Value::Type::Ref || b.type != Value::Type::Ref || a.ref.sheet != b.ref.sheet)
        return a.isError() ? a : b.isError() ? b : Value::error(CellError::Value);
    CellRange r = a.ref;
    r.top = std::min(r.top, b.ref.top);
    r.left = std::min(r.left, b.ref.left);
    r.bottom = std::max(r.bottom, b.ref.bottom);
    r.right = std::max(r.right, b.ref.right);
    return Value::reference(r);
}

} // namespace

namespace FormulaEvaluator {

Value evaluate(const CompiledFormula &formula, CallContext &context)
{
    if (formula.tokens.empty())
        return formula.error.isError() ? formula.error : Value::error(CellError::Name);
    std::vector<Value> stack;
    stack.reserve(16);
    // What each token takes from the stack; a token stream that does not add up is an error,
    // never a read outside the stack.
    const auto operandsOf = [](const FormulaToken &token) -> size_t {
        if (token.kind == FormulaToken::Kind::Function)
            return size_t(std::max(token.argc, 0));
        if (token.kind == FormulaToken::Kind::Operator)
            return token.op == Op::Negate || token.op == Op::Percent ? 1 : 2;
        return 0;
    };
    for (const FormulaToken &token : formula.tokens) {
        if (stack.size() < operandsOf(token)
            || (token.kind == FormulaToken::Kind::Operator && stack.empty()))
            return Value::error(CellError::Name);
        switch (token.kind) {
        case FormulaToken::Kind::Constant:
        case FormulaToken::Kind::Reference:
            stack.push_back(token.value);
            break;
        case FormulaToken::Kind::Operator: {
            if (token.op == Op::Negate || token.op == Op::Percent) {
                Value &a = stack.back();
                if (isMulti(a) && (token.arrayMode || a.type == Value::Type::Array))
                    a = elementwise(context, a, Value::num(0), [&](const Value &p, const Value &) {
                        return unary(token.op, p);
                    });
                else
                    a = unary(token.op, Coerce::scalar(context, a));
                break;
            }
            Value b = std::move(stack.back());
            stack.pop_back();
            Value &a = stack.back();
            if (token.op == Op::Range) {
                a = rangeOf(a, b);
            } else if ((isMulti(a) || isMulti(b))
                       && (token.arrayMode || a.type == Value::Type::Array
                           || b.type == Value::Type::Array)) {
                a = elementwise(context, a, b, [&](const Value &p, const Value &q) {
                    return arithmetic(token.op, p, q);
                });
            } else {
                a = arithmetic(token.op, Coerce::scalar(context, a), Coerce::scalar(context, b));
            }
            break;
        }
        case FormulaToken::Kind::Function: {
            const size_t first = stack.size() - size_t(token.argc);
            Value result;
            if (token.value.isError())
                result = token.value;
            else
                result
                    = FunctionTable::at(token.function)
                          .impl(context,
                                std::span<const Value>(stack.data() + first, size_t(token.argc)));
            stack.resize(first);
            stack.push_back(std::move(result));
            break;
        }
        }
    }
    if (stack.size() != 1)
        return Value::error(CellError::Value);
    Value result = std::move(stack.back());
    if (result.type == Value::Type::Ref)
        result = Coerce::scalar(context, result);
    // An empty cell or argument shows as 0.
    if (result.isEmpty())
        result = Value::num(0);
    return result;
}

} // namespace FormulaEvaluator
