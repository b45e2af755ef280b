#include "CellSource.h"
#include "FunctionSupport.h"

using namespace FunctionSupport;

namespace {

// A database is a range whose first row names its fields; each row below is a record.
// A criteria range names fields in its first row; the conditions of one row below must all
// hold (blank ones always do), and a record is chosen when any row's conditions hold.
class Database
{
public:
    Database(CallContext &context, const Value &database) : m_context(context)
    {
        m_table = Coerce::matrix(context, database);
    }

    // The column of a field given by its number (from 1) or its name; -1 when there is none.
    int field(const Value &field) const
    {
        if (field.type == Value::Type::Number || field.type == Value::Type::Bool) {
            const int n = int(field.number);
            return n >= 1 && n <= m_table->columns ? n - 1 : -1;
        }
        if (field.type == Value::Type::Text)
            for (int col = 0; col < m_table->columns; ++col)
                if (header(col).compare(field.text.trimmed(), Qt::CaseInsensitive) == 0)
                    return col;
        return -1;
    }

    // The records meeting the criteria, as row numbers in the table; false for criteria that
    // name no field of the database.
    bool select(const Value &criteriaRange, std::vector<int> &rows) const
    {
        const auto criteria = Coerce::matrix(m_context, criteriaRange);
        if (criteria->rows < 1)
            return false;
        std::vector<int> columns;
        for (int col = 0; col < criteria->columns; ++col)
            columns.push_back(field(Value::str(textOf(criteria->at(0, col)))));
        std::vector<std::vector<std::pair<int, Criterion>>> alternatives;
        for (int row = 1; row < criteria->rows; ++row) {
            std::vector<std::pair<int, Criterion>> conditions;
            for (int col = 0; col < criteria->columns; ++col) {
                const Value &cell = criteria->at(row, col);
                if (cell.isEmpty() || (cell.type == Value::Type::Text && cell.text.isEmpty()))
                    continue;
                if (columns[size_t(col)] < 0)
                    return false;
                conditions.emplace_back(columns[size_t(col)], condition(cell));
            }
            alternatives.push_back(std::move(conditions));
        }
        for (int row = 1; row < m_table->rows; ++row) {
            const bool chosen
                = std::any_of(alternatives.begin(), alternatives.end(), [&](const auto &all) {
                      return std::all_of(all.begin(), all.end(), [&](const auto &condition) {
                          return condition.second.matches(m_table->at(row, condition.first));
                      });
                  });
            if (chosen)
                rows.push_back(row);
        }
        return true;
    }

    const Value &at(int row, int col) const { return m_table->at(row, col); }

private:
    static QString textOf(const Value &v)
    {
        Value error;
        return Coerce::text(v, error).value_or(QString());
    }
    QString header(int col) const { return textOf(m_table->at(0, col)).trimmed(); }

    // A text condition without an operator asks for text that begins with it, as in Excel.
    static Criterion condition(const Value &cell)
    {
        if (cell.type != Value::Type::Text)
            return Criterion(cell);
        const QString &t = cell.text;
        const bool plain = !t.startsWith(u'<') && !t.startsWith(u'>') && !t.startsWith(u'=')
            && !Coerce::parseNumber(t) && t.compare(u"TRUE", Qt::CaseInsensitive) != 0
            && t.compare(u"FALSE", Qt::CaseInsensitive) != 0 && !CellError::codeOf(t);
        return Criterion(plain ? Value::str(t + u'*') : cell);
    }

    CallContext &m_context;
    std::shared_ptr<const Matrix> m_table;
};

// DSUM(database, field, criteria) and its kin: the aggregate function over the field's values
// in the chosen records. DCOUNT and DCOUNTA without a field count the records.
template<const char *aggregate, bool fieldOptional = false>
Value databaseFunction(CallContext &c, Args a)
{
    const Database database(c, a[0]);
    const Value fieldArg = Coerce::scalar(c, a[1]);
    if (fieldArg.isError())
        return fieldArg;
    const bool wholeRecords = fieldOptional && fieldArg.isEmpty();
    const int field = wholeRecords ? 0 : database.field(fieldArg);
    std::vector<int> rows;
    if (field < 0 || !database.select(a[2], rows))
        return Value::error(CellError::Value);
    if (wholeRecords)
        return Value::num(double(rows.size()));
    auto values = std::make_shared<Matrix>();
    values->rows = int(rows.size());
    values->columns = 1;
    for (int row : rows)
        values->values.push_back(database.at(row, field));
    const Value column = Value::matrix(values);
    return callFunction(c, aggregate, {&column, 1});
}

// DGET: the field of the one chosen record.
Value dget(CallContext &c, Args a)
{
    const Database database(c, a[0]);
    const Value fieldArg = Coerce::scalar(c, a[1]);
    if (fieldArg.isError())
        return fieldArg;
    const int field = database.field(fieldArg);
    std::vector<int> rows;
    if (field < 0 || !database.select(a[2], rows) || rows.empty())
        return Value::error(CellError::Value);
    if (rows.size() > 1)
        return Value::error(CellError::Num);
    const Value &v = database.at(rows.front(), field);
    return v.isEmpty() ? Value::num(0) : v;
}

constexpr char sum[] = "SUM", average[] = "AVERAGE", count[] = "COUNT", counta[] = "COUNTA",
               max[] = "MAX", min[] = "MIN", product[] = "PRODUCT", stdev[] = "STDEV",
               stdevp[] = "STDEVP", var[] = "VAR", varp[] = "VARP";

const FunctionInfo functions[] = {
    {"DSUM", 3, 3, databaseFunction<sum>},
    {"DAVERAGE", 3, 3, databaseFunction<average>},
    {"DCOUNT", 3, 3, databaseFunction<count, true>},
    {"DCOUNTA", 3, 3, databaseFunction<counta, true>},
    {"DMAX", 3, 3, databaseFunction<max>},
    {"DMIN", 3, 3, databaseFunction<min>},
    {"DPRODUCT", 3, 3, databaseFunction<product>},
    {"DSTDEV", 3, 3, databaseFunction<stdev>},
    {"DSTDEVP", 3, 3, databaseFunction<stdevp>},
    {"DVAR", 3, 3, databaseFunction<var>},
    {"DVARP", 3, 3, databaseFunction<varp>},
    {"DGET", 3, 3, dget},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::databaseFunctions()
{
    return functions;
}
