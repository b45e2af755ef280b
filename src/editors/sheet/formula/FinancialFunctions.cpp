#include "FunctionSupport.h"

#include <cmath>
#include <optional>

using namespace FunctionSupport;

namespace {

// The annuity identity every function here solves for one of its terms:
// pv·(1+r)^n + pmt·(1+r·type)·((1+r)^n − 1)/r + fv = 0.
double futureValue(double rate, double nper, double pmt, double pv, double type)
{
    if (rate == 0)
        return -(pv + pmt * nper);
    const double g = std::pow(1 + rate, nper);
    return -(pv * g + pmt * (1 + rate * type) * (g - 1) / rate);
}

double payment(double rate, double nper, double pv, double fv, double type)
{
    if (rate == 0)
        return -(pv + fv) / nper;
    const double g = std::pow(1 + rate, nper);
    return -(pv * g + fv) * rate / ((1 + rate * type) * (g - 1));
}

// The arguments PMT, FV, PV and NPER share: a rate, two amounts or counts, an optional third
// amount and the payment timing (0 at the end of each period, 1 at its start).
struct AnnuityArgs
{
    double rate, first, second, third, type;
};

std::optional<AnnuityArgs> annuityArgs(ArgReader &r)
{
    const AnnuityArgs args {r.number(0), r.number(1), r.number(2), r.number(3),
                            r.number(4) != 0 ? 1.0 : 0.0};
    return r.failed() ? std::nullopt : std::optional(args);
}

Value pmt(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const auto x = annuityArgs(r);
    if (!x)
        return r.error();
    if (x->first == 0)
        return Value::error(CellError::Num);
    return Coerce::checked(payment(x->rate, x->first, x->second, x->third, x->type));
}

Value fv(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const auto x = annuityArgs(r);
    if (!x)
        return r.error();
    return Coerce::checked(futureValue(x->rate, x->first, x->second, x->third, x->type));
}

Value pv(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const auto x = annuityArgs(r);
    if (!x)
        return r.error();
    const double rate = x->rate, nper = x->first, p = x->second, fv = x->third;
    if (rate == 0)
        return Coerce::checked(-(fv + p * nper));
    const double g = std::pow(1 + rate, nper);
    return Coerce::checked(-(fv + p * (1 + rate * x->type) * (g - 1) / rate) / g);
}

Value nper(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const auto args = annuityArgs(r);
    if (!args)
        return r.error();
    const double rate = args->rate, p = args->first, pv = args->second, fv = args->third,
                 type = args->type;
    if (rate == 0)
        return p == 0 ? Value::error(CellError::Num) : Coerce::checked(-(pv + fv) / p);
    const double k = p * (1 + rate * type) / rate;
    const double x = (k - fv) / (k + pv);
    if (x <= 0)
        return Value::error(CellError::Num);
    return Coerce::checked(std::log(x) / std::log(1 + rate));
}

// The interest part of payment per (from 1) of an annuity, from the balance the period starts
// with; a payment at the start of the first period pays no interest.
double interestPayment(double rate, double per, double nper, double pv, double fv, double type)
{
    const double p = payment(rate, nper, pv, fv, type);
    double interest;
    if (per == 1)
        interest = type == 1 ? 0 : -pv;
    else if (type == 1)
        interest = futureValue(rate, per - 2, p, pv, 1) - p;
    else
        interest = futureValue(rate, per - 1, p, pv, 0);
    return interest * rate;
}

// IPMT(rate, per, nper, pv, [fv], [type]) and PPMT, the principal part of the same payment.
template<bool principal> Value paymentPart(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double rate = r.number(0), per = r.number(1), nper = r.number(2), pv = r.number(3),
                 fv = r.number(4), type = r.number(5) != 0 ? 1 : 0;
    if (r.failed())
        return r.error();
    if (per < 1 || per >= nper + 1)
        return Value::error(CellError::Num);
    const double interest = interestPayment(rate, per, nper, pv, fv, type);
    return Coerce::checked(principal ? payment(rate, nper, pv, fv, type) - interest : interest);
}

// The rate that grows the payments (discounted at the finance rate) into the receipts (carried
// forward at the reinvestment rate).
Value mirr(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a.first(1), v); e.isError())
        return e;
    ArgReader r(c, a);
    const double financeRate = r.number(1), reinvestRate = r.number(2);
    if (r.failed())
        return r.error();
    double receipts = 0, payments = 0;
    // Both as NPV gives them, discounted from the end of the first period.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] > 0)
            receipts += v[i] / std::pow(1 + reinvestRate, double(i + 1));
        else
            payments += v[i] / std::pow(1 + financeRate, double(i + 1));
    }
    if (receipts == 0 || payments == 0 || v.size() < 2)
        return Value::error(CellError::Div0);
    const double n = double(v.size());
    return Coerce::checked(
        std::pow(-receipts * std::pow(1 + reinvestRate, n) / (payments * (1 + financeRate)),
                 1 / (n - 1))
        - 1);
}

Value npv(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double rate = r.number(0);
    if (r.failed())
        return r.error();
    std::vector<double> v;
    if (Value e = numbers(c, a.subspan(1), v); e.isError())
        return e;
    if (rate == -1)
        return Value::error(CellError::Div0);
    double total = 0, f = 1;
    for (double x : v) {
        f *= 1 + rate;
        total += x / f;
    }
    return Coerce::checked(total);
}

// Newton's method on f from guess; nullopt when it does not settle.
template<typename F, typename D> std::optional<double> solve(double guess, F f, D derivative)
{
    double x = guess;
    for (int i = 0; i < 100; ++i) {
        const double y = f(x);
        const double d = derivative(x);
        if (d == 0 || !std::isfinite(d))
            return std::nullopt;
        const double next = x - y / d;
        if (!std::isfinite(next))
            return std::nullopt;
        if (std::abs(next - x) < 1e-12 * std::max(1.0, std::abs(x)))
            return next;
        x = next;
    }
    return std::nullopt;
}

Value irr(CallContext &c, Args a)
{
    std::vector<double> v;
    if (Value e = numbers(c, a.first(1), v); e.isError())
        return e;
    ArgReader r(c, a);
    const double guess = r.number(1, 0.1);
    if (r.failed())
        return r.error();
    const auto f = [&](double rate) {
        double total = 0;
        for (size_t i = 0; i < v.size(); ++i)
            total += v[i] / std::pow(1 + rate, double(i));
        return total;
    };
    const auto d = [&](double rate) {
        double total = 0;
        for (size_t i = 1; i < v.size(); ++i)
            total -= double(i) * v[i] / std::pow(1 + rate, double(i) + 1);
        return total;
    };
    const auto x = solve(guess, f, d);
    return x ? Value::num(*x) : Value::error(CellError::Num);
}

Value rate(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.number(0), p = r.number(1), pv = r.number(2), fv = r.number(3),
                 type = r.number(4) != 0, guess = r.number(5, 0.1);
    if (r.failed())
        return r.error();
    const auto f = [&](double rate) {
        if (rate == 0)
            return pv + p * n + fv;
        const double g = std::pow(1 + rate, n);
        return pv * g + p * (1 + rate * type) * (g - 1) / rate + fv;
    };
    const auto d = [&](double rate) {
        const double h = 1e-7 * std::max(1.0, std::abs(rate));
        return (f(rate + h) - f(rate - h)) / (2 * h);
    };
    const auto x = solve(guess, f, d);
    return x ? Value::num(*x) : Value::error(CellError::Num);
}

const FunctionInfo functions[] = {
    {"PMT", 3, 5, pmt},  {"FV", 3, 5, fv},   {"PV", 3, 5, pv},     {"NPER", 3, 5, nper},
    {"NPV", 2, -1, npv}, {"IRR", 1, 2, irr}, {"RATE", 3, 6, rate},
    {"IPMT", 4, 6, paymentPart<false>}, {"PPMT", 4, 6, paymentPart<true>},
    {"MIRR", 3, 3, mirr},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::financialFunctions()
{
    return functions;
}
