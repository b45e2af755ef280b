#include "Coerce.h"

#include "CellSource.h"
#include "DateTime.h"

#include <QLocale>

#include <cmath>

namespace Coerce {

Value scalar(const CallContext &context, const Value &value)
{
    switch (value.type) {
    case Value::Type::Ref: {
        const CellRange &r = value.ref;
        if (r.isCell())
            return context.cells.cellValue(r.sheet, r.top, r.left);
        if (r.left == r.right && context.row >= r.top && context.row <= r.bottom)
            return context.cells.cellValue(r.sheet, context.row, r.left);
        if (r.top == r.bottom && context.col >= r.left && context.col <= r.right)
            return context.cells.cellValue(r.sheet, r.top, context.col);
        return Value::error(CellError::Value);
    }
    case Value::Type::Array:
        return value.array->values.empty() ? Value() : value.array->values.front();
    case Value::Type::Missing:
        return Value();
    default:
        return value;
    }
}

std::optional<double> number(const Value &value, Value &error)
{
    switch (value.type) {
    case Value::Type::Number:
    case Value::Type::Bool:
        return value.number;
    case Value::Type::Empty:
    case Value::Type::Missing:
        return 0.0;
    case Value::Type::Text:
        if (const auto parsed = parseNumber(value.text))
            return parsed;
        error = Value::error(CellError::Value);
        return std::nullopt;
    case Value::Type::Error:
        error = value;
        return std::nullopt;
    default:
        error = Value::error(CellError::Value);
        return std::nullopt;
    }
}

std::optional<QString> text(const Value &value, Value &error)
{
    switch (value.type) {
    case Value::Type::Number:
        return numberText(value.number);
    case Value::Type::Bool:
        return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Text:
        return value.text;
    case Value::Type::Error:
        error = value;
        return std::nullopt;
    case Value::Type::Empty:
    case Value::Type::Missing:
        return QString();
    default:
        error = Value::error(CellError::Value);
        return std::nullopt;
    }
}

std::optional<bool> boolean(const Value &value, Value &error)
{
    switch (value.type) {
    case Value::Type::Number:
    case Value::Type::Bool:
        return value.number != 0;
    case Value::Type::Empty:
    case Value::Type::Missing:
        return false;
    case Value::Type::Text:
        if (value.text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            return true;
        if (value.text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            return false;
        error = Value::error(CellError::Value);
        return std::nullopt;
    case Value::Type::Error:
        error = value;
        return std::nullopt;
    default:
        error = Value::error(CellError::Value);
        return std::nullopt;
    }
}

QString numberText(double number)
{
    if (number == 0)
        return QStringLiteral("0");
    QString text = QString::number(number, 'g', 15);
    qsizetype e = text.indexOf(u'e');
    // Small numbers are written out in full while that takes no more than the eleven characters
    // of Excel's General format (0.00001, 0.000000001), as Excel writes them.
    if (e >= 0 && text.mid(e + 1).toInt() < 0 && text.mid(e + 1).toInt() >= -9) {
        QString full = QString::number(number, 'f', 14 - text.mid(e + 1).toInt());
        while (full.endsWith(u'0'))
            full.chop(1);
        if (full.size() <= (number < 0 ? 12 : 11))
            return full;
    }
    if (e >= 0) {
        // "1e+20" is written "1E+20".
        text[e] = u'E';
    }
    return text;
}

std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    double scale = 1;
    if (t.endsWith(u'%')) {
        scale = 0.01;
        t.chop(1);
    }
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(n))
        return n * scale;
    if (scale != 1)
        return std::nullopt;
    return DateTime::parse(t);
}

int compare(const Value &a, const Value &b)
{
    auto rank = [](Value::Type type) {
        switch (type) {
        case Value::Type::Text:
            return 1;
        case Value::Type::Bool:
            return 2;
        default:
            return 0;
        }
    };
    Value x = a, y = b;
    if (x.isEmpty())
        x = y.type == Value::Type::Text   ? Value::str(QString())
            : y.type == Value::Type::Bool ? Value::boolean(false)
                                          : Value::num(0);
    if (y.isEmpty())
        y = x.type == Value::Type::Text   ? Value::str(QString())
            : x.type == Value::Type::Bool ? Value::boolean(false)
                                          : Value::num(0);
    const int rx = rank(x.type), ry = rank(y.type);
    if (rx != ry)
        return rx < ry ? -1 : 1;
    if (rx == 1) {
        const int c = x.text.compare(y.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Numbers that differ only in the last bits, such as 0.1+0.2 and 0.3, count as equal.
    if (x.number == y.number || std::abs(x.number - y.number) <= std::abs(x.number) * 0x1p-48)
        return 0;
    return x.number < y.number ? -1 : 1;
}

std::shared_ptr<const Matrix> matrix(const CallContext &context, const Value &value)
{
    if (value.type == Value::Type::Array)
        return value.array;
    auto m = std::make_shared<Matrix>();
    if (value.type == Value::Type::Ref) {
        const CellRange &r = value.ref;
        // Whole columns and rows stop at the last cell that holds something.
        int bottom = r.top - 1, right = r.left - 1;
        context.cells.forEachCell(r, [&](int row, int col, const Value &) {
            bottom = std::max(bottom, row);
            right = std::max(right, col);
        });
        const bool wholeColumns = r.rows() > 65536;
        const bool wholeRows = r.columns() > 256;
        const int last = wholeColumns ? std::max(bottom, r.top) : r.bottom;
        const int lastCol = wholeRows ? std::max(right, r.left) : r.right;
        m->rows = last - r.top + 1;
        m->columns = lastCol - r.left + 1;
        if (qint64(m->rows) * m->columns > 4'000'000) {
            m->rows = m->columns = 1;
            m->values.assign(1, Value::error(CellError::Value));
            return m;
        }
        m->values.assign(size_t(m->rows) * m->columns, Value());
        context.cells.forEachCell(r, [&](int row, int col, const Value &v) {
            if (row <= last && col <= lastCol)
                m->values[size_t(row - r.top) * m->columns + (col - r.left)] = v;
        });
        return m;
    }
    m->rows = m->columns = 1;
    m->values.push_back(value.type == Value::Type::Missing ? Value() : value);
    return m;
}

Value checked(double number)
{
    return std::isfinite(number) ? Value::num(number) : Value::error(CellError::Num);
}

} // namespace Coerce
