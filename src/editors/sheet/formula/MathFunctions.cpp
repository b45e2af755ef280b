#include "FunctionSupport.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>
#include <numeric>

using namespace FunctionSupport;

namespace {

// Rounds to digits decimals the way spreadsheets do: halves away from zero, after removing the
// binary noise below 15 significant digits.
double roundTo(double x, double digits, int mode /* 0 nearest, 1 up, -1 down */)
{
    const double scale = std::pow(10.0, digits);
    double scaled = x * scale;
    if (!std::isfinite(scaled))
        return x;
    // 2.675 is stored as 2.67499999…; the 15-digit value says what the user meant.
    scaled = std::stod(QString::number(scaled, 'g', 15).toStdString());
    double r;
    if (mode == 0)
        r = std::round(scaled);
    else if (mode > 0)
        r = scaled < 0 ? -std::ceil(-scaled) : std::ceil(scaled);
    else
        r = std::trunc(scaled);
    return r / scale;
}

template<int mode> Value roundFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    const double d = r.integer(1);
    return r.failed() ? r.error() : Coerce::checked(roundTo(x, d, mode));
}

Value sum(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    return Coerce::checked(std::accumulate(v.begin(), v.end(), 0.0));
}

Value product(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    double p = v.empty() ? 0 : 1;
    for (double x : v)
        p *= x;
    return Coerce::checked(p);
}

Value sumsq(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    double s = 0;
    for (double x : v)
        s += x * x;
    return Coerce::checked(s);
}

Value sumproduct(CallContext &c, Args a)
{
    std::vector<std::shared_ptr<const Matrix>> ms;
    for (const Value &arg : a) {
        auto m = Coerce::matrix(c,
                                arg.type == Value::Type::Ref || arg.type == Value::Type::Array
                                    ? arg
                                    : Coerce::scalar(c, arg));
        if (!ms.empty() && (m->rows != ms.front()->rows || m->columns != ms.front()->columns))
            return Value::error(CellError::Value);
        ms.push_back(std::move(m));
    }
    double total = 0;
    for (size_t i = 0; i < ms.front()->values.size(); ++i) {
        double p = 1;
        for (const auto &m : ms) {
            const Value &v = m->values[i];
            if (v.isError())
                return v;
            p *= v.type == Value::Type::Number ? v.number : 0;
        }
        total += p;
    }
    return Coerce::checked(total);
}

Value mod(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), y = r.number(1);
    if (r.failed())
        return r.error();
    if (y == 0)
        return Value::error(CellError::Div0);
    return Coerce::checked(x - y * std::floor(x / y));
}

Value power(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), y = r.number(1);
    if (r.failed())
        return r.error();
    if (x == 0 && y <= 0)
        return Value::error(y == 0 ? CellError::Num : CellError::Div0);
    return Coerce::checked(std::pow(x, y));
}

Value sqrtFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    if (r.failed())
        return r.error();
    return x < 0 ? Value::error(CellError::Num) : Value::num(std::sqrt(x));
}

Value ln(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    if (r.failed())
        return r.error();
    return x <= 0 ? Value::error(CellError::Num) : Value::num(std::log(x));
}

Value logFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), base = r.number(1, 10);
    if (r.failed())
        return r.error();
    if (x <= 0 || base <= 0)
        return Value::error(CellError::Num);
    if (base == 1)
        return Value::error(CellError::Div0);
    return Coerce::checked(base == 10 ? std::log10(x) : std::log(x) / std::log(base));
}

Value log10Function(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    if (r.failed())
        return r.error();
    return x <= 0 ? Value::error(CellError::Num) : Value::num(std::log10(x));
}

double sign(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

double intPart(double x)
{
    return std::floor(x);
}

Value trunc(CallContext &c, Args a)
{
    return roundFunction<-1>(c, a);
}

// CEILING and FLOOR with Excel's rules: a positive number with a negative step fails, and FLOOR
// to a step of 0 divides by zero.
template<bool up> Value ceilingFloor(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    const double step = r.number(1, x < 0 ? -1 : 1);
    if (r.failed())
        return r.error();
    if (x == 0)
        return Value::num(0);
    if (step == 0)
        return up ? Value::num(0) : Value::error(CellError::Div0);
    if (x > 0 && step < 0)
        return Value::error(CellError::Num);
    const double q = std::stod(QString::number(x / step, 'g', 15).toStdString());
    return Coerce::checked((up ? std::ceil(q) : std::floor(q)) * step);
}

template<bool up> Value ceilingFloorMath(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    const double step = std::abs(r.number(1, 1));
    const bool awayFromZero = r.number(2, 0) != 0;
    if (r.failed())
        return r.error();
    if (step == 0)
        return Value::num(0);
    const double q = std::stod(QString::number(x / step, 'g', 15).toStdString());
    double n = up ? std::ceil(q) : std::floor(q);
    if (x < 0 && awayFromZero)
        n = up ? std::floor(q) : std::ceil(q);
    return Coerce::checked(n * step);
}

Value mround(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), m = r.number(1);
    if (r.failed())
        return r.error();
    if (m == 0)
        return Value::num(0);
    if ((x > 0 && m < 0) || (x < 0 && m > 0))
        return Value::error(CellError::Num);
    return Coerce::checked(roundTo(x / m, 0, 0) * m);
}

Value rand(CallContext &, Args)
{
    return Value::num(QRandomGenerator::global()->generateDouble());
}

Value randBetween(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double low = std::ceil(r.number(0)), high = std::floor(r.number(1));
    if (r.failed())
        return r.error();
    if (low > high)
        return Value::error(CellError::Num);
    return Value::num(
        low + std::floor(QRandomGenerator::global()->generateDouble() * (high - low + 1)));
}

Value pi(CallContext &, Args)
{
    return Value::num(std::numbers::pi);
}

Value quotient(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0), y = r.number(1);
    if (r.failed())
        return r.error();
    return y == 0 ? Value::error(CellError::Div0) : Coerce::checked(std::trunc(x / y));
}

template<bool lcm> Value gcdLcm(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a, v); e.isError())
        return e;
    double result = lcm ? 1 : 0;
    for (double x : v) {
        if (x < 0)
            return Value::error(CellError::Num);
        const auto n = quint64(std::floor(x));
        if (lcm) {
            if (n == 0)
                return Value::num(0);
            result = double(std::lcm(quint64(result), n));
        } else {
            result = double(std::gcd(quint64(result), n));
        }
    }
    return Value::num(result);
}

Value fact(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = std::floor(r.number(0));
    if (r.failed())
        return r.error();
    if (n < 0)
        return Value::error(CellError::Num);
    double f = 1;
    for (int i = 2; i <= n && std::isfinite(f); ++i)
        f *= i;
    return Coerce::checked(f);
}

Value combin(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = std::floor(r.number(0)), k = std::floor(r.number(1));
    if (r.failed())
        return r.error();
    if (n < 0 || k < 0 || k > n)
        return Value::error(CellError::Num);
    double result = 1;
    for (int i = 1; i <= std::min(k, n - k); ++i)
        result = result * (n - std::min(k, n - k) + i) / i;
    return Coerce::checked(std::round(result));
}

template<bool even> Value evenOdd(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    if (r.failed())
        return r.error();
    double n = std::ceil(std::abs(x));
    if (even ? std::fmod(n, 2) != 0 : std::fmod(n, 2) == 0)
        n += 1;
    return Value::num(x < 0 ? -n : n);
}

double absolute(double x)
{
    return std::abs(x);
}

double expFunction(double x)
{
    return std::exp(x);
}

const FunctionInfo functions[] = {
    {"SUM", 0, -1, sum},
    {"PRODUCT", 1, -1, product},
    {"SUMSQ", 1, -1, sumsq},
    {"SUMPRODUCT", 1, -1, sumproduct, false, true},
    {"ROUND", 2, 2, roundFunction<0>},
    {"ROUNDUP", 2, 2, roundFunction<1>},
    {"ROUNDDOWN", 2, 2, roundFunction<-1>},
    {"TRUNC", 1, 2, trunc},
    {"MROUND", 2, 2, mround},
    {"INT", 1, 1, unaryMath<intPart>},
    {"MOD", 2, 2, mod},
    {"ABS", 1, 1, unaryMath<absolute>},
    {"SQRT", 1, 1, sqrtFunction},
    {"POWER", 2, 2, power},
    {"EXP", 1, 1, unaryMath<expFunction>},
    {"LN", 1, 1, ln},
    {"LOG", 1, 2, logFunction},
    {"LOG10", 1, 1, log10Function},
    {"SIGN", 1, 1, unaryMath<sign>},
    {"CEILING", 1, 2, ceilingFloor<true>},
    {"FLOOR", 1, 2, ceilingFloor<false>},
    {"CEILING.MATH", 1, 3, ceilingFloorMath<true>},
    {"FLOOR.MATH", 1, 3, ceilingFloorMath<false>},
    {"RAND", 0, 0, rand, true},
    {"RANDBETWEEN", 2, 2, randBetween, true},
    {"PI", 0, 0, pi},
    {"QUOTIENT", 2, 2, quotient},
    {"GCD", 1, -1, gcdLcm<false>},
    {"LCM", 1, -1, gcdLcm<true>},
    {"FACT", 1, 1, fact},
    {"COMBIN", 2, 2, combin},
    {"EVEN", 1, 1, evenOdd<true>},
    {"ODD", 1, 1, evenOdd<false>},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::mathFunctions()
{
    return functions;
}
