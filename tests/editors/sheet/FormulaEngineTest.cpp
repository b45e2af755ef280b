// The formula engine through the workbook: grammar, evaluation order, cycles and the limits
// that keep hostile formulas from taking the program down. Results are checked against other
// formulas that must give the same value, never against typed-in numbers.
#include "CellError.h"
#include "Workbook.h"

#include <gtest/gtest.h>

namespace {

// Puts formula into K21 and its twin into L21 and expects the same value of the same type.
struct Pair
{
    const char *formula;
    const char *same;
};

void expectSame(Workbook &book, const Pair &pair)
{
    Worksheet &sheet = *book.worksheet();
    sheet.setCellInput(20, 10, QString::fromUtf8(pair.formula));
    sheet.setCellInput(20, 11, QString::fromUtf8(pair.same));
    const QVariant a = sheet.value(20, 10), b = sheet.value(20, 11);
    EXPECT_TRUE(a.isValid()) << pair.formula;
    EXPECT_EQ(a.typeId(), b.typeId()) << pair.formula << " vs " << pair.same;
    if (a.typeId() == QMetaType::Double)
        EXPECT_DOUBLE_EQ(a.toDouble(), b.toDouble()) << pair.formula << " vs " << pair.same;
    else
        EXPECT_EQ(a, b) << pair.formula << " vs " << pair.same;
}

bool isError(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<CellError>();
}

TEST(FormulaEngine, ParsesTheGrammarOfSpreadsheetFormulas)
{
    Workbook book;
    Worksheet &data = *book.addWorksheet(QStringLiteral("My Sheet"));
    data.setCellInput(0, 0, QStringLiteral("4"));
    data.setCellInput(1, 0, QStringLiteral("6"));
    Worksheet &other = *book.addWorksheet(QStringLiteral("It's"));
    other.setCellInput(2, 2, QStringLiteral("7"));
    const Pair pairs[] = {
        {"=1+2*3", "=1+(2*3)"},
        {"=2*3^2", "=2*(3^2)"},
        {"=-2^2", "=(-2)^2"}, // unary minus binds tighter than ^
        {"=2^3^2", "=(2^3)^2"}, // ^ runs left to right
        {"=2^-1", "=2^(-1)"},
        {"=--3", "=3"},
        {"=+3", "=3"},
        {"=5%", "=5/100"},
        {"=50%^2", "=(50/100)^2"},
        {"=-5%", "=-(5/100)"},
        {"=1+2&3", "=(1+2)&3"}, // & after arithmetic
        {"=1&2=\"12\"", "=(1&2)=\"12\""}, // comparison last
        {"=1<2=TRUE", "=(1<2)=TRUE"},
        {"=  1 +\t2 ", "=1+2"},
        {"=\"say \"\"hi\"\"\"", "=\"say \"&CHAR(34)&\"hi\"&CHAR(34)"},
        {"=\"a,b;c)\"", "=CONCATENATE(\"a,b\",\";c)\")"},
        {"='My Sheet'!A1+'my sheet'!A2", "=SUM('My Sheet'!A1:A2)"},
        {"='It''s'!C3", "=INDIRECT(\"'It''s'!C3\")"},
        {"='My Sheet'!$A$1:A2", "='My Sheet'!A1:$A$2"},
        {"=SUM('My Sheet'!A:A)", "=SUM('My Sheet'!A1:A1048576)"},
        {"=SUM('My Sheet'!1:2)", "=SUM('My Sheet'!A1:XFD2)"},
        {"=ROWS(A:A)", "=ROWS(A1:A1048576)"},
        {"=COLUMNS(1:1)", "=COLUMNS(A1:XFD1)"},
        {"=#N/A", "=NA()"},
        {"=#DIV/0!", "=1/0"},
        {"=ISERROR(#REF!)", "=TRUE"},
        {"=true", "=TRUE()"},
        {"=sum(1,2)", "=SUM(1,2)"},
        {"=_xlfn.STDEV.S(1,2,3)", "=STDEV(1,2,3)"},
        {"=SUM({1,2;3,4})", "=1+2+3+4"},
        {"=IF(1,,2)", "=IF(1,0,2)"},
        {"=1E3", "=10^3"},
        {"=.5", "=1/2"},
    };
    for (const Pair &pair : pairs)
        expectSame(book, pair);
}

TEST(FormulaEngine, BadFormulasGiveErrorsAndKeepTheirText)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const char *formulas[] = {
        "=NOSUCHFUNCTION(1)",
        "=SUM(1",
        "=1+",
        "=(1))",
        "=1 2",
        "=\"open",
        "='No such sheet'!A1",
        "=SUM(1,,",
        "=*3",
        "=A1:",
        "={1,2;3}",
        "=LEFT()",
        "=1%%%-",
        "=Sheet9!A1",
        // An operator left without its right operand inside a call or before a separator (the
        // evaluator once read below its stack for these).
        "=SUM(C12*):2",
        "=SUM(A1*)",
        "=SUM(-)",
        "=SUM(1,2^,3)",
        "=IF(1<,2,3)",
    };
    for (const char *formula : formulas) {
        sheet.setCellInput(2, 2, QString::fromUtf8(formula));
        EXPECT_TRUE(isError(sheet.value(2, 2))) << formula;
        EXPECT_EQ(u'=' + sheet.formula(2, 2), QString::fromUtf8(formula));
    }
    sheet.setCellInput(2, 2, QStringLiteral("=NOSUCHFUNCTION(1)"));
    EXPECT_EQ(sheet.displayText(2, 2), CellError {CellError::Name}.text());
}

TEST(FormulaEngine, DeepNestingIsRefusedNotFollowed)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    for (int depth : {10, 200, 10000, 100000}) {
        const QString nested = QString(depth, u'(') + u'1' + QString(depth, u')');
        sheet.setCellInput(0, 0, u'=' + nested);
        sheet.setCellInput(0, 1, u'=' + QString(depth, u'-') + u'1');
        sheet.setCellInput(0, 2,
                           QStringLiteral("=") + QStringLiteral("ABS(").repeated(depth) + u'1'
                               + QString(depth, u')'));
        for (int col = 0; col < 3; ++col) {
            if (depth <= 200)
                EXPECT_EQ(sheet.value(0, col).typeId(), QMetaType::Double) << depth;
            else
                EXPECT_TRUE(isError(sheet.value(0, col))) << depth;
        }
    }
}

TEST(FormulaEngine, OnlyTheDependentsOfAChangeAreRecalculated)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("1"));
    sheet.setCellInput(0, 1, QStringLiteral("=A1*2"));
    sheet.setCellInput(0, 2, QStringLiteral("=SUM(A1:A100)"));
    sheet.setCellInput(0, 3, QStringLiteral("=SUM(Z:Z)"));
    // A mark no calculation would write: it survives exactly where nothing is recalculated.
    const QVariant mark = QStringLiteral("not recalculated");
    sheet.setFormulaResult(Worksheet::key(0, 3), mark);
    sheet.setCellInput(5, 0, QStringLiteral("10"));
    EXPECT_EQ(sheet.value(0, 3), mark);
    EXPECT_EQ(sheet.value(0, 2), sheet.value(0, 0).toDouble() + sheet.value(5, 0).toDouble());
    sheet.setFormulaResult(Worksheet::key(0, 2), mark);
    sheet.setCellInput(0, 0, QStringLiteral("3"));
    EXPECT_EQ(sheet.value(0, 1), sheet.value(0, 0).toDouble() * 2);
    EXPECT_NE(sheet.value(0, 2), mark);
    EXPECT_EQ(sheet.value(0, 3), mark);
    sheet.setCellInput(7, 25, QStringLiteral("4"));
    EXPECT_EQ(sheet.value(0, 3), sheet.value(7, 25));
}

TEST(FormulaEngine, ChainsAreCalculatedInDependencyOrder)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    // Entered from the end, so the order of entry is the wrong one.
    const int length = 500;
    for (int row = length - 1; row > 0; --row)
        sheet.setCellInput(row, 0, QStringLiteral("=A%1+1").arg(row));
    sheet.setCellInput(0, 1, QStringLiteral("=A1+%1").arg(length - 1));
    for (const char *start : {"1", "-7.5", "100"}) {
        sheet.setCellInput(0, 0, QString::fromLatin1(start));
        EXPECT_EQ(sheet.value(length - 1, 0), sheet.value(0, 1)) << start;
    }
    Workbook copy;
    {
        const Workbook::UpdateGroup group(copy);
        for (int row = length - 1; row > 0; --row)
            copy.worksheet()->setCellInput(row, 0, QStringLiteral("=A%1*2-A%1").arg(row));
        copy.worksheet()->setCellInput(0, 0, QStringLiteral("2"));
    }
    // Every step gives back the cell before it.
    EXPECT_EQ(copy.worksheet()->value(length - 1, 0), copy.worksheet()->value(0, 0));
}

TEST(FormulaEngine, CyclesGiveErrorsAndNeverHang)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("=B1+1"));
    sheet.setCellInput(0, 1, QStringLiteral("=C1+1"));
    sheet.setCellInput(0, 2, QStringLiteral("=A1+1")); // closes the cycle A1 -> B1 -> C1 -> A1
    sheet.setCellInput(0, 3, QStringLiteral("=IFERROR(A1,\"after\")"));
    sheet.setCellInput(0, 4, QStringLiteral("=SUM(E2:E5)"));
    sheet.setCellInput(2, 4, QStringLiteral("=E1"));
    for (int col = 0; col < 3; ++col)
        EXPECT_TRUE(isError(sheet.value(0, col))) << col;
    EXPECT_EQ(sheet.value(0, 3), QStringLiteral("after"));
    EXPECT_TRUE(isError(sheet.value(0, 4)));
    // Breaking the cycle brings the values back.
    sheet.setCellInput(0, 2, QStringLiteral("5"));
    EXPECT_EQ(sheet.value(0, 1), sheet.value(0, 2).toDouble() + 1);
    EXPECT_EQ(sheet.value(0, 0), sheet.value(0, 1).toDouble() + 1);
    EXPECT_EQ(sheet.value(0, 3), sheet.value(0, 0));
    sheet.setCellInput(2, 4, QString());
    EXPECT_EQ(sheet.value(0, 4).typeId(), QMetaType::Double);
}

TEST(FormulaEngine, LookupsAgreeWithEachOther)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const char *keys[] = {"pear", "apple", "fig", "kiwi", "plum"};
    for (int row = 0; row < 5; ++row) {
        sheet.setCellInput(row, 0, QString::fromLatin1(keys[row]));
        sheet.setCellInput(row, 1, QString::number(row * 10 + 3));
    }
    sheet.setCellInput(9, 9, QStringLiteral("kiwi"));
    const Pair pairs[] = {
        {"=XLOOKUP(J10,A1:A5,B1:B5)", "=INDEX(B1:B5,MATCH(J10,A1:A5,0))"},
        {"=XLOOKUP(\"f*\",A1:A5,B1:B5,,2)", "=VLOOKUP(\"f*\",A1:B5,2,FALSE)"},
        {"=XLOOKUP(\"none\",A1:A5,B1:B5,\"missing\")",
         "=IFNA(MATCH(\"none\",A1:A5,0),\"missing\")"},
        {"=XLOOKUP(25,B1:B5,A1:A5,,-1)", "=LOOKUP(25,B1:B5,A1:A5)"},
        {"=SUM(XLOOKUP(\"fig\",A1:A5,B1:B5):B5)", "=SUM(B3:B5)"},
        {"=SUM(OFFSET(B1,1,0,3))", "=SUM(B2:B4)"},
        {"=INDIRECT(ADDRESS(4,2))", "=B4"},
        {"=TRANSPOSE(B3:B5)", "=B3"},
    };
    for (const Pair &pair : pairs)
        expectSame(book, pair);
}

} // namespace
