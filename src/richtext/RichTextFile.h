#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// How a file becomes the content of a rich text document: RTF when the file is named *.rtf and
// begins with "{\rtf", otherwise lines of plain text.
namespace RichTextFile {

bool isRtfFile(const QString &path, const QByteArray &bytes);
// Replaces the document's content with the file's; throws AppError when it cannot be read,
// leaving the document as it was.
void load(const QString &path, QTextDocument &document);
// Replaces the document's content with the bytes of the file named path.
void loadFileBytes(const QString &path, const QByteArray &bytes, QTextDocument &document);
// Replaces the document's content with RTF bytes (or plain text when they are not RTF).
void loadBytes(const QByteArray &bytes, QTextDocument &document);
// The text as the editor shows it: paragraphs and line breaks as LF, pictures left out.
QString plainText(const QTextDocument &document);

} // namespace RichTextFile
