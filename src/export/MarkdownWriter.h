#pragma once

#include <QString>

#include <functional>

class QTextDocument;

// A rich text document as Markdown (CommonMark with GitHub's tables and strikethrough) that reads
// back as the same words: text escaped, bold, italic and strikethrough as Markdown marks where
// they can be read back as such and as HTML where not, underline, colours, superscript and
// subscript as inline HTML (Markdown has nothing for them), lists nested as in the text with
// their numbers, tables with the first row as their header, links with their addresses.
namespace MarkdownWriter {

// pictureFile gives the file name a picture of the text is written to, by its resource name.
QString write(const QTextDocument &document,
              const std::function<QString(const QString &)> &pictureFile);
// A link's address as a Markdown destination: in angle brackets, so that spaces need no escape.
QString destination(const QString &address);

} // namespace MarkdownWriter
