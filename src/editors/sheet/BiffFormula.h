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
        QStringList names; // the add-in functions or the other workbook's names, by EXTERNNAME
                           // number - 1
        QString file; // of another workbook: its file name
        QStringList sheets; // of another workbook: its sheet names
    };
    struct Entry // an EXTERNSHEET entry
    {
        int book = -1;
        int firstSheet = -1, lastSheet = -1;
    };
    QList<Book> books;
    QList<Entry> entries;
    QStringList sheets; // the workbook's sheet names
    // The NAME records in order, as formulas write them: the function a name stands for
    // (without "_xlfn."), or the name (the engine does not follow the definitions).
    QStringList names;

    // What a reference through an entry writes before its cell: "Data!" or "'My sheet'!" on one
    // sheet of this workbook, "'Jan:Mar'!" over several, "'[other.xls]Data'!" in another
    // workbook; null for an entry the workbook lacks.
    QString sheetPrefix(int entry) const;
};

// Formulas of the classic Excel format: the parsed tokens (in reverse Polish order) of a
// FORMULA, SHRFMLA or ARRAY record turned back into text. Covers operators, constants and
// constant arrays, cell and range references on the same or other sheets, over several sheets
// or in other workbooks, references relative to the cell (of shared formulas), the union and
// intersection operators, defined names, built-in and add-in functions and newer ones called
// through a name. Whatever the engine cannot calculate of that text it keeps with the result
// the file gives. Damaged tokens, data tables and unknown function numbers give nothing, and
// the cell keeps only its result.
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
