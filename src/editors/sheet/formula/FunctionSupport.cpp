#include "FunctionSupport.h"

#include "CellSource.h"

#include <cmath>

Value ArgReader::scalar(size_t i) const
{
    return i < m_args.size() ? Coerce::scalar(m_context, m_args[i]) : Value();
}

double ArgReader::number(size_t i, double fallback)
{
    if (failed())
        return 0;
    if (!has(i))
        return fallback;
    const Value v = scalar(i);
    Value error;
    const auto n = Coerce::number(v, error);
    if (!n) {
        m_error = error;
        return 0;
    }
    return *n;
}

double ArgReader::integer(size_t i, double fallback)
{
    return std::trunc(number(i, fallback));
}

QString ArgReader::text(size_t i, const QString &fallback)
{
    if (failed())
        return QString();
    if (!has(i))
        return fallback;
    Value error;
    const auto t = Coerce::text(scalar(i), error);
    if (!t) {
        m_error = error;
        return QString();
    }
    return *t;
}

bool ArgReader::flag(size_t i, bool fallback)
{
    if (failed())
        return false;
    if (!has(i))
        return fallback;
    Value error;
    const auto b = Coerce::boolean(scalar(i), error);
    if (!b) {
        m_error = error;
        return false;
    }
    return *b;
}

void ArgReader::fail(CellError::Code code)
{
    if (!failed())
        m_error = Value::error(code);
}

namespace FunctionSupport {

void forEachValue(CallContext &context, const Value &value,
                  const std::function<void(const Value &)> &visit)
{
    if (value.type == Value::Type::Ref)
        context.cells.forEachCell(value.ref, [&](int, int, const Value &v) { visit(v); });
    else if (value.type == Value::Type::Array)
        for (const Value &v : value.array->values)
            visit(v);
    else
        visit(value);
}

Value numbers(CallContext &context, Args args, std::vector<double> &out, bool allValues)
{
    Value error;
    for (const Value &arg : args) {
        if (error.isError())
            break;
        if (arg.type == Value::Type::Ref || arg.type == Value::Type::Array) {
            forEachValue(context, arg, [&](const Value &v) {
                if (error.isError())
                    return;
                if (v.type == Value::Type::Number)
                    out.push_back(v.number);
                else if (v.isError())
                    error = v;
                else if (allValues && v.type == Value::Type::Bool)
                    out.push_back(v.number);
                else if (allValues && v.type == Value::Type::Text)
                    out.push_back(0);
            });
        } else if (arg.type == Value::Type::Missing) {
            continue;
        } else {
            if (const auto n = Coerce::number(arg, error))
                out.push_back(*n);
        }
    }
    return error;
}

Value callFunction(CallContext &context, const char *name, Args args)
{
    return FunctionTable::at(FunctionTable::find(QString::fromLatin1(name))).impl(context, args);
}

bool hasWildcards(QStringView pattern)
{
    return pattern.contains(u'*') || pattern.contains(u'?') || pattern.contains(u'~');
}

bool wildcardMatch(QStringView pattern, QStringView text)
{
    // Iterative matching with one backtrack point for the last '*'.
    qsizetype p = 0, t = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = ++p;
            mark = t;
            continue;
        }
        if (p < pattern.size()) {
            QChar want = pattern[p];
            qsizetype step = 1;
            bool any = want == u'?';
            if (want == u'~' && p + 1 < pattern.size()) {
                want = pattern[p + 1];
                step = 2;
                any = false;
            }
            if (any || want.toCaseFolded() == text[t].toCaseFolded()) {
                p += step;
                ++t;
                continue;
            }
        }
        if (star < 0)
            return false;
        p = star;
        t = ++mark;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

qsizetype wildcardFind(QStringView pattern, QStringView text, qsizetype start)
{
    // The shortest match from each start position, as SEARCH reports it.
    for (qsizetype i = start; i <= text.size(); ++i)
        for (qsizetype end = i; end <= text.size(); ++end)
            if (wildcardMatch(pattern, text.mid(i, end - i)))
                return i;
    return -1;
}

Criterion::Criterion(const Value &criterion)
{
    if (criterion.type != Value::Type::Text) {
        m_value = criterion.isEmpty() ? Value::num(0) : criterion;
        return;
    }
    QString t = criterion.text;
    static const struct
    {
        const char *prefix;
        Op op;
    } prefixes[] = {{"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"<>", Op::NotEqual},
                    {"<", Op::Less},       {">", Op::Greater},       {"=", Op::Equal}};
    for (const auto &p : prefixes)
        if (t.startsWith(QLatin1String(p.prefix))) {
            m_op = p.op;
            t = t.mid(qsizetype(strlen(p.prefix)));
            break;
        }
    if (const auto n = Coerce::parseNumber(t); n && !t.isEmpty())
        m_value = Value::num(*n);
    else if (t.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        m_value = Value::boolean(true);
    else if (t.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        m_value = Value::boolean(false);
    else if (const int code = CellError::codeOf(t))
        m_value = Value::error(CellError::Code(code));
    else {
        m_value = Value::str(t);
        m_wildcards = (m_op == Op::Equal || m_op == Op::NotEqual) && hasWildcards(t);
    }
}

bool Criterion::matches(const Value &value) const
{
    const bool equalish = m_op == Op::Equal || m_op == Op::NotEqual;
    bool result = false;
    if (m_value.type == Value::Type::Text && m_value.text.isEmpty() && equalish) {
        // "" and "=" ask for blanks, "<>" for anything not blank.
        const bool blank
            = value.isEmpty() || (value.type == Value::Type::Text && value.text.isEmpty());
        return m_op == Op::Equal ? blank : !blank;
    }
    if (value.isEmpty())
        return m_op == Op::NotEqual;
    if (value.type != m_value.type) {
        // Text that reads as the criterion's number counts for "=" too.
        if (m_value.type == Value::Type::Number && value.type == Value::Type::Text && equalish) {
            const auto n = Coerce::parseNumber(value.text);
            result = n && *n == m_value.number;
            return m_op == Op::Equal ? result : !result;
        }
        return m_op == Op::NotEqual;
    }
    if (m_wildcards) {
        result = wildcardMatch(m_value.text, value.text);
        return m_op == Op::Equal ? result : !result;
    }
    const int c = value.isError() ? (value.number == m_value.number ? 0 : 1)
                                  : Coerce::compare(value, m_value);
    switch (m_op) {
    case Op::Equal:
        return c == 0;
    case Op::NotEqual:
        return c != 0;
    case Op::Less:
        return c < 0;
    case Op::LessEqual:
        return c <= 0;
    case Op::Greater:
        return c > 0;
    case Op::GreaterEqual:
        return c >= 0;
    }
    return false;
}

} // namespace FunctionSupport
