#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

// The small text functions under the word count and the macros: a case-insensitive replace-all
// over Windows-1252 bytes and the splitting of text into words.
//
// Words are runs of characters that are not separators. The separators are tab, line feed,
// carriage return, space, ! " ' ( ) , . : ; ? [ ] { } and the typographic quotes that are bytes
// 146 to 148 in Windows-1252 (U+2019, U+201C, U+201D). The hyphen, the slash, digits, U+2018
// and everything else belong to words.

// Every non-overlapping occurrence of pattern, left to right, replaced by replacement; the match
// ignores case as Windows-1252 upper-casing does. Replaced text is not scanned again, and an
// empty pattern changes nothing.
QByteArray ReplaceAllNoCase(const QByteArray &source, const QByteArray &pattern,
                            const QByteArray &replacement);

bool IsWordSeparator(QChar ch);

using CharacterSet = bool (*)(QChar);
// The text without the characters of the set at its start, or at its end.
QStringView TrimLeft(QStringView text, CharacterSet set);
QStringView TrimRight(QStringView text, CharacterSet set);
// The ordinary trim: characters 0 to 32 removed from both ends.
QStringView TrimControls(QStringView text);

// The text without separators at either end.
QStringView TrimSeparators(QStringView text);
// The first word of the text and what follows it, starting with the separator that ended it.
std::pair<QStringView, QStringView> SplitFirstWord(QStringView text);
// Appends the words of the text to the list, each with the ordinary trim applied: a word made
// only of control characters that are not separators becomes an empty entry, and still counts.
void SplitWords(QStringView text, QStringList &list);
