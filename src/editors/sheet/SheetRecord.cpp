#include "SheetRecord.h"

#include "AppError.h"
#include "Workbook.h"
#include "Worksheet.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

namespace SheetRecord {

bool holdsSomething(const Workbook &workbook)
{
    if (workbook.worksheets().size() > 1)
        return true;
    const Worksheet &sheet = *workbook.worksheet();
    return !sheet.cells().empty() || !sheet.columnWidths().isEmpty()
        || !sheet.rowHeights().isEmpty();
}

QByteArray encode(const Workbook &workbook)
{
    return holdsSomething(workbook) ? XlsxWriter::write(workbook) : QByteArray();
}

void decode(Workbook &workbook, const QByteArray &record)
{
    try {
        XlsxReader::read(workbook, record, QStringLiteral("the note's sheet"));
    } catch (const AppError &error) {
        throw AppError(
            QStringLiteral("The sheet of this note cannot be read: %1").arg(error.message()));
    }
}

} // namespace SheetRecord
