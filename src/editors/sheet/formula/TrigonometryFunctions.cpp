#include "FunctionSupport.h"

#include <cmath>
#include <numbers>

using namespace FunctionSupport;

namespace {

double sinFn(double x)
{
    return std::sin(x);
}
double cosFn(double x)
{
    return std::cos(x);
}
double tanFn(double x)
{
    return std::tan(x);
}
double atanFn(double x)
{
    return std::atan(x);
}
double sinhFn(double x)
{
    return std::sinh(x);
}
double coshFn(double x)
{
    return std::cosh(x);
}
double tanhFn(double x)
{
    return std::tanh(x);
}
double asinhFn(double x)
{
    return std::asinh(x);
}
double sechFn(double x)
{
    return 1 / std::cosh(x);
}
double degrees(double x)
{
    return x * 180 / std::numbers::pi;
}
double radians(double x)
{
    return x * std::numbers::pi / 180;
}
// The arc cotangent in (0, π), as Excel gives it for negative numbers too.
double acotFn(double x)
{
    return std::numbers::pi / 2 - std::atan(x);
}

// Inverse functions defined on part of the line only: #NUM! outside it.
Value asinValue(double x)
{
    return x < -1 || x > 1 ? Value::error(CellError::Num) : Value::num(std::asin(x));
}
Value acosValue(double x)
{
    return x < -1 || x > 1 ? Value::error(CellError::Num) : Value::num(std::acos(x));
}
Value acoshValue(double x)
{
    return x < 1 ? Value::error(CellError::Num) : Value::num(std::acosh(x));
}
Value atanhValue(double x)
{
    return x <= -1 || x >= 1 ? Value::error(CellError::Num) : Value::num(std::atanh(x));
}
Value acothValue(double x)
{
    return std::abs(x) <= 1 ? Value::error(CellError::Num)
                            : Value::num(0.5 * std::log((x + 1) / (x - 1)));
}

// The reciprocal functions divide by zero where the function they invert is zero.
Value reciprocal(double denominator)
{
    return denominator == 0 ? Value::error(CellError::Div0) : Coerce::checked(1 / denominator);
}
Value cotValue(double x)
{
    return reciprocal(std::tan(x));
}
Value cscValue(double x)
{
    return reciprocal(std::sin(x));
}
Value secValue(double x)
{
    return reciprocal(std::cos(x));
}
Value cothValue(double x)
{
    return reciprocal(std::tanh(x));
}
Value cschValue(double x)
{
    return reciprocal(std::sinh(x));
}

Value atan2Function(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), y = r.number(1);
    if (r.failed())
        return r.error();
    if (x == 0 && y == 0)
        return Value::error(CellError::Div0);
    return Value::num(std::atan2(y, x));
}

const FunctionInfo functions[] = {
    {"SIN", 1, 1, unaryMath<sinFn>},
    {"COS", 1, 1, unaryMath<cosFn>},
    {"TAN", 1, 1, unaryMath<tanFn>},
    {"ASIN", 1, 1, unaryValue<asinValue>},
    {"ACOS", 1, 1, unaryValue<acosValue>},
    {"ATAN", 1, 1, unaryMath<atanFn>},
    {"ATAN2", 2, 2, atan2Function},
    {"COT", 1, 1, unaryValue<cotValue>},
    {"CSC", 1, 1, unaryValue<cscValue>},
    {"SEC", 1, 1, unaryValue<secValue>},
    {"ACOT", 1, 1, unaryMath<acotFn>},
    {"SINH", 1, 1, unaryMath<sinhFn>},
    {"COSH", 1, 1, unaryMath<coshFn>},
    {"TANH", 1, 1, unaryMath<tanhFn>},
    {"ASINH", 1, 1, unaryMath<asinhFn>},
    {"ACOSH", 1, 1, unaryValue<acoshValue>},
    {"ATANH", 1, 1, unaryValue<atanhValue>},
    {"COTH", 1, 1, unaryValue<cothValue>},
    {"CSCH", 1, 1, unaryValue<cschValue>},
    {"SECH", 1, 1, unaryMath<sechFn>},
    {"ACOTH", 1, 1, unaryValue<acothValue>},
    {"DEGREES", 1, 1, unaryMath<degrees>},
    {"RADIANS", 1, 1, unaryMath<radians>},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::trigonometryFunctions()
{
    return functions;
}
