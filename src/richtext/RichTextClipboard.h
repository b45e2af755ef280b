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
// Clipboard data for fragment, a part of source: RTF from our writer (with the pictures of
// source), HTML and plain text.
QMimeData *mimeDataFor(const QTextDocumentFragment &fragment, const QTextDocument &source);
// Whether source offers something the editor can paste.
bool canPaste(const QMimeData &source);
// The formatted content of source (RTF read by our reader, else HTML), or nothing when it
// offers plain text only. With target, its pictures are added to target's resources under names
// of their own, so that the content can be put into target's text and saved with it.
std::optional<QTextDocumentFragment> formattedContent(const QMimeData &source,
                                                      QTextDocument *target = nullptr);
// The plain text of source, with the paragraph breaks of its formatted content when it offers
// no plain text.
QString plainText(const QMimeData &source);

} // namespace RichTextClipboard
