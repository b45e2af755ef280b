#include "Workbook.h"
#include "AppError.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(Workbook, TypedInputBecomesNumberTextOrFormula)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const struct
    {
        const char *typed;
        QVariant value;
        const char *formula;
    } cases[] = {
        {"42", 42.0, ""},
        {" -1.5e3 ", -1500.0, ""},
        {"hello", QStringLiteral("hello"), ""},
        {"12abc", QStringLiteral("12abc"), ""},
        {"inf", QStringLiteral("inf"), ""},
        {"=", QStringLiteral("="), ""},
        {"=2*3", 6.0, "2*3"},
        {"=\"a\"&\"b\"", QStringLiteral("ab"), "\"a\"&\"b\""},
    };
    for (const auto &c : cases) {
        sheet.setCellInput(0, 0, QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.value(0, 0), c.value) << c.typed;
        EXPECT_EQ(sheet.formula(0, 0), QString::fromUtf8(c.formula)) << c.typed;
    }
}

TEST(Workbook, ClearingACellKeepsItsFormat)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    CellFormat bold;
    bold.bold = true;
    sheet.setCellInput(1, 1, QStringLiteral("=1+1"));
    sheet.setFormat(1, 1, bold);
    sheet.setCellInput(1, 1, QString());
    EXPECT_FALSE(sheet.value(1, 1).isValid());
    EXPECT_TRUE(sheet.formula(1, 1).isEmpty());
    EXPECT_TRUE(sheet.format(1, 1).bold);
    EXPECT_EQ(sheet.usedRange(), QRect(1, 1, 1, 1));
    sheet.setFormat(1, 1, CellFormat());
    EXPECT_TRUE(sheet.usedRange().isNull());
}

TEST(Workbook, FormulasFollowTheirInputs)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("2"));
    sheet.setCellInput(1, 0, QStringLiteral("=A1*10"));
    sheet.setCellInput(2, 0, QStringLiteral("=SUM(A1:A2)"));
    EXPECT_EQ(sheet.value(2, 0), 22.0);
    sheet.setCellInput(0, 0, QStringLiteral("3"));
    EXPECT_EQ(sheet.value(1, 0), 30.0);
    EXPECT_EQ(sheet.value(2, 0), 33.0);
    EXPECT_EQ(sheet.displayText(2, 0), QStringLiteral("33"));
}

TEST(Workbook, FormulaErrorsAreShownAsErrorTexts)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const struct
    {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"=1/0", "#DIV/0!"},
        {"=NOSUCHFUNCTION(1)", "#NAME?"},
        {"=A1+1", "#REF!"}, // the cell itself: a circular reference
        {"=SUM(A2", "#NAME?"}, // no formula at all
    };
    for (const auto &c : cases) {
        sheet.setCellInput(0, 0, QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.displayText(0, 0), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(Workbook, InsertingAndDeletingRowsMovesCellsAndReferences)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    QSignalSpy structure(&book, &Workbook::structureChanged);
    sheet.setCellInput(0, 0, QStringLiteral("1"));
    sheet.setCellInput(1, 0, QStringLiteral("2"));
    sheet.setCellInput(2, 0, QStringLiteral("=SUM(A1:A2)"));
    sheet.setCellInput(2, 1, QStringLiteral("=A2*100"));
    sheet.setRowHeight(1, 30);

    sheet.insertRows(1, 1);
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(sheet.value(2, 0), 2.0);
    EXPECT_FALSE(sheet.value(1, 0).isValid());
    EXPECT_EQ(sheet.formula(3, 0), QStringLiteral("SUM(A1:A3)"));
    EXPECT_EQ(sheet.formula(3, 1), QStringLiteral("A3*100"));
    EXPECT_EQ(sheet.value(3, 1), 200.0);
    EXPECT_EQ(sheet.rowHeight(2), 30);

    sheet.deleteRows(2, 1); // the row holding 2
    EXPECT_EQ(sheet.formula(2, 0), QStringLiteral("SUM(A1:A2)"));
    EXPECT_EQ(sheet.value(2, 0), 1.0);
    EXPECT_EQ(sheet.formula(2, 1), QStringLiteral("#REF!*100"));
    EXPECT_EQ(sheet.displayText(2, 1), QStringLiteral("#REF!"));
    EXPECT_EQ(sheet.rowHeight(2), 0);
}

TEST(Workbook, InsertingAndDeletingColumnsMovesFormats)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    CellFormat italic;
    italic.italic = true;
    sheet.setCellInput(0, 0, QStringLiteral("5"));
    sheet.setFormat(0, 1, italic);
    sheet.setCellInput(0, 2, QStringLiteral("=A1+1"));
    sheet.insertColumns(0, 2);
    EXPECT_EQ(sheet.value(0, 2), 5.0);
    EXPECT_TRUE(sheet.format(0, 3).italic);
    EXPECT_FALSE(sheet.format(0, 1).italic);
    EXPECT_EQ(sheet.formula(0, 4), QStringLiteral("C1+1"));
    sheet.deleteColumns(0, 3);
    EXPECT_TRUE(sheet.format(0, 0).italic);
    EXPECT_EQ(sheet.formula(0, 1), QStringLiteral("#REF!+1"));
}

TEST(Workbook, InsertionNeverPushesCellsOffTheSheet)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    sheet.setCellInput(Worksheet::MaxRows - 1, 0, QStringLiteral("last row"));
    sheet.setCellInput(0, Worksheet::MaxColumns - 1, QStringLiteral("last column"));
    EXPECT_THROW(sheet.insertRows(0, 1), AppError);
    EXPECT_THROW(sheet.insertColumns(5, 1), AppError);
    EXPECT_EQ(sheet.value(Worksheet::MaxRows - 1, 0), QStringLiteral("last row"));
    EXPECT_EQ(sheet.value(0, Worksheet::MaxColumns - 1), QStringLiteral("last column"));
    // With the last row free there is room again.
    sheet.setCellInput(Worksheet::MaxRows - 1, 0, QString());
    sheet.insertRows(0, 1);
    EXPECT_EQ(sheet.value(1, Worksheet::MaxColumns - 1), QStringLiteral("last column"));
}

TEST(Workbook, GroupedChangesSignalOnce)
{
    Workbook book;
    QSignalSpy changed(&book, &Workbook::changed);
    QSignalSpy structure(&book, &Workbook::structureChanged);
    {
        Workbook::UpdateGroup outer(book);
        Workbook::UpdateGroup inner(book);
        book.worksheet()->setCellInput(0, 0, QStringLiteral("1"));
        for (int row = 1; row < 10; ++row)
            book.worksheet()->setCellInput(row, 0, QStringLiteral("=A%1+1").arg(row));
        book.worksheet()->insertRows(0, 1);
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(book.worksheet()->value(2, 0), 2.0); // calculated at the end of the group
    book.worksheet()->setCellInput(0, 0, QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(Workbook, PaletteStartsWithTheNamedColoursAndGrows)
{
    Workbook book;
    ASSERT_EQ(book.palette().size(), 23);
    EXPECT_EQ(book.palette().at(5).name, QStringLiteral("yellow"));
    EXPECT_EQ(book.palette().at(19).color, QColor(160, 82, 45));
    EXPECT_EQ(book.palette().at(22).name, QStringLiteral("wheat"));
    EXPECT_EQ(book.paletteIndexOf(QColor(255, 255, 0)), 5);
    EXPECT_EQ(book.paletteIndexOf(QColor(1, 2, 3)), 23);
    EXPECT_EQ(book.palette().at(23).color, QColor(1, 2, 3));
    while (book.palette().size() < Workbook::MaxPaletteSize)
        book.paletteIndexOf(QColor(int(book.palette().size()), 100, 100));
    EXPECT_EQ(book.paletteIndexOf(QColor(254, 1, 1)), 2); // full: the nearest, red
}

TEST(Workbook, LongTextIsCutToTheLimitOfTheFileFormats)
{
    Workbook book;
    book.worksheet()->setCellInput(0, 0, QString(10 * 1024 * 1024, u'x'));
    EXPECT_EQ(book.worksheet()->value(0, 0).toString().size(), Worksheet::MaxTextLength);
}

TEST(Workbook, TakeContentsReplacesSheetsAndPalette)
{
    Workbook book;
    book.worksheet()->setCellInput(0, 0, QStringLiteral("old"));
    Workbook loaded;
    loaded.worksheet()->setCellInput(0, 0, QStringLiteral("=1+1"));
    loaded.setPalette({{QStringLiteral("only"), Qt::red}});
    QSignalSpy changed(&book, &Workbook::changed);
    book.takeContents(loaded);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(book.worksheet()->value(0, 0), 2.0);
    EXPECT_EQ(book.palette().size(), 1);
    // The moved sheet reports its changes to its new workbook.
    book.worksheet()->setCellInput(0, 0, QStringLiteral("=2+2"));
    EXPECT_EQ(book.worksheet()->value(0, 0), 4.0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(loaded.worksheets().size(), 1);
    EXPECT_TRUE(loaded.worksheet()->usedRange().isNull());
}

} // namespace
