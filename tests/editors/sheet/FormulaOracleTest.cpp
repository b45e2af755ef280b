// The formula oracle: one sheet of several hundred formulas over numbers, text, blanks,
// booleans, dates and errors, calculated and saved by LibreOffice (xlsx, ods, xls) and Gnumeric
// (xlsx, xls) with tools/make-formula-oracle. Our recalculation must give what they stored.
#include "CellError.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(empty)");
    if (value.canConvert<CellError>() && value.typeId() == qMetaTypeId<CellError>())
        return QStringLiteral("error %1").arg(value.toString());
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()),
                                       value.typeId() == QMetaType::Double
                                           ? QString::number(value.toDouble(), 'g', 17)
                                           : value.toString());
}

bool same(const QVariant &stored, const QVariant &ours)
{
    if (stored.typeId() != ours.typeId())
        return false;
    if (stored.typeId() != QMetaType::Double)
        return stored == ours;
    const double a = stored.toDouble(), b = ours.toDouble();
    return a == b || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

struct OracleFile
{
    const char *name;
    // Formulas expected to be read. Gnumeric's xls calls COUNTIFS, SUMIFS, AVERAGEIF and
    // IFERROR without their arguments; those four cells keep their results only.
    int formulas;
};

class FormulaOracle : public testing::TestWithParam<OracleFile>
{
};

TEST_P(FormulaOracle, RecalculationGivesTheStoredResults)
{
    Workbook book;
    book.setAutoCalculate(false);
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam().name)));
    struct Stored
    {
        Worksheet *sheet;
        int row, col;
        QVariant value;
    };
    QList<Stored> stored;
    for (Worksheet *sheet : book.worksheets())
        for (const auto &[key, cell] : sheet->cells())
            if (!cell.formula.isEmpty())
                stored.append({sheet, Worksheet::rowOf(key), Worksheet::columnOf(key), cell.value});
    ASSERT_GE(stored.size(), GetParam().formulas);
    book.recalculate();
    QStringList wrong;
    for (const Stored &cell : std::as_const(stored)) {
        const QVariant ours = cell.sheet->value(cell.row, cell.col);
        if (!same(cell.value, ours))
            wrong.append(QStringLiteral("%1!%2%3 =%4: stored %5, ours %6")
                             .arg(cell.sheet->name, QChar(u'A' + cell.col))
                             .arg(cell.row + 1)
                             .arg(cell.sheet->formula(cell.row, cell.col), describe(cell.value),
                                  describe(ours)));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << stored.size() << " differ:\n"
                                 << qPrintable(wrong.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Programs, FormulaOracle,
                         testing::Values(OracleFile {"oracle-libreoffice.xlsx", 390},
                                         OracleFile {"oracle-libreoffice.ods", 390},
                                         OracleFile {"oracle-gnumeric.xlsx", 390},
                                         OracleFile {"oracle-gnumeric.xls", 387},
                                         OracleFile {"oracle-libreoffice.xls", 391}),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             return name.replace(u'-', u'_').replace(u'.', u'_').toStdString();
                         });

} // namespace
