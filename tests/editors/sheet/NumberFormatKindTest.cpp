// The number format kinds of the formatting page: the codes they give, how codes from files are
// sorted into them, and that each kind's code survives the xlsx the note's sheet is kept in.
#include "NumberFormatKind.h"

#include "Workbook.h"
#include "Worksheet.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

namespace {

using NumberFormatKind::Kind;

TEST(NumberFormatKindTest, EachKindsCodeSurvivesXlsxAndIsKnownAgain)
{
    const struct
    {
        Kind kind;
        double value;
    } cases[] = {
        {Kind::General, 0.1 + 0.2}, {Kind::Number, 1234.5}, {Kind::Percent, 0.125},
        {Kind::Currency, -3.5},     {Kind::Date, 45718},    {Kind::Time, 0.75},
        {Kind::Text, 42},
    };
    Workbook written;
    Worksheet &sheet = *written.worksheet();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        sheet.setValue(row, 0, cases[row].value);
        CellFormat format;
        format.numberFormat = NumberFormatKind::code(cases[row].kind);
        sheet.setFormat(row, 0, format);
    }
    Workbook read;
    XlsxReader::read(read, XlsxWriter::write(written), QStringLiteral("test"));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const QString code = read.worksheet()->format(row, 0).numberFormat;
        EXPECT_EQ(NumberFormatKind::kindOf(code), cases[row].kind) << code.toStdString();
        EXPECT_EQ(read.worksheet()->displayText(row, 0), sheet.displayText(row, 0))
            << code.toStdString();
    }
}

TEST(NumberFormatKindTest, CodesFromFilesAreSortedIntoTheKindTheyLookLike)
{
    const struct
    {
        const char *code;
        Kind kind;
    } cases[] = {
        {"", Kind::General},
        {"General", Kind::General},
        {"0", Kind::Number},
        {"#,##0.000;[Red]-#,##0.000", Kind::Number},
        {"0.0E+00", Kind::Number},
        {"0%", Kind::Percent},
        {"[$€-407] #,##0.00", Kind::Currency},
        {"\"$\"#,##0.00_);(\"$\"#,##0.00)", Kind::Currency},
        {"£#,##0", Kind::Currency},
        {"dd/mm/yyyy", Kind::Date},
        {"d mmmm yyyy hh:mm", Kind::Date},
        {"[hh]:mm:ss", Kind::Time},
        {"h:mm AM/PM", Kind::Time},
        {"@", Kind::Text},
        {"\"day\" 0", Kind::Number}, // a "d" inside quotes is no day
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormatKind::kindOf(QString::fromUtf8(c.code)), c.kind) << c.code;
}

} // namespace
