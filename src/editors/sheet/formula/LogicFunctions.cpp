#include "FunctionSupport.h"

#include <cmath>

using namespace FunctionSupport;

namespace {

Value ifFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const bool condition = r.flag(0);
    if (r.failed())
        return r.error();
    const size_t pick = condition ? 1 : 2;
    if (pick >= a.size())
        return Value::boolean(false);
    // IF(x, , 1) gives 0 where the branch is left out.
    return a[pick].type == Value::Type::Missing ? Value::num(0) : a[pick];
}

Value ifs(CallContext &c, Args a)
{
    if (a.size() % 2)
        return Value::error(CellError::Value);
    ArgReader r(c, a);
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        const bool condition = r.flag(i);
        if (r.failed())
            return r.error();
        if (condition)
            return a[i + 1];
    }
    return Value::error(CellError::NA);
}

Value iferror(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    return v.isError() ? a[1] : a[0];
}

Value ifna(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    return v.isError() && v.errorCode() == CellError::NA ? a[1] : a[0];
}

// AND, OR and XOR over booleans and numbers; text in ranges is skipped.
template<int kind /* 0 and, 1 or, 2 xor */> Value logical(CallContext &c, Args a)
{
    int seen = 0, trues = 0;
    Value error;
    for (const Value &arg : a) {
        forEachValue(c, arg, [&](const Value &v) {
            if (error.isError())
                return;
            if (v.isError()) {
                error = v;
            } else if (v.type == Value::Type::Number || v.type == Value::Type::Bool) {
                ++seen;
                trues += v.number != 0;
            } else if (v.type == Value::Type::Text && arg.type != Value::Type::Ref
                       && arg.type != Value::Type::Array) {
                const auto b = Coerce::boolean(v, error);
                if (b) {
                    ++seen;
                    trues += *b;
                }
            }
        });
    }
    if (error.isError())
        return error;
    if (seen == 0)
        return Value::error(CellError::Value);
    switch (kind) {
    case 0:
        return Value::boolean(trues == seen);
    case 1:
        return Value::boolean(trues > 0);
    default:
        return Value::boolean(trues % 2 == 1);
    }
}

Value notFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const bool b = r.flag(0);
    return r.failed() ? r.error() : Value::boolean(!b);
}

Value trueFunction(CallContext &, Args)
{
    return Value::boolean(true);
}

Value falseFunction(CallContext &, Args)
{
    return Value::boolean(false);
}

Value switchFunction(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    if (v.isError())
        return v;
    size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Value k = Coerce::scalar(c, a[i]);
        if (k.isError())
            return k;
        if (k.type == v.type || (k.isEmpty() && v.isEmpty()))
            if (Coerce::compare(v, k) == 0)
                return a[i + 1];
    }
    return i < a.size() ? a[i] : Value::error(CellError::NA);
}

Value choose(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double index = std::trunc(r.number(0));
    if (r.failed())
        return r.error();
    if (index < 1 || index >= double(a.size()))
        return Value::error(CellError::Value);
    return a[size_t(index)];
}

// Information about a value.
template<bool (*test)(const Value &)> Value is(CallContext &c, Args a)
{
    return Value::boolean(test(Coerce::scalar(c, a[0])));
}

bool isBlank(const Value &v)
{
    return v.type == Value::Type::Empty;
}
bool isNumber(const Value &v)
{
    return v.type == Value::Type::Number;
}
bool isText(const Value &v)
{
    return v.type == Value::Type::Text;
}
bool isNonText(const Value &v)
{
    return v.type != Value::Type::Text;
}
bool isError(const Value &v)
{
    return v.isError();
}
bool isErr(const Value &v)
{
    return v.isError() && v.errorCode() != CellError::NA;
}
bool isNa(const Value &v)
{
    return v.isError() && v.errorCode() == CellError::NA;
}
bool isLogical(const Value &v)
{
    return v.type == Value::Type::Bool;
}

template<bool even> Value evenOdd(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = std::trunc(std::abs(r.number(0)));
    if (r.failed())
        return r.error();
    return Value::boolean((std::fmod(x, 2) == 0) == even);
}

Value isRef(CallContext &, Args a)
{
    return Value::boolean(a[0].type == Value::Type::Ref);
}

Value na(CallContext &, Args)
{
    return Value::error(CellError::NA);
}

Value type(CallContext &c, Args a)
{
    if (a[0].type == Value::Type::Array || (a[0].type == Value::Type::Ref && !a[0].ref.isCell()))
        return Value::num(64);
    const Value v = Coerce::scalar(c, a[0]);
    switch (v.type) {
    case Value::Type::Text:
        return Value::num(2);
    case Value::Type::Bool:
        return Value::num(4);
    case Value::Type::Error:
        return Value::num(16);
    default:
        return Value::num(1);
    }
}

Value n(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    if (v.isError())
        return v;
    return Value::num(v.type == Value::Type::Number || v.type == Value::Type::Bool ? v.number : 0);
}

Value t(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    if (v.isError())
        return v;
    return Value::str(v.type == Value::Type::Text ? v.text : QString());
}

Value errorType(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    return v.isError() ? Value::num(v.number) : Value::error(CellError::NA);
}

const FunctionInfo functions[] = {
    {"IF", 1, 3, ifFunction},
    {"IFS", 2, -1, ifs},
    {"IFERROR", 2, 2, iferror},
    {"IFNA", 2, 2, ifna},
    {"AND", 1, -1, logical<0>},
    {"OR", 1, -1, logical<1>},
    {"XOR", 1, -1, logical<2>},
    {"NOT", 1, 1, notFunction},
    {"TRUE", 0, 0, trueFunction},
    {"FALSE", 0, 0, falseFunction},
    {"SWITCH", 3, -1, switchFunction},
    {"CHOOSE", 2, -1, choose},
    {"ISBLANK", 1, 1, is<isBlank>},
    {"ISNUMBER", 1, 1, is<isNumber>},
    {"ISTEXT", 1, 1, is<isText>},
    {"ISNONTEXT", 1, 1, is<isNonText>},
    {"ISERROR", 1, 1, is<isError>},
    {"ISERR", 1, 1, is<isErr>},
    {"ISNA", 1, 1, is<isNa>},
    {"ISLOGICAL", 1, 1, is<isLogical>},
    {"ISEVEN", 1, 1, evenOdd<true>},
    {"ISODD", 1, 1, evenOdd<false>},
    {"ISREF", 1, 1, isRef},
    {"NA", 0, 0, na},
    {"TYPE", 1, 1, type},
    {"N", 1, 1, n},
    {"T", 1, 1, t},
    {"ERROR.TYPE", 1, 1, errorType},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::logicFunctions()
{
    return functions;
}
