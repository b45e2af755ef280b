// The formula oracle: one sheet of several hundred formulas over numbers, text, blanks,
// booleans, dates and errors, calculated and saved by LibreOffice (xlsx, ods, xls) and Gnumeric
// (xlsx, xls) with tools/make-formula-oracle. Our recalculation must give what they stored.
#include "CellError.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsWriter.h"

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

struct Stored
{
    Worksheet *sheet;
    int row, col;
    QVariant value;
};

// The formula cells of a workbook with the results they hold.
QList<Stored> storedFormulas(const Workbook &book)
{
    QList<Stored> stored;
    for (Worksheet *sheet : book.worksheets())
        for (const auto &[key, cell] : sheet->cells())
            if (!cell.formula.isEmpty())
                stored.append({sheet, Worksheet::rowOf(key), Worksheet::columnOf(key), cell.value});
    return stored;
}

// A fixture of tests/data/sheet, with the results its formulas hold.
void loadFixture(Workbook &book, const QString &name)
{
    book.setAutoCalculate(false);
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + name));
}

// Recalculates book and expects the expected results in its cells.
void expectRecalculationGives(Workbook &book, const QList<Stored> &expected)
{
    book.recalculate();
    QStringList wrong;
    for (const Stored &cell : expected) {
        const QVariant ours = cell.sheet->value(cell.row, cell.col);
        if (!same(cell.value, ours))
            wrong.append(QStringLiteral("%1!%2%3 =%4: stored %5, ours %6")
                             .arg(cell.sheet->name, QChar(u'A' + cell.col))
                             .arg(cell.row + 1)
                             .arg(cell.sheet->formula(cell.row, cell.col), describe(cell.value),
                                  describe(ours)));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << expected.size() << " differ:\n"
                                 << qPrintable(wrong.join(u'\n'));
}

struct OracleFile
{
    const char *name;
    // Formulas expected to be read. Gnumeric's xls calls COUNTIFS, SUMIFS, AVERAGEIF and
    // IFERROR without their arguments; those four cells keep their formulas as written and the
    // results the file saved.
    int formulas;
};

class FormulaOracle : public testing::TestWithParam<OracleFile>
{
};

TEST_P(FormulaOracle, RecalculationGivesTheStoredResults)
{
    Workbook book;
    loadFixture(book, QLatin1String(GetParam().name));
    const QList<Stored> stored = storedFormulas(book);
    ASSERT_GE(stored.size(), GetParam().formulas);
    expectRecalculationGives(book, stored);
}

// The oracle saved by our xls writer and read back: the formulas come back as tokens and
// recalculate to what the other program stored.
TEST_P(FormulaOracle, SurvivesOurXlsWriterAndReader)
{
    Workbook book;
    loadFixture(book, QLatin1String(GetParam().name));
    const qsizetype formulas = storedFormulas(book).size();
    Workbook again;
    again.setAutoCalculate(false);
    XlsReader::read(again, XlsWriter::write(book), QStringLiteral("oracle.xls"));
    const QList<Stored> stored = storedFormulas(again);
    EXPECT_EQ(stored.size(), formulas);
    QList<Stored> expected;
    for (const Stored &cell : stored)
        expected.append({cell.sheet, cell.row, cell.col,
                         book.worksheets()
                             .at(again.worksheets().indexOf(cell.sheet))
                             ->value(cell.row, cell.col)});
    expectRecalculationGives(again, expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, FormulaOracle,
                         testing::Values(OracleFile {"oracle-libreoffice.xlsx", 390},
                                         OracleFile {"oracle-libreoffice.ods", 390},
                                         OracleFile {"oracle-gnumeric.xlsx", 390},
                                         OracleFile {"oracle-gnumeric.xls", 391}),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             return name.replace(u'-', u'_').replace(u'.', u'_').toStdString();
                         });

// LibreOffice's xls holds every formula, but without text results (it stores 0) and with
// booleans as numbers, so its formulas are held against the results of LibreOffice's xlsx.
// Its export writes #N/A for unknown functions and names and for some error literals, and #REF!
// for a whole row (wider than 256 columns there); those cells are left out.
TEST(FormulaOracleXls, LibreOfficesXlsRecalculatesToItsXlsxResults)
{
    Workbook xls, xlsx;
    loadFixture(xls, QStringLiteral("oracle-libreoffice.xls"));
    loadFixture(xlsx, QStringLiteral("oracle-libreoffice.xlsx"));
    const QStringList changedByExport = {QStringLiteral("NOSUCHFUNC(1)"),
                                         QStringLiteral("UNKNOWN_NAME"),
                                         QStringLiteral("ISNA(#N/A)"),
                                         QStringLiteral("#REF!+1"),
                                         QStringLiteral("IFERROR(#VALUE!,\"v\")"),
                                         QStringLiteral("SUM(Data!1:1)"),
                                         QStringLiteral("COLUMNS(Data!1:1)")};
    const QList<Stored> read = storedFormulas(xls);
    EXPECT_EQ(read.size(), storedFormulas(xlsx).size());
    QList<Stored> expected;
    for (const Stored &cell : read) {
        const Worksheet *other = xlsx.worksheets().at(xls.worksheets().indexOf(cell.sheet));
        if (!changedByExport.contains(other->formula(cell.row, cell.col), Qt::CaseInsensitive))
            expected.append({cell.sheet, cell.row, cell.col, other->value(cell.row, cell.col)});
    }
    EXPECT_EQ(expected.size(), read.size() - changedByExport.size());
    expectRecalculationGives(xls, expected);
}

// Our xls of the oracle (tools/make-xls-formula-fixtures), read by LibreOffice and by Gnumeric
// and saved as xlsx: they hold our formulas, and these recalculate to the oracle's results.
// LibreOffice takes a whole column or row of an xls as 65,536 rows or 256 columns only, and
// its xlsx export leaves out error literals (#REF!+1 becomes +1): those cells are left out.
// Gnumeric recalculated the file itself, so its own results must match the oracle too, but
// where it counts whole columns and rows as above, rounds the double nearest 2.675 (which lies
// below it) and compares 0.1+0.2 with 0.3 to the last bit.
TEST(FormulaOracleXls, OtherProgramsReadOurFormulas)
{
    Workbook oracle;
    loadFixture(oracle, QStringLiteral("oracle-libreoffice.xlsx"));
    const qsizetype formulas = storedFormulas(oracle).size();
    // Formulas as the files hold them.
    const struct
    {
        const char *name;
        QStringList differing;
        bool recalculated;
        QStringList ownResultsDiffering;
    } files[] = {
        {"oracle-ours-libreoffice.xlsx",
         {QStringLiteral("ROWS(Data!A1:A65536)"), QStringLiteral("COLUMNS(Data!A1:IV1)"),
          QStringLiteral("+1"), QStringLiteral("IFERROR(,\"v\")")},
         false,
         {}},
        {"oracle-ours-gnumeric.xlsx",
         {},
         true,
         {QStringLiteral("ROUND(2.67499999999999982236,2)"), QStringLiteral("ROWS(Data!A:A)"),
          QStringLiteral("COLUMNS(Data!1:1)"),
          QStringLiteral(
              "0.100000000000000005551+0.200000000000000011102=0.299999999999999988898")}},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        Workbook book;
        loadFixture(book, QLatin1String(file.name));
        const QList<Stored> read = storedFormulas(book);
        EXPECT_EQ(read.size(), formulas);
        QList<Stored> expected;
        QStringList theirs;
        for (const Stored &cell : read) {
            const QVariant value = oracle.worksheets()
                                       .at(book.worksheets().indexOf(cell.sheet))
                                       ->value(cell.row, cell.col);
            const QString formula = cell.sheet->formula(cell.row, cell.col);
            if (file.differing.contains(formula))
                continue;
            expected.append({cell.sheet, cell.row, cell.col, value});
            if (!same(value, cell.value))
                theirs.append(formula);
        }
        EXPECT_EQ(expected.size(), read.size() - file.differing.size());
        if (file.recalculated)
            EXPECT_EQ(theirs, file.ownResultsDiffering) << qPrintable(theirs.join(u'\n'));
        expectRecalculationGives(book, expected);
    }
}

} // namespace
