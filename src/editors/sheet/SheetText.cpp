#include "SheetText.h"

#include "SheetIo.h"
#include "SheetRecord.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QRect>

#include <set>

namespace SheetText {

namespace {

// The rows and columns of the table: all from A1 to the last used, or only the used ones.
struct TableLines
{
    std::vector<int> rows;
    std::vector<int> columns;
};

TableLines tableLines(const Worksheet &sheet, const QRect &used)
{
    TableLines lines;
    if (SheetIo::padsWholeRange(used)) {
        for (int row = 0; row <= used.bottom(); ++row)
            lines.rows.push_back(row);
        for (int col = 0; col <= used.right(); ++col)
            lines.columns.push_back(col);
        return lines;
    }
    std::set<int> columns;
    for (const auto &[key, cell] : sheet.cells()) {
        const int row = Worksheet::rowOf(key);
        if (lines.rows.empty() || lines.rows.back() != row)
            lines.rows.push_back(row);
        columns.insert(Worksheet::columnOf(key));
    }
    lines.columns.assign(columns.cbegin(), columns.cend());
    return lines;
}

} // namespace

QList<QStringList> rows(const QByteArray &record)
{
    QList<QStringList> table;
    if (record.isEmpty())
        return table;
    Workbook workbook;
    SheetRecord::decode(workbook, record);
    const Worksheet &sheet = *workbook.worksheet(0);
    const QRect used = sheet.usedRange();
    if (used.isNull())
        return table;
    const TableLines lines = tableLines(sheet, used);
    for (const int row : lines.rows) {
        QStringList cells;
        for (const int col : lines.columns)
            cells.append(sheet.displayText(row, col));
        table.append(cells);
    }
    return table;
}

QStringList cellTexts(const QByteArray &record)
{
    QStringList texts;
    if (record.isEmpty())
        return texts;
    Workbook workbook;
    SheetRecord::decode(workbook, record);
    const Worksheet &sheet = *workbook.worksheet(0);
    for (const auto &[key, cell] : sheet.cells()) {
        QString text = sheet.displayText(Worksheet::rowOf(key), Worksheet::columnOf(key));
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

} // namespace SheetText
