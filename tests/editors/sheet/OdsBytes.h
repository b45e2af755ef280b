#pragma once

#include "ZipWriter.h"

#include <QByteArray>

// A small ods file around the given table:table elements, for tests that need a spreadsheet
// written as other programs write one.
inline QByteArray odsWithTables(const QByteArray &tables)
{
    ZipWriter zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    zip.add(QStringLiteral("content.xml"),
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
            "<office:spreadsheet>"
                + tables + "</office:spreadsheet></office:body></office:document-content>");
    return zip.finish();
}
