/*
 * Builds the list parts of the RTF that the writer produces. overrideNumber gives each QTextList
 * an \ls number on first use, and it must run for every list before headerTables, because the
 * tables hold only the entries registered so far. paragraphWords expects its list to have been
 * numbered this way already, since it looks up that number and its entry. The \listid,
 * \listtemplateid and \ls of an entry are all the same number, its index plus one.
 */
#include "RtfListTable.h"

#include <QTextBlock>
#include <QTextList>

#include <algorithm>

namespace rtf {

namespace {

// Links a QTextListFormat style to its \levelnfc code for the list table and to its \pn word for
// the older numbering form.
struct NumberStyle
{
    int style;
    int levelFormat; // \levelnfc
    const char *pnWord;
};

// Bullets are level format 23; a style not listed here is written as decimal numbers.
constexpr NumberStyle kNumberStyles[] = {
    {QTextListFormat::ListDecimal, 0, "\\pndec"},
    {QTextListFormat::ListUpperRoman, 1, "\\pnucrm"},
    {QTextListFormat::ListLowerRoman, 2, "\\pnlcrm"},
    {QTextListFormat::ListUpperAlpha, 3, "\\pnucltr"},
    {QTextListFormat::ListLowerAlpha, 4, "\\pnlcltr"},
};

// A style with no entry gives the first entry, so it is written as decimal.
const NumberStyle &numberStyle(int style)
{
    for (const NumberStyle &s : kNumberStyles) {
        if (s.style == style)
            return s;
    }
    return kNumberStyles[0];
}

// Text for RTF: printable ASCII as it is, everything else as \uN ?, as the writer does.
std::string escaped(QStringView text)
{
    std::string out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != ';') {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + std::to_string(u > 32767 ? static_cast<int>(u) - 65536 : u) + " ?";
        }
    }
    return out;
}

std::string hexCount(qsizetype count)
{
    static const char kHex[] = "0123456789abcdef";
    // A count goes into a single byte, so it is capped at 255. For example, 3 becomes \'03.
    const auto n = static_cast<unsigned>(std::min<qsizetype>(count, 255));
    return std::string("\\'") + kHex[n >> 4] + kHex[n & 15];
}

// The level text of a list: its length, then the prefix, the number's place and the suffix.
std::string levelText(int style, const QString &prefix, const QString &suffix)
{
    // A bullet's level text is a single character, so its length byte is 01 and it has no number
    // places. The circle and square styles each get their own character, and every other bullet
    // style gets the disc.
    if (RtfListTable::isBullet(style)) {
        const char *bullet = style == QTextListFormat::ListCircle ? "\\u9702 ?"
            : style == QTextListFormat::ListSquare                ? "\\u9642 ?"
                                                                  : "\\u8226 ?";
        return std::string("{\\leveltext\\'01") + bullet + ";}{\\levelnumbers;}";
    }
    // The first byte is the length, and \'00 marks where the level-0 number goes. \levelnumbers
    // gives the position of that mark, counted from 1 after the length byte. For example, prefix
    // "(" and suffix ")" give \'03(\'00) and \levelnumbers\'02.
    return "{\\leveltext" + hexCount(prefix.size() + 1 + suffix.size()) + escaped(prefix) + "\\'00"
        + escaped(suffix) + ";}{\\levelnumbers" + hexCount(prefix.size() + 1) + ";}";
}

} // namespace

bool RtfListTable::isBullet(int style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

int RtfListTable::overrideNumber(const QTextList *list)
{
    const auto it = m_numbers.constFind(list);
    if (it != m_numbers.constEnd())
        return *it;
    const QTextListFormat format = list->format();
    // A list format without a suffix of its own numbers "1." as Qt does.
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                             : QStringLiteral(".");
    // Appending first and then taking the size gives 1-based numbers: the first list met gets 1
    // and its entry sits at index 0.
    m_entries.push_back({format.style(), format.numberPrefix(), suffix});
    const int number = static_cast<int>(m_entries.size());
    m_numbers.insert(list, number);
    return number;
}

std::string RtfListTable::headerTables() const
{
    // With no lists, nothing is written, so documents without lists carry neither table.
    if (m_entries.empty())
        return {};
    std::string lists = "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        const std::string id = std::to_string(i + 1);
        // Bullets use level format 23. Numbered styles use their code from kNumberStyles.
        const std::string nfc
            = std::to_string(isBullet(entry.style) ? 23 : numberStyle(entry.style).levelFormat);
        // Each list has one level (\listsimple1), which starts at 1 and has no indent of its own.
        lists += "\r\n{\\list\\listtemplateid" + id + "\\listsimple1{\\listlevel\\levelnfc" + nfc
            + "\\levelnfcn" + nfc + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
            + levelText(entry.style, entry.prefix, entry.suffix)
            + "\\fi0\\li0}{\\listname ;}\\listid" + id + "}";
        // Each override points at the list with the same id and changes nothing in it
        // (\listoverridecount0).
        overrides += "\r\n{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return lists + "}\r\n" + overrides + "}\r\n";
}

std::string RtfListTable::paragraphWords(const QTextList &list, const QTextBlock &block,
                                         int symbolFont) const
{
    // value gives 0 for a list that overrideNumber never saw, so such a list must be numbered
    // before this is called.
    const int number = m_numbers.value(&list);
    std::string words = "\\ls" + std::to_string(number) + "\\ilvl0";
    const int style = list.format().style();
    // Bullets give \pnf the symbol font and a bullet byte in that font as the text before the
    // number.
    if (isBullet(style))
        return words + "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(symbolFont)
            + "\\pnindent0{\\pntxtb\\'B7}}";
    const Entry &entry = m_entries[static_cast<size_t>(number - 1)];
    // itemNumber is counted from 0, so \pnstart gets the item's own number counted from 1.
    words += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart"
        + std::to_string(list.itemNumber(block) + 1) + numberStyle(style).pnWord;
    if (!entry.prefix.isEmpty())
        words += "{\\pntxtb " + escaped(entry.prefix) + "}";
    if (!entry.suffix.isEmpty())
        words += "{\\pntxta " + escaped(entry.suffix) + "}";
    return words + "}";
}

std::string RtfListTable::listText(const QTextList &list, const QTextBlock &block, int symbolFont)
{
    // The text that readers without list support show, followed by a tab. Bullets use symbolFont,
    // and numbers use font 0 with the item text as Qt formats it.
    if (isBullet(list.format().style()))
        return "{\\listtext\\f" + std::to_string(symbolFont) + "\\'B7\\tab}";
    return "{\\listtext\\f0 " + escaped(list.itemText(block)) + "\\tab}";
}

} // namespace rtf
