#include "SheetIo.h"

#include "AppError.h"
#include "CellError.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace SheetIo {

void checkCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= Worksheet::MaxRows || col >= Worksheet::MaxColumns)
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "The spreadsheet is too large: it has a cell "
                                                   "in row %1, column %2. Sheets of up to %3 "
                                                   "rows and %4 columns can be opened.")
                           .arg(qint64(row) + 1)
                           .arg(qint64(col) + 1)
                           .arg(Worksheet::MaxRows)
                           .arg(Worksheet::MaxColumns));
}

void checkCellCount(qint64 cells)
{
    if (cells > MostCellsRead)
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "The spreadsheet is too large: it holds more "
                                                   "than %L1 cells, more than can be opened.")
                           .arg(MostCellsRead));
}

bool padsWholeRange(const QRect &used)
{
    return qint64(used.right() + 1) * (used.bottom() + 1) <= MostPaddedCells;
}

int lastColumnToWrite(const Worksheet &sheet, const QRect &used, int row)
{
    if (padsWholeRange(used))
        return used.right();
    const Worksheet::CellMap &cells = sheet.cells();
    auto next = cells.lower_bound(Worksheet::key(row + 1, 0));
    if (next == cells.cbegin())
        return -1;
    --next;
    return Worksheet::rowOf(next->first) == row ? Worksheet::columnOf(next->first) : -1;
}

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return numberText(value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value.toString();
}

QVariant valueFromText(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed.size() <= 64) {
        bool ok = false;
        const double number = QLocale::c().toDouble(trimmed, &ok);
        if (ok && std::isfinite(number))
            return number;
        // Booleans and error values as spreadsheet programs write them to text files.
        if (trimmed.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            return false;
        if (const int error = CellError::codeOf(trimmed))
            return QVariant::fromValue(CellError {CellError::Code(error)});
    }
    return text;
}

} // namespace SheetIo
