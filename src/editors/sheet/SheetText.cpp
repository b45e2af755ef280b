#include "SheetText.h"

#include "SheetRecord.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QRect>

namespace SheetText {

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
    for (int row = 0; row <= used.bottom(); ++row) {
        QStringList cells;
        for (int col = 0; col <= used.right(); ++col)
            cells.append(sheet.displayText(row, col));
        table.append(cells);
    }
    return table;
}

} // namespace SheetText
