// Formulas in the classic Excel format: the text we write as tokens reads back as the same text,
// the tokens carry the classes Excel evaluates them by, and a formula the format cannot hold
// keeps its result.
#include "BiffFormula.h"
#include "BiffFormulaEncoder.h"
#include "BiffLinkTable.h"
#include "CellError.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"
#include "WorkbookCells.h"
#include "XlsReader.h"
#include "XlsWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sheet1 holds the formulas; "My Sheet" and Data are there to be named.
void addSheets(Workbook &book)
{
    book.worksheet()->name = QStringLiteral("Sheet1");
    book.addWorksheet()->name = QStringLiteral("My Sheet");
    book.addWorksheet()->name = QStringLiteral("Data");
}

TEST(XlsFormula, TextComesBackFromOurTokens)
{
    const QString formulas[] = {
        // precedence, parentheses, unary operators, %
        QStringLiteral("1+2*3"),
        QStringLiteral("(1+2)*3"),
        QStringLiteral("1-(2-3)"),
        QStringLiteral("-2^2"),
        QStringLiteral("2^3^2"),
        QStringLiteral("-(1+2)"),
        QStringLiteral("+A1-+B1"),
        QStringLiteral("--A1"),
        QStringLiteral("5%"),
        QStringLiteral("200*5%%"),
        QStringLiteral("-0.5*0.1+1e+20"),
        QStringLiteral("70000+65535"),
        // strings, comparisons, booleans, errors
        QStringLiteral("\"He said \"\"hi\"\"\"&B1&1"),
        QStringLiteral("LEN(\"€ ünïcode\")"),
        QStringLiteral("A1<>B1"),
        QStringLiteral("(A1<=B1)=(A1>=1)"),
        QStringLiteral("A1=TRUE"),
        QStringLiteral("#N/A"),
        QStringLiteral("#REF!+1"),
        QStringLiteral("IFERROR(#DIV/0!,FALSE)"),
        QStringLiteral("ISNA(#NULL!)"),
        // references: absolute, ranges, whole rows and columns, other sheets
        QStringLiteral("$A$1+A$1+$A1"),
        QStringLiteral("SUM(A1:A1)"),
        QStringLiteral("SUM(A:A)+SUM($B:$C)+SUM(3:5)"),
        QStringLiteral("'My Sheet'!A1*2"),
        QStringLiteral("SUM('My Sheet'!$A$1:B$2)"),
        QStringLiteral("Data!A1+SUM(Data!A:A)+SUM(Data!$1:$2)"),
        QStringLiteral("Sheet1!B2"),
        QStringLiteral("SUM(A1:INDEX(A1:A5,3))"),
        // functions: fixed and variable argument counts, missing arguments, add-ins, newer ones
        QStringLiteral("PI()"),
        QStringLiteral("ROUND(A1,2)"),
        QStringLiteral("IF(A1>2,\"big\",)"),
        QStringLiteral("IF(A1,1)"),
        QStringLiteral("SUM()"),
        QStringLiteral("COUNTIF(A1:A5,\">2\")"),
        QStringLiteral("VLOOKUP(1,Data!A1:B5,2,FALSE)"),
        QStringLiteral("CHOOSE(2,\"a\",\"b\")"),
        QStringLiteral("INDEX(A1:B5,2,1)+OFFSET(A1,1,1)"),
        QStringLiteral("EDATE(A1,1)+NETWORKDAYS(A1,A2,Data!C1:C3)"),
        QStringLiteral("IFERROR(1/0,\"x\")&CONCAT(A1:A3)"),
        QStringLiteral("COUNTIFS(A1:A5,\">1\",B1:B5,\"<2\")"),
        QStringLiteral("SUMPRODUCT((A1:A3>1)*B1:B3)"),
        QStringLiteral("NOW()-TODAY()+RAND()"),
        QStringLiteral("XLOOKUP(1,A1:A3,B1:B3)"),
        // what the engine does not know: an unknown function (an add-in), an undefined name
        QStringLiteral("NoSuchFunc(1,A1:A2)+Unknown_Name*2"),
        QStringLiteral("SUM({1,2;3,4})+MAX({\"a\",TRUE,-1.5})"),
    };
    Workbook book;
    book.setAutoCalculate(false);
    addSheets(book);
    int row = 0;
    for (const QString &formula : formulas)
        book.worksheet()->setFormula(row++, 5, formula, 1.0);
    Workbook read;
    XlsReader::read(read, XlsWriter::write(book), QStringLiteral("formulas.xls"));
    row = 0;
    for (const QString &formula : formulas)
        EXPECT_EQ(read.worksheet()->formula(row++, 5), formula);
}

// The token class tells Excel whether an operand is a reference, a value or an array:
// SUM takes references, operators values, SUMPRODUCT arrays.
TEST(XlsFormula, TokensCarryExcelsClasses)
{
    const struct
    {
        const char *formula;
        const char *tokens;
    } cases[] = {
        {"A1+1", "440000 00c0 1e0100 03"},
        {"SUM(A1:B2)", "250000 0100 00c0 01c0 4201 0400"},
        {"SUMPRODUCT((A1:A3>1)*B1:B3)",
         "650000 0200 00c0 00c0 1e0100 0d 15 650000 0200 01c0 01c0 05 4201 e400"},
        {"Data!$A$1", "5a 0000 0000 0000"},
        {"INDEX(Data!A1:B5,2,1)", "3b 0000 0000 0400 00c0 01c0 1e0200 1e0100 4203 1d00"},
        {"IFERROR(1/0,\"x\")", "23 0100 0000 1e0100 1e0000 06 170101 7800 4203 ff00"},
        {"EDATE(A1,1)", "39 0000 0100 0000 440000 00c0 1e0100 4203 ff00"},
        {"NOW()", "190100 00 414a00"},
        {"IF(A1,B1:B2)", "440000 00c0 250000 0100 01c0 01c0 4202 0100"},
    };
    Workbook book;
    addSheets(book);
    const WorkbookCells cells(book);
    for (const auto &c : cases) {
        BiffLinkTable links(3);
        const auto encoded
            = BiffFormulaEncoder::encode(QString::fromLatin1(c.formula), cells, 0, links);
        ASSERT_TRUE(encoded) << c.formula;
        EXPECT_EQ(encoded->tokens.toHex().toStdString(),
                  QByteArray(c.tokens).replace(' ', "").toStdString())
            << c.formula;
    }
}

// Tokens that cannot be read as a formula give no text (the cell keeps its result), never a
// wrong one or a crash.
TEST(XlsFormula, DamagedOrUnknownTokensGiveNoText)
{
    BiffLinks links;
    links.sheets = {QStringLiteral("Sheet1")};
    links.books = {BiffLinks::Book()};
    links.books[0].kind = BiffLinks::Book::Internal;
    links.entries = {{0, 0, 0}};
    const char *const cases[] = {
        "1e01", // ptgInt cut short
        "03", // an operator without operands
        "1e01001e0200", // two operands left over
        "3a050000000000", // ptgRef3d to an entry the workbook lacks
        "3a0000", // ptgRef3d cut short
        "4202ff00", // a function called by name, without the name
        "4201fe01", // a built-in function number we do not know
        "2309000000", // a name the workbook lacks
        "20000000000000", // a constant array without its values
        "0100000000", // ptgExp: a shared formula is the reader's to follow
        "4102ff", // ptgFunc cut short
    };
    for (const char *hex : cases)
        EXPECT_FALSE(BiffFormula::decode(QByteArray::fromHex(hex), {&links, 0, 0, {}})) << hex;
    EXPECT_EQ(BiffFormula::decode(QByteArray::fromHex("3a000000000000"), {&links, 0, 0, {}}),
              QStringLiteral("Sheet1!$A$1"));
}

// Tokens of what the engine does not calculate still give the formula's text, as Excel writes
// it: the engine keeps such a formula with the result the file saved.
TEST(XlsFormula, WhatTheEngineCannotCalculateKeepsItsText)
{
    BiffLinks links;
    links.sheets = {QStringLiteral("Sheet1"), QStringLiteral("Other")};
    BiffLinks::Book other {BiffLinks::Book::External,
                           {QStringLiteral("Rate")},
                           QStringLiteral("other.xls"),
                           {QStringLiteral("Data")}};
    links.books = {BiffLinks::Book(), other};
    links.books[0].kind = BiffLinks::Book::Internal;
    links.entries = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    links.names = {QStringLiteral("Rates")};
    const struct
    {
        const char *tokens;
        const char *text;
    } cases[] = {
        {"2301000000", "Rates"}, // a defined name
        {"24000000c0 24000001c0 10", "(A1,B1)"}, // a union
        {"24000000c0 24000001c0 10 42010400", "SUM((A1,B1))"},
        {"24000000c0 24000001c0 10 15 42010400", "SUM((A1,B1))"}, // with its parentheses
        {"2500000100 00c001c0 2500000200 01c002c0 0f", "A1:B2 B1:C3"}, // an intersection
        {"3a010000000000", "'Sheet1:Other'!$A$1"}, // over two sheets
        {"3a020000000000", "'[other.xls]Data'!$A$1"}, // in another workbook
        {"39020001000000", "'other.xls'!Rate"}, // a name of another workbook
        {"1e0100 42011b00", "ROUND(1)"}, // a count of arguments the engine refuses
    };
    for (const auto &c : cases)
        EXPECT_EQ(BiffFormula::decode(QByteArray::fromHex(QByteArray(c.tokens).replace(' ', "")),
                                      {&links, 0, 0, {}}),
                  QString::fromLatin1(c.text))
            << c.tokens;
}

// Such formulas keep the results the file gave them through every calculation, say so, and go
// back into files as formulas.
TEST(XlsFormula, FormulasTheEngineCannotCalculateKeepTheirResultsAndStayFormulas)
{
    const struct
    {
        const char *formula;
        QVariant result;
    } cases[] = {
        {"SUM(Rates)", 6.0},
        {"SUM((A1:A3,B1))", 10.0},
        {"SUM(A1:B3 B1:B3)", 15.0},
        {"SUM('Sheet1:Other'!A1)", 8.0},
        {"'[other.xls]Data'!A1*2", QStringLiteral("from elsewhere")},
        {"EUROCONVERT(6,\"DEM\",\"DEM\")", 6.0}, // an add-in function
    };
    Workbook book;
    book.setAutoCalculate(false);
    addSheets(book);
    Worksheet &sheet = *book.worksheet();
    for (int row = 0; row < 3; ++row) {
        sheet.setValue(row, 0, double(row + 1));
        sheet.setValue(row, 1, double(row + 4));
    }
    int row = 0;
    for (const auto &c : cases)
        sheet.setFormula(row++, 2, QString::fromLatin1(c.formula), c.result);
    sheet.setFormula(row, 2, QStringLiteral("A1*2"), 99.0); // stale: calculated anew
    book.setAutoCalculate(true);
    book.recalculate();
    EXPECT_EQ(book.unsupportedFormulaCount(), int(std::size(cases)));
    EXPECT_TRUE(book.isFormulaUnsupported(0, 0, 2));
    EXPECT_FALSE(book.isFormulaUnsupported(0, row, 2));
    EXPECT_EQ(sheet.value(row, 2), QVariant(2.0));
    sheet.setCellInput(0, 0, QStringLiteral("100")); // what they read changes
    row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(sheet.value(row++, 2), c.result) << c.formula;
    // Typed by the user, with no result to keep, such a formula shows its error.
    sheet.setCellInput(10, 0, QStringLiteral("=NoSuchFunction(1)"));
    EXPECT_EQ(sheet.value(10, 0), QVariant::fromValue(CellError {CellError::Name}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xlsx"));
    SheetFile::save(book, path);
    Workbook read;
    const SheetFile::LoadReport report = SheetFile::load(read, path);
    EXPECT_EQ(report.unsupportedFormulas, int(std::size(cases)) + 1);
    EXPECT_FALSE(report.message().isEmpty());
    row = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(read.worksheet()->formula(row, 2), QString::fromLatin1(c.formula));
        EXPECT_EQ(read.worksheet()->value(row++, 2), c.result) << c.formula;
    }
}

// What the format cannot hold keeps its result, and the file stays whole.
TEST(XlsFormula, FormulasBeyondTheFormatKeepTheirResults)
{
    const QString formulas[] = {
        QStringLiteral("LEN(\"%1\")").arg(QString(300, u'x')),
        QStringLiteral("SUM(A1:A70000)"),
        QStringLiteral("IW1+1"),
        QStringLiteral("Nosheet!A1"),
    };
    Workbook book;
    book.setAutoCalculate(false);
    addSheets(book);
    int row = 0;
    for (const QString &formula : formulas) {
        book.worksheet()->setFormula(row, 0, formula, QStringLiteral("result %1").arg(row + 1));
        ++row;
    }
    book.worksheet()->setFormula(row, 0, QStringLiteral("1+1"), 2.0);
    Workbook read;
    XlsReader::read(read, XlsWriter::write(book), QStringLiteral("formulas.xls"));
    for (row = 0; row < int(std::size(formulas)); ++row) {
        EXPECT_EQ(read.worksheet()->formula(row, 0), QString()) << qPrintable(formulas[row]);
        EXPECT_EQ(read.worksheet()->value(row, 0), QStringLiteral("result %1").arg(row + 1));
    }
    EXPECT_EQ(read.worksheet()->formula(row, 0), QStringLiteral("1+1"));
}

// Each kind of result goes with the tokens: numbers, text (in a STRING record, long ones
// continued), booleans, errors and the empty text.
TEST(XlsFormula, ResultsOfEveryKindComeBack)
{
    const QVariant results[] = {
        QVariant(2.5),
        QVariant(QStringLiteral("text")),
        QVariant(QString(9000, QChar(0x263A))),
        QVariant(true),
        QVariant::fromValue(CellError {CellError::Div0}),
        QVariant(QString()),
    };
    Workbook book;
    book.setAutoCalculate(false);
    int row = 0;
    for (const QVariant &result : results)
        book.worksheet()->setFormula(row++, 0, QStringLiteral("B1"), result);
    Workbook read;
    read.setAutoCalculate(false);
    XlsReader::read(read, XlsWriter::write(book), QStringLiteral("results.xls"));
    row = 0;
    for (const QVariant &result : results) {
        EXPECT_EQ(read.worksheet()->formula(row, 0), QStringLiteral("B1"));
        EXPECT_EQ(read.worksheet()->value(row++, 0),
                  result.typeId() == QMetaType::QString && result.toString().isEmpty()
                      ? QVariant(QString())
                      : result);
    }
}

// Formulas filled down and an array formula, saved as xls by LibreOffice (which shares the
// filled formulas in SHRFMLA records, each cell pointing to it) and by Gnumeric
// (tools/make-xls-formula-fixtures). Each cell gets its own formula text; of the array formula
// the first cell keeps the formula and the others their values, as the engine holds no arrays.
class SharedAndArrayFormulas : public testing::TestWithParam<const char *>
{
};

TEST_P(SharedAndArrayFormulas, EveryCellGetsItsFormula)
{
    Workbook book;
    book.setAutoCalculate(false);
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    const Worksheet &sheet = *book.worksheet();
    ASSERT_EQ(sheet.name, QStringLiteral("Shared"));
    for (int row = 0; row < 6; ++row) {
        const QString r = QString::number(row + 1);
        EXPECT_EQ(sheet.formula(row, 1), QStringLiteral("A%1*2+$A$1").arg(r));
        EXPECT_EQ(sheet.formula(row, 2), QStringLiteral("SUM($A$1:A%1)").arg(r));
        EXPECT_EQ(sheet.formula(row, 3), QStringLiteral("'Other sheet'!A%1+A%1").arg(r));
    }
    EXPECT_EQ(sheet.formula(0, 4), QStringLiteral("A1:A3*10"));
    for (int row = 1; row < 3; ++row) {
        EXPECT_EQ(sheet.formula(row, 4), QString());
        EXPECT_EQ(sheet.value(row, 4), QVariant(10.0 * (row + 1)));
    }
    QList<std::pair<std::pair<int, int>, QVariant>> stored;
    for (const auto &[key, cell] : sheet.cells())
        if (!cell.formula.isEmpty())
            stored.append({{Worksheet::rowOf(key), Worksheet::columnOf(key)}, cell.value});
    book.recalculate();
    for (const auto &[where, value] : stored)
        EXPECT_EQ(sheet.value(where.first, where.second), value)
            << qPrintable(sheet.formula(where.first, where.second));
}

INSTANTIATE_TEST_SUITE_P(Programs, SharedAndArrayFormulas,
                         testing::Values("shared-formulas-libreoffice.xls",
                                         "shared-formulas-gnumeric.xls"));

} // namespace
