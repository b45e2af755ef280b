#pragma once

#include "Coerce.h"
#include "FunctionTable.h"

#include <functional>
#include <vector>

using Args = std::span<const Value>;

// Reads the arguments of one call; the first failure is kept and every later read gives a
// neutral value, so a function reads all it needs and then checks failed() once.
class ArgReader
{
public:
    ArgReader(CallContext &context, Args args) : m_context(context), m_args(args) { }

    bool has(size_t i) const { return i < m_args.size() && m_args[i].type != Value::Type::Missing; }
    Value scalar(size_t i) const;
    double number(size_t i, double fallback = 0);
    // The number cut to a whole number, as functions taking counts and positions do.
    double integer(size_t i, double fallback = 0);
    QString text(size_t i, const QString &fallback = QString());
    bool flag(size_t i, bool fallback = false);
    void fail(CellError::Code code);

    bool failed() const { return m_error.isError(); }
    const Value &error() const { return m_error; }

private:
    CallContext &m_context;
    Args m_args;
    Value m_error;
};

namespace FunctionSupport {

// The numbers of aggregate arguments as SUM reads them: numbers in ranges and arrays (text,
// booleans and blanks there are skipped, or count as 0 and 0/1 with allValues), and every
// argument given directly, with text converted. Returns an error value found, or Empty.
Value numbers(CallContext &context, Args args, std::vector<double> &out, bool allValues = false);
// Calls visit for each cell value of a range or array, or for the value itself.
void forEachValue(CallContext &context, const Value &value,
                  const std::function<void(const Value &)> &visit);

// Calls the function of the table named name (one the table holds) with args.
Value callFunction(CallContext &context, const char *name, Args args);

// A function of one number: f's result, #NUM! where it is not finite.
template<double (*f)(double)> Value unaryMath(CallContext &context, Args args)
{
    ArgReader r(context, args);
    const double x = r.number(0);
    return r.failed() ? r.error() : Coerce::checked(f(x));
}

// A function of one number that gives its own errors.
template<Value (*f)(double)> Value unaryValue(CallContext &context, Args args)
{
    ArgReader r(context, args);
    const double x = r.number(0);
    return r.failed() ? r.error() : f(x);
}

// A comparison criterion such as ">=10", "<>x", "a*" or 5, as COUNTIF and SUMIF take it.
class Criterion
{
public:
    explicit Criterion(const Value &criterion);
    bool matches(const Value &value) const;

private:
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual } m_op = Op::Equal;
    Value m_value;
    bool m_wildcards = false;
};

// "*" any run, "?" one character, "~" takes the next literally; without regard to case.
bool wildcardMatch(QStringView pattern, QStringView text);
bool hasWildcards(QStringView pattern);
// Where pattern first matches text from position start, or -1.
qsizetype wildcardFind(QStringView pattern, QStringView text, qsizetype start);

} // namespace FunctionSupport
