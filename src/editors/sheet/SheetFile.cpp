#include "SheetFile.h"

#include "AppError.h"
#include "CsvFormat.h"
#include "FileIO.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum class Format { Csv, Unknown };

Format formatOfExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    return Format::Unknown;
}

AppError unknownFormat(const QString &path)
{
    return AppError(QCoreApplication::translate("SheetFile",
                                                "\"%1\" is not a spreadsheet file of a known "
                                                "kind (.xlsx, .ods, .csv, .wikitable_pipes, .xls).")
                        .arg(QFileInfo(path).fileName()));
}

} // namespace

void SheetFile::load(Workbook &workbook, const QString &path)
{
    const QByteArray bytes = FileIO::readAll(path);
    Workbook loaded;
    switch (formatOfExtension(path)) {
    case Format::Csv:
        CsvFormat::read(loaded, bytes);
        break;
    case Format::Unknown:
        throw unknownFormat(path);
    }
    loaded.recalculate();
    workbook.takeContents(loaded);
}

void SheetFile::save(Workbook &workbook, const QString &path)
{
    workbook.recalculate();
    QByteArray bytes;
    switch (formatOfExtension(path)) {
    case Format::Csv:
        bytes = CsvFormat::write(workbook);
        break;
    case Format::Unknown:
        throw unknownFormat(path);
    }
    FileIO::writeAtomically(path, bytes);
}
