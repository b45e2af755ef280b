#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a classic Excel workbook's globals say about the things formula tokens point to through
// numbers: the sheets of its EXTERNSHEET entries, the add-in functions of its SUPBOOK records
// and its defined names.
struct BiffLinks
{
    struct Book
    {
        enum Kind { Internal, AddIn, External } kind = External;
        QStringList names; // the add-in functions, by EXTERNNAME number - 1
    };
    struct Entry // an EXTERNSHEET entry
    {
        int book = -1;
        int firstSheet = -1, lastSheet = -1;
    };
    QList<Book> books;
    QList<Entry> entries;
    QStringList sheets; // the workbook's sheet names
    // The NAME records in order: the function a name stands for (without "_xlfn."), a name
    // without a definition as it is written, or a null string for a name with a definition,
    // which the formula engine cannot follow.
    QStringList names;

    // "Data!" or "'My sheet'!" for an entry on one sheet of this workbook; null otherwise.
    QString sheetPrefix(int entry) const;
};

// Formulas of the classic Excel format: the parsed tokens (in reverse Polish order) of a
// FORMULA, SHRFMLA or ARRAY record turned back into text. Covers operators, constants and
// constant arrays, cell and range references on the same or other sheets, references relative
// to the cell (of shared formulas), built-in and add-in functions and newer ones called
// through a name; anything else (defined names with a definition, tables, unions) gives
// nothing, and the cell keeps only its result.
namespace BiffFormula {

struct Context
{
    const BiffLinks *links = nullptr;
    int row = 0, col = 0; // the cell, which relative references of shared formulas count from
    QByteArray extra; // the data after the tokens: constant arrays
};

std::optional<QString> decode(const QByteArray &tokens, const Context &context = {});
// The text of an error code ("#DIV/0!" for 7).
QString errorText(int code);
// The code of a CellError::Code (7 for CellError::Div0).
int errorCode(int cellErrorCode);

} // namespace BiffFormula
