#pragma once

#include <QString>

// Qt's HTML reader takes time that grows steeply with nesting: a table inside a table about
// fivefold per level, and 12,000 nested lists (120 KB) take 20 s. HTML from the clipboard or a
// file is handed to it only when it nests within bounds; deeper HTML is taken as its text.
namespace HtmlNesting {

constexpr int kMaxBlockDepth = 64; // lists, quotes, divisions and the like

// Whether Qt's reader can take html in reasonable time: tables nested at most
// TableNesting::kMaxDepth deep with their text within the layout budget, other containers at
// most kMaxBlockDepth deep. Tags in comments count too, which errs on the safe side.
bool isLayable(const QString &html);

// The text of html without Qt's reader: tags dropped, a line break after each block and for
// <br>, the common entities decoded. In time linear in the input.
QString plainText(const QString &html);

} // namespace HtmlNesting
