#pragma once

#include <QString>

// Text inside Markdown (CommonMark with GitHub's tables and strikethrough) that reads back as
// the same characters and never as markup.
namespace MarkdownText {

// Backslash escapes for the signs that start inline markup anywhere (\ ` * _ [ ] | ~ #),
// entities for < and &. At the start of a line also what would start a block: leading spaces,
// "> ", "- ", "+ ", "1. ", "=" under a line.
QString escape(const QString &text, bool lineStart);
// Undoes escape, and any backslash escape or character reference a Markdown writer may use.
QString unescape(const QString &text);

} // namespace MarkdownText
