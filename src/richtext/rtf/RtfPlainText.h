#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// The text of a document as the editor shows it: paragraphs and line breaks as LF, pictures left
// out.
QString plainText(const QTextDocument &document);
// The text of RTF bytes read by RtfReader, as plainText gives it.
QString plainTextOfRtf(const QByteArray &rtf);

} // namespace rtf
