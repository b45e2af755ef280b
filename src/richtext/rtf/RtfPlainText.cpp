/*
 * Gives a document's text with paragraphs and line breaks as LF and pictures left out, reading RTF
 * bytes into a document first when bytes are given.
 */
#include "RtfPlainText.h"

#include "RtfReader.h"

#include <QTextDocument>

namespace rtf {

QString plainText(const QTextDocument &document)
{
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString plainTextOfRtf(const QByteArray &rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    return plainText(document);
}

} // namespace rtf
