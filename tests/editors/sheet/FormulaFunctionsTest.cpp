// The less common functions, family by family: each formula with the value Excel gives for it
// (its documentation's examples where it has them), and the disagreements with Excel that files
// saved by Excel showed.
#include "CellError.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

using Expected = std::variant<double, const char *, CellError::Code>;

struct Case
{
    Case(const char *f, double n, double tolerance = 1e-9)
        : formula(f), expected(n), tolerance(tolerance)
    {
    }
    Case(const char *f, const char *text) : formula(f), expected(text) { }
    Case(const char *f, CellError::Code code) : formula(f), expected(code) { }

    const char *formula;
    Expected expected;
    double tolerance = 1e-9;
};

// Puts each formula into a free cell of sheet and checks its value.
void expectValues(Worksheet &sheet, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        sheet.setCellInput(40, 20, QString::fromUtf8(c.formula));
        const QVariant value = sheet.value(40, 20);
        if (const double *n = std::get_if<double>(&c.expected)) {
            ASSERT_EQ(value.typeId(), QMetaType::Double) << c.formula << " gave " << qPrintable(value.toString());
            EXPECT_NEAR(value.toDouble(), *n, c.tolerance * std::max(1.0, std::abs(*n)))
                << c.formula;
        } else if (const char *const *text = std::get_if<const char *>(&c.expected)) {
            EXPECT_EQ(value.typeId(), QMetaType::QString) << c.formula;
            EXPECT_EQ(value.toString(), QString::fromUtf8(*text)) << c.formula;
        } else {
            const CellError::Code code = std::get<CellError::Code>(c.expected);
            EXPECT_EQ(value.toString(), CellError {code}.text()) << c.formula;
        }
    }
}

// Excel's table for the database functions, with criteria beside it: Apple taller than 10, or
// any Pear; Cherry; Apple.
void addOrchard(Worksheet &sheet)
{
    const char *rows[][8] = {
        {"Tree", "Height", "Age", "Yield", "Profit", "", "Tree", "Height"},
        {"Apple", "18", "20", "14", "105", "", "Apple", ">10"},
        {"Pear", "12", "12", "10", "96", "", "Pear", ""},
        {"Cherry", "13", "14", "9", "105", "", "", ""},
        {"Apple", "14", "15", "10", "75", "", "Tree", ""},
        {"Pear", "9", "8", "8", "76.8", "", "Cherry", ""},
        {"Apple", "8", "9", "6", "45", "", "=\"=Apple\"", ""},
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            if (*rows[r][c])
                sheet.setCellInput(r, c, QString::fromUtf8(rows[r][c]));
}

TEST(FormulaFunctions, DatabaseFunctionsAggregateTheChosenRecords)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    addOrchard(sheet);
    expectValues(sheet, {
                            {"=DSUM(A1:E7,\"Profit\",G1:H3)", 105 + 96 + 75 + 76.8},
                            {"=DSUM(A1:E7,5,G1:H3)", 105 + 96 + 75 + 76.8},
                            {"=DAVERAGE(A1:E7,\"yield\",G1:H3)", 10.5},
                            {"=DMIN(A1:E7,\"Height\",G1:H2)", 14},
                            {"=DMAX(A1:E7,\"Profit\",G1:G3)", 105},
                            {"=DCOUNT(A1:E7,\"Age\",G1:H2)", 2},
                            {"=DCOUNTA(A1:E7,\"Tree\",G1:G3)", 5},
                            {"=DCOUNT(A1:E7,,G1:G2)", 3},
                            {"=DPRODUCT(A1:E7,\"Yield\",G1:H3)", 14 * 10 * 10 * 8},
                            {"=DVAR(A1:E7,\"Yield\",G1:H3)", 19.0 / 3},
                            {"=DVARP(A1:E7,\"Yield\",G1:H3)", 4.75},
                            {"=DSTDEV(A1:E7,\"Yield\",G1:H3)", std::sqrt(19.0 / 3)},
                            {"=DSTDEVP(A1:E7,\"Yield\",G1:H3)", std::sqrt(4.75)},
                            {"=DGET(A1:E7,\"Yield\",G5:G6)", 9},
                            {"=DGET(A1:E7,\"Yield\",G1:G2)", CellError::Num},
                            {"=DSUM(A1:E7,\"Nothing\",G1:H3)", CellError::Value},
                            {"=DSUM(A1:E7,9,G1:H3)", CellError::Value},
                            // Cherry, and Apple as the whole text.
                            {"=DCOUNTA(A1:E7,1,G5:G7)", 4},
                        });
    // A text criterion without an operator asks for text beginning with it.
    sheet.setCellInput(6, 6, QStringLiteral("Ch"));
    sheet.setCellInput(5, 6, QStringLiteral("Pe"));
    expectValues(sheet, {{"=DSUM(A1:E7,\"Profit\",G5:G7)", 105 + 96 + 76.8}});
}

TEST(FormulaFunctions, SubtotalAndAggregateLeaveOutNestedTotalsAndErrors)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    for (const auto &[row, input] : {std::pair {0, "120"}, {1, "10"}, {2, "150"}, {3, "23"}})
        sheet.setCellInput(row, 0, QString::fromLatin1(input));
    sheet.setCellInput(4, 0, QStringLiteral("=SUBTOTAL(9,A1:A4)"));
    sheet.setCellInput(5, 0, QStringLiteral("=2*AGGREGATE(9,0,A1:A4)"));
    sheet.setCellInput(0, 2, QStringLiteral("1"));
    sheet.setCellInput(1, 2, QStringLiteral("=1/0"));
    sheet.setCellInput(2, 2, QStringLiteral("3"));
    expectValues(sheet, {
                            {"=SUBTOTAL(9,A1:A6)", 303},
                            {"=SUBTOTAL(109,A:A)", 303},
                            {"=SUM(A1:A6)", 303 * 4},
                            {"=SUBTOTAL(1,A1:A6)", 75.75},
                            {"=SUBTOTAL(2,A1:A6,C1:C3)", 6},
                            {"=SUBTOTAL(4,A1:A6)", 150},
                            {"=SUBTOTAL(9,C1:C3)", CellError::Div0},
                            {"=SUBTOTAL(12,A1:A6)", CellError::Value},
                            {"=AGGREGATE(9,0,A1:A6)", 303},
                            {"=AGGREGATE(9,4,A1:A6)", 303 * 4},
                            {"=AGGREGATE(9,6,C1:C3)", 4},
                            {"=AGGREGATE(9,4,C1:C3)", CellError::Div0},
                            {"=AGGREGATE(14,6,C1:C3,1)", 3},
                            {"=AGGREGATE(15,0,A1:A6,2)", 23},
                            {"=AGGREGATE(12,0,A1:A6)", 71.5},
                            {"=AGGREGATE(16,0,A1:A6,0.5)", 71.5},
                            {"=AGGREGATE(20,0,A1:A6)", CellError::Value},
                        });
}

TEST(FormulaFunctions, HyperbolicAndReciprocalTrigonometry)
{
    Workbook book;
    expectValues(*book.worksheet(),
                 {
                     {"=SINH(1)", 1.1752011936438014},
                     {"=COSH(-1.5)", 2.3524096152432472},
                     {"=TANH(0.5)", 0.46211715726000974},
                     {"=ASINH(-2)", -1.4436354751788103},
                     {"=ACOSH(1.5)", 0.9624236501192069},
                     {"=ACOSH(0.5)", CellError::Num},
                     {"=ATANH(0.5)", 0.5493061443340549},
                     {"=ATANH(1)", CellError::Num},
                     {"=COTH(2)", 1.0373147207275481},
                     {"=COTH(0)", CellError::Div0},
                     {"=CSCH(-2)", -0.27572056477178325},
                     {"=CSCH(0)", CellError::Div0},
                     {"=SECH(2)", 0.2658022288340797},
                     {"=ACOTH(3)", 0.34657359027997264},
                     {"=ACOTH(0.5)", CellError::Num},
                     {"=COT(1)", 0.6420926159343306},
                     {"=COT(0)", CellError::Div0},
                     {"=CSC(1)", 1.1883951057781212},
                     {"=SEC(1)", 1.8508157176809255},
                     {"=ACOT(-1)", 2.356194490192345},
                     {"=SIN(PI()/2)", 1},
                     {"=ASIN(2)", CellError::Num},
                 });
}

TEST(FormulaFunctions, NumbersInOtherBases)
{
    Workbook book;
    expectValues(*book.worksheet(), {
                                        {"=HEX2DEC(\"A5\")", 165},
                                        {"=HEX2DEC(\"FFFFFFFF5B\")", -165},
                                        {"=HEX2DEC(\"3DA408B9\")", 1034160313},
                                        {"=HEX2DEC(\"G1\")", CellError::Num},
                                        {"=HEX2DEC(\"10000000000\")", CellError::Num},
                                        {"=DEC2HEX(100,4)", "0064"},
                                        {"=DEC2HEX(-54)", "FFFFFFFFCA"},
                                        {"=DEC2HEX(28)", "1C"},
                                        {"=DEC2HEX(64,1)", CellError::Num},
                                        {"=DEC2BIN(9,4)", "1001"},
                                        {"=DEC2BIN(-100)", "1110011100"},
                                        {"=DEC2BIN(512)", CellError::Num},
                                        {"=BIN2DEC(\"1100100\")", 100},
                                        {"=BIN2DEC(\"1111111111\")", -1},
                                        {"=BIN2DEC(\"102\")", CellError::Num},
                                        {"=BIN2DEC(1100)", 12},
                                        {"=OCT2DEC(\"54\")", 44},
                                        {"=OCT2DEC(\"7777777533\")", -165},
                                        {"=HEX2BIN(\"F\",8)", "00001111"},
                                        {"=HEX2BIN(\"FFFFFFFFFF\")", "1111111111"},
                                        {"=HEX2BIN(\"200\")", CellError::Num},
                                        {"=BIN2HEX(\"11111011\",4)", "00FB"},
                                        {"=BIN2HEX(\"1111111111\")", "FFFFFFFFFF"},
                                        {"=OCT2HEX(\"100\",4)", "0040"},
                                        {"=OCT2HEX(\"7777777533\")", "FFFFFFFF5B"},
                                        {"=HEX2OCT(\"F\",3)", "017"},
                                        {"=HEX2OCT(\"FFFFFFFF00\")", "7777777400"},
                                        {"=DEC2OCT(58,3)", "072"},
                                        {"=DEC2OCT(-100)", "7777777634"},
                                        {"=OCT2BIN(\"3\",3)", "011"},
                                        {"=BIN2OCT(\"1001\",3)", "011"},
                                        {"=BASE(7,2)", "111"},
                                        {"=BASE(100,16,4)", "0064"},
                                        {"=DECIMAL(\"FF\",16)", 255},
                                        {"=DECIMAL(\"zap\",36)", 45745},
                                        {"=DECIMAL(\"12\",2)", CellError::Num},
                                    });
}

TEST(FormulaFunctions, RomanNumeralsInEveryForm)
{
    Workbook book;
    expectValues(*book.worksheet(), {
                                        {"=ROMAN(499)", "CDXCIX"},
                                        {"=ROMAN(499,1)", "LDVLIV"},
                                        {"=ROMAN(499,2)", "XDIX"},
                                        {"=ROMAN(499,3)", "VDIV"},
                                        {"=ROMAN(499,4)", "ID"},
                                        {"=ROMAN(499,TRUE)", "CDXCIX"},
                                        {"=ROMAN(499,FALSE)", "ID"},
                                        {"=ROMAN(2013)", "MMXIII"},
                                        {"=ROMAN(3999)", "MMMCMXCIX"},
                                        {"=ROMAN(0)", ""},
                                        {"=ROMAN(4000)", CellError::Value},
                                        {"=ROMAN(-1)", CellError::Value},
                                        {"=ARABIC(\"LVII\")", 57},
                                        {"=ARABIC(\"mcmxii\")", 1912},
                                        {"=ARABIC(\"-MMXI\")", -2011},
                                        {"=ARABIC(\"ID\")", 499},
                                        {"=ARABIC(\"\")", 0.0},
                                        {"=ARABIC(\"ABC\")", CellError::Value},
                                    });
}

TEST(FormulaFunctions, YearFractionsInEveryBasis)
{
    Workbook book;
    const double days = 211; // 2012-01-01 to 2012-07-30
    expectValues(*book.worksheet(),
                 {
                     {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30))", 0.58055555555555556},
                     {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),1)", days / 366},
                     {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),2)", days / 360},
                     {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),3)", days / 365},
                     {"=YEARFRAC(DATE(2012,7,30),DATE(2012,1,1),1)", days / 366},
                     {"=YEARFRAC(DATE(2012,1,31),DATE(2012,3,31),4)", 60.0 / 360},
                     {"=YEARFRAC(DATE(2024,1,31),DATE(2024,3,31))", 60.0 / 360},
                     {"=YEARFRAC(DATE(2023,2,28),DATE(2024,2,29))", 1},
                     // Over a year: the average length of the years touched.
                     {"=YEARFRAC(DATE(2011,2,28),DATE(2012,2,29),1)", 366 / 365.5},
                     {"=YEARFRAC(DATE(2011,3,1),DATE(2012,2,28),1)", 364.0 / 365},
                     {"=YEARFRAC(DATE(2011,3,1),DATE(2012,2,29),1)", 365.0 / 366},
                     {"=YEARFRAC(DATE(2010,3,15),DATE(2014,9,1),1)", 1631 / (1826 / 5.0)},
                     {"=YEARFRAC(1,2,5)", CellError::Num},
                 });
}

TEST(FormulaFunctions, MatrixFunctionsShowTheirFirstElementInACell)
{
    Workbook book;
    expectValues(*book.worksheet(),
                 {
                     {"=MDETERM({1,3,8,5;1,3,6,1;1,1,1,0;7,3,10,2})", 88},
                     {"=MDETERM({3,6;1,1})", -3},
                     {"=MDETERM({1,2;2,4})", 0.0},
                     {"=MDETERM({1,2,3})", CellError::Value},
                     {"=MDETERM({1,\"a\";1,1})", CellError::Value},
                     {"=MMULT({1,2;3,4},{5;6})", 17},
                     {"=INDEX(MMULT({1,2;3,4},{5;6}),2,1)", 39},
                     {"=MMULT({1,2},{1,2})", CellError::Value},
                     {"=MINVERSE({4,-1;2,0})", 0.0},
                     {"=INDEX(MINVERSE({4,-1;2,0}),1,2)", 0.5},
                     {"=INDEX(MINVERSE({4,-1;2,0}),2,1)", -1},
                     {"=INDEX(MINVERSE({4,-1;2,0}),2,2)", 2},
                     {"=SUMPRODUCT(MMULT(MINVERSE({2,1;1,3}),{2,1;1,3}))", 2},
                     {"=MINVERSE({1,2;2,4})", CellError::Num},
                     {"=SUMPRODUCT(MUNIT(3))", 3},
                 });
}

TEST(FormulaFunctions, StatisticsAndFinance)
{
    Workbook book;
    expectValues(*book.worksheet(),
                 {
                     {"=DEVSQ(4,5,8,7,11,4,3)", 48},
                     {"=DEVSQ(\"a\")", CellError::Value},
                     {"=PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.25)", 2.5},
                     {"=PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.05)", CellError::Num},
                     {"=QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},1)", 15},
                     {"=QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},3)", 43},
                     {"=IPMT(0.1/12,1,36,8000)", -8000 * 0.1 / 12},
                     {"=IPMT(0.1,3,3,8000)", -292.45, 2e-5},
                     {"=IPMT(0.1/12,1,36,8000,0,1)", 0.0},
                     {"=IPMT(0.1,4,3,8000)", CellError::Num},
                     {"=PPMT(0.1/12,1,24,2000)", -75.62, 1e-4},
                     {"=PPMT(0.08,10,10,200000)", -27598.05, 1e-6},
                     {"=IPMT(0.05,3,10,1000,0,1)+PPMT(0.05,3,10,1000,0,1)"
                      "-PMT(0.05,10,1000,0,1)",
                      0.0},
                     {"=IPMT(0.05,4,10,-1000,200)+PPMT(0.05,4,10,-1000,200)"
                      "-PMT(0.05,10,-1000,200)",
                      0.0},
                     {"=MIRR({-120000,39000,30000,21000,37000,46000},0.1,0.12)", 0.126094, 1e-5},
                     {"=MIRR({-120000,39000,30000,21000},0.1,0.12)", -0.048, 1e-2},
                     {"=MIRR({-120000,39000,30000,21000,37000,46000},0.1,0.14)", 0.1348, 1e-3},
                     {"=MIRR({100,200},0.1,0.12)", CellError::Div0},
                     {"=DOLLAR(1234.567,2)", "$1,234.57"},
                     {"=DOLLAR(1234.567,-2)", "$1,200"},
                     {"=DOLLAR(-1234.567,-2)", "($1,200)"},
                     {"=DOLLAR(-0.123,4)", "($0.1230)"},
                     {"=DOLLAR(99.888)", "$99.89"},
                 });
}

TEST(FormulaFunctions, CellTellsAboutACell)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    book.addWorksheet(QStringLiteral("Other"));
    sheet.setCellInput(1, 1, QStringLiteral("12.5"));
    sheet.setCellInput(2, 1, QStringLiteral("pear"));
    const struct
    {
        int row;
        const char *code;
    } formats[] = {{3, "0.00"},     {4, "#,##0"},    {5, "0%"},
                   {6, "d-mmm-yy"}, {7, "h:mm"},     {8, "$#,##0.00_);[Red]($#,##0.00)"},
                   {9, "0.0E+00"},  {10, "h:mm:ss AM/PM"}};
    for (const auto &f : formats) {
        CellFormat format;
        format.numberFormat = QString::fromUtf8(f.code);
        sheet.setFormat(f.row, 1, format);
    }
    expectValues(sheet, {
                            {"=CELL(\"row\",B3)", 3},
                            {"=CELL(\"col\",C5:D9)", 3},
                            {"=CELL(\"row\")", 41},
                            {"=CELL(\"address\",B7)", "$B$7"},
                            {"=CELL(\"address\",Other!C3)", "Other!$C$3"},
                            {"=CELL(\"contents\",B3)", "pear"},
                            {"=CELL(\"contents\",B2)", 12.5},
                            {"=CELL(\"type\",B2)", "v"},
                            {"=CELL(\"type\",B3)", "l"},
                            {"=CELL(\"type\",Z99)", "b"},
                            {"=CELL(\"format\",B2)", "G"},
                            {"=CELL(\"format\",B4)", "F2"},
                            {"=CELL(\"format\",B5)", ",0"},
                            {"=CELL(\"format\",B6)", "P0"},
                            {"=CELL(\"format\",B7)", "D1"},
                            {"=CELL(\"format\",B8)", "D9"},
                            {"=CELL(\"format\",B9)", "C2-"},
                            {"=CELL(\"format\",B10)", "S1"},
                            {"=CELL(\"format\",B11)", "D6"},
                            {"=CELL(\"color\",B9)", 1},
                            {"=CELL(\"nonsense\",B2)", CellError::Value},
                        });
}

// Where we disagreed with the values Excel saved in its files.
TEST(FormulaFunctions, AgreesWithExcelOnTheSmallerPoints)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const char *words[] = {"apple", "Banana", "cherry", "Apple pie"};
    for (int row = 0; row < 4; ++row) {
        sheet.setCellInput(row, 0, QString::fromLatin1(words[row]));
        sheet.setCellInput(row, 1, QString::number(100 - 20 * row));
    }
    expectValues(sheet,
                 {
                     {"=MATCH(\"b*\",A1:A4,0)", 2},
                     {"=MATCH(\"?PPLE\",A1:A4,0)", 1},
                     {"=MATCH(\"*pie\",A1:A4,0)", 4},
                     {"=MATCH(\"~*\",A1:A4,0)", CellError::NA},
                     {"=MATCH(55,B1:B4,-1)", 3},
                     {"=MATCH(80,B1:B4,-1)", 2},
                     {"=MATCH(30,B1:B4,-1)", 4},
                     {"=MATCH(101,B1:B4,-1)", CellError::NA},
                     {"=MATCH(55,{100,80,60,40},-1)", 3},
                     {"=VLOOKUP(\"cherry\",A1:B4,3,FALSE)", CellError::Ref},
                     {"=VLOOKUP(\"none\",A1:B4,3,FALSE)", CellError::Ref},
                     {"=HLOOKUP(\"apple\",A1:B4,5,FALSE)", CellError::Ref},
                     {"=DATEVALUE(\"FEB-01\")-DATE(YEAR(TODAY()),2,1)", 0.0},
                     {"=DATEVALUE(\"1-Mar\")-DATE(YEAR(TODAY()),3,1)", 0.0},
                     {"=DATEVALUE(\"Mar-45\")-DATE(1945,3,1)", 0.0},
                     {"=DATEVALUE(\"Marker-3\")", CellError::Value},
                     {"=\"\"&0.00001", "0.00001"},
                     {"=\"\"&-0.00001", "-0.00001"},
                     {"=\"\"&0.000000001", "0.000000001"},
                     {"=\"\"&0.0000000015", "1.5E-09"},
                     {"=\"\"&0.0000123456789", "1.23456789E-05"},
                     {"=\"\"&1E-20", "1E-20"},
                     {"=\"\"&0.001", "0.001"},
                     {"=DAY(0)", 0.0},
                     {"=MONTH(0)", 1},
                     {"=YEAR(0)", 1900},
                     {"=DATE(1900,2,29)", 60},
                     {"=DATE(1900,1,60)", 60},
                     {"=DATE(1900,3,1)", 61},
                     {"=DATE(1900,3,0)", 60},
                     {"=DATE(1900,2,28)", 59},
                     {"=DAY(60)", 29},
                     {"=FLOOR(1,0)", CellError::Div0},
                     {"=FLOOR(0,0)", 0.0},
                     {"=CEILING(1,0)", 0.0},
                     {"=FLOOR(7,2)", 6},
                 });
}

// The new functions keep their names through our xls writer and reader (built-in numbers,
// add-in names and the "_xlfn." names of newer functions).
TEST(FormulaFunctions, NamesSurviveTheXlsFormat)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const QStringList formulas = {
        QStringLiteral("SUBTOTAL(9,A1:A3)"),        QStringLiteral("AGGREGATE(9,6,A1:A3)"),
        QStringLiteral("DSUM(A1:B3,\"x\",C1:C2)"),   QStringLiteral("DGET(A1:B3,1,C1:C2)"),
        QStringLiteral("DCOUNTA(A1:B3,1,C1:C2)"),    QStringLiteral("SINH(1)+COTH(1)+ACOTH(2)"),
        QStringLiteral("HEX2DEC(\"FF\")"),           QStringLiteral("DEC2BIN(5,4)"),
        QStringLiteral("YEARFRAC(1,400,1)"),         QStringLiteral("ROMAN(12)&ARABIC(\"XII\")"),
        QStringLiteral("DOLLAR(5)"),                 QStringLiteral("DEVSQ(A1:A3)"),
        QStringLiteral("MDETERM(A1:B2)"),            QStringLiteral("MMULT(A1:B2,A1:B2)"),
        QStringLiteral("IPMT(0.1,1,3,100)+PPMT(0.1,1,3,100)"),
        QStringLiteral("MIRR(A1:A3,0.1,0.1)"),       QStringLiteral("CELL(\"row\",A1)"),
        QStringLiteral("BASE(5,2)&DECIMAL(\"11\",2)"), QStringLiteral("PERCENTILE.EXC(A1:A3,0.5)"),
    };
    for (int i = 0; i < formulas.size(); ++i)
        sheet.setCellInput(10 + i, 0, u'=' + formulas.at(i));
    Workbook back;
    back.setAutoCalculate(false);
    XlsReader::read(back, XlsWriter::write(book), QStringLiteral("functions.xls"));
    for (int i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(back.worksheet()->formula(10 + i, 0), formulas.at(i));
}

} // namespace
