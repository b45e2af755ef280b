#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;
class QTextDocument;
class QTextDocumentFragment;

// What the editor puts on the clipboard and takes from it. Copy offers RTF (so that word
// processors keep the formatting), HTML and plain text; paste prefers RTF, then HTML, then text.
namespace RichTextClipboard {

// The MIME types programs offer RTF under, most common first.
QStringList rtfTypes();
// Clipboard data for fragment: RTF from our writer, HTML and plain text.
QMimeData *mimeDataFor(const QTextDocumentFragment &fragment);
// Whether source offers something the editor can paste.
bool canPaste(const QMimeData &source);
// The formatted content of source (RTF read by our reader, else HTML), or nothing when it
// offers plain text only.
std::optional<QTextDocumentFragment> formattedContent(const QMimeData &source);
// The plain text of source, with the paragraph breaks of its formatted content when it offers
// no plain text.
QString plainText(const QMimeData &source);

} // namespace RichTextClipboard
