// Feeds bytes to one of the spreadsheet readers, chosen when the target is built (MQ_SHEET_FORMAT:
// "xlsx", "ods", "xls" or "csv"). So that mutations reach the XML and the records rather than
// breaking the container, an input that is not a container already is packed here:
//   xlsx: NUL-separated parts, in this order: the worksheet, the shared strings, the styles and
//         the workbook part (missing ones get a plain default);
//   ods:  NUL-separated parts: content.xml, then styles.xml;
//   xls:  the BIFF8 records of the "Workbook" stream, put into a compound file;
//   csv:  the file itself.
// AppError is how the program refuses a file; anything else is a finding.

#include "AppError.h"
#include "CsvFormat.h"
#include "FuzzSupport.h"
#include "OdsReader.h"
#include "Workbook.h"
#include "XlsReader.h"
#include "XlsWriter.h"
#include "XlsxReader.h"
#include "ZipWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kFormat = MQ_SHEET_FORMAT;

QByteArray part(const QList<QByteArray> &parts, qsizetype index, const QByteArray &fallback)
{
    return index < parts.size() ? parts.at(index) : fallback;
}

QByteArray xlsx(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<Relationships>"
            "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"sharedStrings\" Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rId3\" Type=\"styles\" Target=\"styles.xml\"/>"
            "</Relationships>");
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), parts.at(0));
    zip.add(QStringLiteral("xl/sharedStrings.xml"), part(parts, 1, "<sst/>"));
    zip.add(QStringLiteral("xl/styles.xml"), part(parts, 2, "<styleSheet/>"));
    zip.add(QStringLiteral("xl/workbook.xml"),
            part(parts, 3,
                 "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"));
    return zip.finish();
}

QByteArray ods(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    ZipWriter zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    zip.add(QStringLiteral("content.xml"), parts.at(0));
    zip.add(QStringLiteral("styles.xml"), part(parts, 1, "<office:document-styles/>"));
    return zip.finish();
}

void read(Workbook &workbook, const QByteArray &bytes)
{
    const QString name = QStringLiteral("input.") + QLatin1String(kFormat.data());
    if (kFormat == "xlsx")
        XlsxReader::read(workbook, bytes.startsWith("PK") ? bytes : xlsx(bytes), name);
    else if (kFormat == "ods")
        OdsReader::read(workbook, bytes.startsWith("PK") ? bytes : ods(bytes), name);
    else if (kFormat == "xls")
        XlsReader::read(
            workbook,
            XlsReader::looksLikeCompoundFile(bytes) ? bytes : XlsWriter::compoundFile(bytes), name);
    else
        CsvFormat::read(workbook, bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char dictionary[] = "-dict=" MQ_SHEET_DICTIONARY;
    fuzz::QtArguments &qt = fuzz::start(argc, argv, dictionary);
    static QGuiApplication app(qt.argc, qt.argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    Workbook workbook;
    try {
        read(workbook, bytes);
        // What was read can be written out again.
        CsvFormat::write(workbook);
    } catch (const AppError &) {
    }
    return 0;
}
