#pragma once

#include <QString>

// Mends what Qt's HTML writer gets wrong in the body of a note, so that browsers and strict
// parsers read the page as the editor shows the text.
namespace HtmlTidy {

// One style attribute per tag: Qt writes a list item's marker format as a second one, which a
// browser takes instead of the item's own (a list item ending in bold shows all bold). The
// paragraph's own style is kept.
QString mergeStyles(const QString &html);
// A list that follows a list item inside its list goes inside that item, as HTML nests lists;
// Qt writes it beside the item.
QString nestLists(const QString &html);
// Links that do not lead to a page, a mail or a file (javascript:, data: and the like) are
// dropped; their text stays.
QString dropUnsafeLinks(const QString &html);

} // namespace HtmlTidy
