#pragma once

#include <QByteArray>

class Workbook;

// Writes OpenDocument spreadsheets (.ods): our own content.xml and styles.xml in a zip.
namespace OdsWriter {

QByteArray write(const Workbook &workbook);

} // namespace OdsWriter
