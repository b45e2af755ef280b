#include "SheetIo.h"

#include "AppError.h"
#include "CellError.h"
#include "DateTime.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>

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

QString fullNumberText(double value)
{
    const double magnitude = std::abs(value);
    if (value == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return numberText(value);
}

QString shownText(const Worksheet &sheet, int row, int col)
{
    const QVariant value = sheet.value(row, col);
    if (value.typeId() != QMetaType::Double)
        return valueText(value);
    const QString &code = sheet.format(row, col).numberFormat;
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return fullNumberText(value.toDouble());
    return sheet.displayText(row, col);
}

std::optional<std::pair<double, QString>> isoDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt(), month = match.captured(2).toInt(),
              day = match.captured(3).toInt();
    if (!QDate(year, month, day).isValid())
        return std::nullopt;
    const double date = DateTime::serial(year, month, day);
    if (match.captured(4).isEmpty())
        return std::pair(date, QStringLiteral("yyyy-mm-dd"));
    const int hours = match.captured(4).toInt(), minutes = match.captured(5).toInt(),
              seconds = match.captured(6).toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return std::pair(date + (hours * 3600 + minutes * 60 + seconds) / 86400.0,
                     match.captured(6).isEmpty() ? QStringLiteral("yyyy-mm-dd hh:mm")
                                                 : QStringLiteral("yyyy-mm-dd hh:mm:ss"));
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
