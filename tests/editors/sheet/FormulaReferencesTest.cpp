#include "FormulaReferences.h"

#include <gtest/gtest.h>

namespace {

enum class Op { InsertRows, DeleteRows, InsertColumns, DeleteColumns };

struct ShiftCase
{
    const char *formula;
    Op op;
    int at;
    int count;
    const char *expected;
};

QString apply(const ShiftCase &c)
{
    const QString formula = QString::fromUtf8(c.formula);
    const QString sheet = QStringLiteral("Sheet1");
    switch (c.op) {
    case Op::InsertRows:
        return FormulaReferences::insertRows(formula, sheet, c.at, c.count);
    case Op::DeleteRows:
        return FormulaReferences::deleteRows(formula, sheet, c.at, c.count);
    case Op::InsertColumns:
        return FormulaReferences::insertColumns(formula, sheet, c.at, c.count);
    case Op::DeleteColumns:
        return FormulaReferences::deleteColumns(formula, sheet, c.at, c.count);
    }
    return {};
}

TEST(FormulaReferences, ShiftReferencesLikeASpreadsheet)
{
    // Rows and columns are 0-based: row 2 is "3", column 1 is "B".
    const ShiftCase cases[] = {
        {"A1+A3", Op::InsertRows, 2, 1, "A1+A4"},
        {"$A$3*2", Op::InsertRows, 2, 2, "$A$5*2"},
        {"A$3+$B4", Op::InsertRows, 0, 1, "A$4+$B5"},
        {"SUM(A1:A5)", Op::InsertRows, 2, 1, "SUM(A1:A6)"},
        {"SUM(A3:A5)", Op::InsertRows, 2, 1, "SUM(A4:A6)"},
        {"SUM(A1:A2)", Op::InsertRows, 2, 1, "SUM(A1:A2)"},
        {"A3", Op::DeleteRows, 2, 1, "#REF!"},
        {"A4+1", Op::DeleteRows, 2, 1, "A3+1"},
        {"SUM(A1:A5)", Op::DeleteRows, 1, 2, "SUM(A1:A3)"},
        {"SUM(A2:A5)", Op::DeleteRows, 0, 2, "SUM(A1:A3)"},
        {"SUM(A2:A3)", Op::DeleteRows, 1, 2, "SUM(#REF!)"},
        {"SUM(A1:A3)", Op::DeleteRows, 2, 5, "SUM(A1:A2)"},
        {"B1+C1", Op::InsertColumns, 1, 1, "C1+D1"},
        {"SUM(A1:C1)", Op::InsertColumns, 1, 2, "SUM(A1:E1)"},
        {"Z1", Op::InsertColumns, 0, 1, "AA1"},
        {"B1*C1", Op::DeleteColumns, 1, 1, "#REF!*B1"},
        {"SUM(A1:D1)", Op::DeleteColumns, 1, 2, "SUM(A1:B1)"},
        // Strings, functions whose names look like cells, numbers and other sheets stay.
        {"CONCATENATE(\"A3\",A3)", Op::InsertRows, 0, 1, "CONCATENATE(\"A3\",A4)"},
        {"LOG10(A3)", Op::InsertRows, 0, 1, "LOG10(A4)"},
        {"1E3+A1", Op::InsertRows, 0, 1, "1E3+A2"},
        {"Other!A3+Sheet1!A3", Op::InsertRows, 0, 1, "Other!A3+Sheet1!A4"},
        {"'My sheet'!B2+B2", Op::InsertColumns, 0, 1, "'My sheet'!B2+C2"},
        {"#REF!+A1", Op::InsertRows, 0, 1, "#REF!+A2"},
    };
    for (const ShiftCase &c : cases)
        EXPECT_EQ(apply(c), QString::fromUtf8(c.expected)) << c.formula;
}

TEST(FormulaReferences, TranslateMovesOnlyRelativeReferences)
{
    EXPECT_EQ(FormulaReferences::translate(QStringLiteral("A1+$A$1+A$1+$A1"), 2, 1),
              QStringLiteral("B3+$A$1+B$1+$A3"));
    EXPECT_EQ(FormulaReferences::translate(QStringLiteral("SUM(A2:B3)"), -1, 0),
              QStringLiteral("SUM(A1:B2)"));
    EXPECT_EQ(FormulaReferences::translate(QStringLiteral("A1"), -1, 0), QStringLiteral("#REF!"));
}

} // namespace

#include "BiffFormula.h"

namespace {

TEST(BiffFormula, DecodesTokensOfTheClassicExcelFormat)
{
    const struct
    {
        const char *hex;
        const char *formula; // empty: not decodable, the cell keeps its result only
    } cases[] = {
        // SUM(B2:B3) as an area token then the variable-argument function 4
        {"25"
         "0100"
         "0200"
         "01c0"
         "01c0"
         "22"
         "01"
         "0400",
         "SUM(B2:B3)"},
        {"24"
         "0300"
         "01c0"
         "1e"
         "0200"
         "05",
         "B4*2"},
        // $A$1 & "x" in parentheses, minus
        {"24"
         "0000"
         "0000"
         "17"
         "01"
         "00"
         "78"
         "08"
         "15"
         "13",
         "-($A$1&\"x\")"},
        {"1f000000000000f83f"
         "1d01"
         "03",
         "1.5+TRUE"},
        {"1c07", "#DIV/0!"},
        {"2301000000", ""}, // a defined name
        {"010000000", ""}, // part of a shared formula
        {"03", ""}, // an operator without operands
        {"2401", ""}, // cut short
    };
    for (const auto &c : cases) {
        const auto decoded = BiffFormula::decode(QByteArray::fromHex(c.hex));
        EXPECT_EQ(decoded.value_or(QString()), QString::fromUtf8(c.formula)) << c.hex;
    }
}

} // namespace
