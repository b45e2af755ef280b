#pragma once

#include <QString>

class Workbook;

// Reading and writing spreadsheet files: ".xlsx", ".ods", ".csv", ".wikitable_pipes" and ".xls".
// Errors are AppError with a message for the user.
class SheetFile
{
public:
    // What a load could not bring over whole, for the user to be told.
    struct LoadReport
    {
        int formulasKeptAsValues = 0; // tokens that gave no formula text: only the value came
        int unsupportedFormulas = 0; // kept as written, showing the results the file saved
        // A sentence for each, empty when everything came over.
        QString message() const;
    };
    // Reads the file into a fresh workbook and only then replaces the workbook's sheets and
    // palette, so a failed load leaves it as it was. The format comes from the content where it
    // tells (zip containers, the Excel compound file), else from the extension.
    static LoadReport load(Workbook &workbook, const QString &path);
    // Calculates the formulas and writes the format of path's extension; the file is replaced
    // only once it is written completely.
    static void save(Workbook &workbook, const QString &path);
};
