#include "CsvFormat.h"

#include "SheetIo.h"
#include "Workbook.h"

namespace CsvFormat {

void read(Workbook &workbook, const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Worksheet &sheet = *workbook.worksheet();
    Workbook::UpdateGroup group(workbook);
    const qsizetype n = text.size();
    qsizetype i = 0;
    int row = 0;
    int col = 0;
    while (i < n) {
        QString field;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Anything between the closing quote and the separator belongs to the field.
            while (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                field += text[i++];
            if (!field.isEmpty()) {
                SheetIo::checkCell(row, col);
                sheet.setValue(row, col, field);
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                ++i;
            field = text.mid(start, i - start);
            if (!field.isEmpty()) {
                SheetIo::checkCell(row, col);
                if (const auto date = SheetIo::isoDate(field)) {
                    // Dates are written as shown; ISO dates read back as dates.
                    sheet.setValue(row, col, date->first);
                    CellFormat format;
                    format.numberFormat = date->second;
                    sheet.setFormat(row, col, format);
                } else {
                    sheet.setValue(row, col, SheetIo::valueFromText(field));
                }
            }
        }
        if (i < n && text[i] == u',') {
            ++i;
            ++col;
            if (i == n) // a trailing comma ends the line with an empty field
                break;
            continue;
        }
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++row;
        col = 0;
    }
}

QByteArray write(const Workbook &workbook)
{
    const Worksheet &sheet = *workbook.worksheet();
    const QRect used = sheet.usedRange();
    QString out;
    for (int row = 0; row <= used.bottom(); ++row) {
        const int last = SheetIo::lastColumnToWrite(sheet, used, row);
        for (int col = 0; col <= last; ++col) {
            if (col > 0)
                out += u',';
            QString field = SheetIo::shownText(sheet, row, col);
            if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n')
                || field.contains(u'\r') || field != field.trimmed())
                field = u'"' + field.replace(u'"', QLatin1String("\"\"")) + u'"';
            out += field;
        }
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

} // namespace CsvFormat
