#include "SheetFile.h"

#include "AppError.h"
#include "CsvFormat.h"
#include "FileIO.h"
#include "OdsReader.h"
#include "OdsWriter.h"
#include "WikitableFormat.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsWriter.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum class Format { Xlsx, Ods, Csv, Wikitable, Xls, Unknown };

Format formatOfExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("ods"))
        return Format::Ods;
    if (suffix == QLatin1String("xls"))
        return Format::Xls;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("wikitable_pipes"))
        return Format::Wikitable;
    return Format::Unknown;
}

AppError unknownFormat(const QString &path)
{
    return AppError(QCoreApplication::translate("SheetFile",
                                                "\"%1\" is not a spreadsheet file of a known "
                                                "kind (.xlsx, .ods, .csv, .wikitable_pipes, .xls).")
                        .arg(QFileInfo(path).fileName()));
}

// The format the bytes show, for the containers that tell; the extension decides the rest.
Format formatOfContent(const QByteArray &bytes, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (ZipReader::looksLikeZip(bytes)) {
        const ZipReader zip(bytes, name);
        if (zip.contains(QStringLiteral("[Content_Types].xml")))
            return Format::Xlsx;
        if (zip.contains(QStringLiteral("content.xml")))
            return Format::Ods;
        throw unknownFormat(path);
    }
    if (XlsReader::looksLikeCompoundFile(bytes))
        return Format::Xls;
    const Format byExtension = formatOfExtension(path);
    if (byExtension == Format::Xlsx || byExtension == Format::Ods)
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "\"%1\" is damaged or no spreadsheet: it is "
                                                   "not a zip container.")
                           .arg(name));
    return byExtension;
}

} // namespace

QString SheetFile::LoadReport::message() const
{
    QStringList sentences;
    if (unsupportedFormulas > 0)
        sentences
            << (unsupportedFormulas == 1
                    ? QCoreApplication::translate("SheetFile", "1 formula uses")
                    : QCoreApplication::translate("SheetFile", "%L1 formulas use")
                          .arg(unsupportedFormulas))
                + QCoreApplication::translate(
                    "SheetFile",
                    " what this program cannot calculate (names, other workbooks, functions or "
                    "syntax it lacks): kept as written, showing the results the file saved.");
    if (formulasKeptAsValues > 0)
        sentences << (formulasKeptAsValues == 1
                          ? QCoreApplication::translate("SheetFile", "1 formula")
                          : QCoreApplication::translate("SheetFile", "%L1 formulas")
                                .arg(formulasKeptAsValues))
                + QCoreApplication::translate("SheetFile",
                                              " could not be read: those cells keep only the "
                                              "values the file saved.");
    return sentences.join(u' ');
}

SheetFile::LoadReport SheetFile::load(Workbook &workbook, const QString &path)
{
    LoadReport report;
    const QByteArray bytes = FileIO::readAll(path);
    const QString name = QFileInfo(path).fileName();
    Workbook loaded;
    loaded.setAutoCalculate(false);
    switch (formatOfContent(bytes, path)) {
    case Format::Xlsx:
        XlsxReader::read(loaded, bytes, name);
        break;
    case Format::Ods:
        OdsReader::read(loaded, bytes, name);
        break;
    case Format::Xls:
        report.formulasKeptAsValues = XlsReader::read(loaded, bytes, name);
        break;
    case Format::Csv:
        CsvFormat::read(loaded, bytes);
        break;
    case Format::Wikitable:
        WikitableFormat::read(loaded, bytes);
        break;
    case Format::Unknown:
        throw unknownFormat(path);
    }
    workbook.takeContents(loaded);
    report.unsupportedFormulas = workbook.unsupportedFormulaCount();
    return report;
}

void SheetFile::save(Workbook &workbook, const QString &path)
{
    workbook.recalculate();
    QByteArray bytes;
    switch (formatOfExtension(path)) {
    case Format::Xlsx:
        bytes = XlsxWriter::write(workbook);
        break;
    case Format::Ods:
        bytes = OdsWriter::write(workbook);
        break;
    case Format::Xls:
        bytes = XlsWriter::write(workbook);
        break;
    case Format::Csv:
        bytes = CsvFormat::write(workbook);
        break;
    case Format::Wikitable:
        bytes = WikitableFormat::write(workbook);
        break;
    case Format::Unknown:
        throw unknownFormat(path);
    }
    FileIO::writeAtomically(path, bytes);
}
