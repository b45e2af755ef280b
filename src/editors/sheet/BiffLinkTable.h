#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

// What the formulas of a workbook being written as classic Excel point to outside their
// tokens, gathered while they are encoded: the EXTERNSHEET entries of the sheets they name, the
// add-in (Analysis ToolPak) and unknown functions they call, the hidden "_xlfn." names that
// newer functions are called through and the names they use that the workbook does not define.
// records() then declares them in the workbook's globals as LibreOffice, Gnumeric and Excel do:
// SUPBOOK for this workbook, SUPBOOK for add-ins with its EXTERNNAMEs, EXTERNSHEET, NAME.
class BiffLinkTable
{
public:
    explicit BiffLinkTable(int sheetCount) : m_sheetCount(sheetCount) { }

    // The EXTERNSHEET entry of a sheet of this workbook.
    int sheetEntry(int sheet);
    // The EXTERNSHEET entry of the add-in functions, and a function's EXTERNNAME number (from 1).
    int addInEntry();
    int addInName(const QString &name);
    // The NAME number (from 1) of a newer function, and of a name without a definition.
    int newerFunctionName(const QString &name);
    int undefinedName(const QString &name);

    // The records, type and data, in their order; none when no formula needed any.
    QList<std::pair<int, QByteArray>> records() const;

private:
    int entry(int book, int first, int last);
    int name(const QString &name, bool function);

    int m_sheetCount;
    QList<std::pair<int, std::pair<int, int>>> m_entries; // book, first and last sheet
    QStringList m_addIns;
    QList<std::pair<QString, bool>> m_names; // and whether each calls a function
};
