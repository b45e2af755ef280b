#pragma once

#include <QByteArray>

class QTextCharFormat;
class QTextDocument;
class QString;

namespace rtf {

// Writes a document as RTF in the style of RichEdit, the dialect every RTF reader knows:
// a font and colour table, \pard when paragraph properties change, \par with CR LF,
// Windows-1252 bytes as \'hh and other characters as \uN?. Lists and nested tables take the
// forms Word writes, so that office suites read them as our reader does. Runs of one format are
// written without a break, so a word typed in one format stands unbroken in the RTF source.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument &document);
};

// The font family a character format names, or an empty string when it names none.
QString formatFamily(const QTextCharFormat &format);

} // namespace rtf
