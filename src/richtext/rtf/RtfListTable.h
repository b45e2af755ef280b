#pragma once

#include <QHash>
#include <QString>

#include <string>
#include <vector>

class QTextBlock;
class QTextList;

namespace rtf {

// The lists of a document in the three forms RTF readers know, as Word writes them: every
// QTextList becomes a list of its own in \listtable with an override \lsN in \listoverridetable,
// which its paragraphs name with \lsN\ilvl0; each paragraph also carries {\listtext} with its
// number or bullet, for readers that know no lists, and the first paragraph of a run a {\*\pn}
// group, for readers that know only RichEdit's numbering.
class RtfListTable
{
public:
    // The \ls number of a list, given on first use: 1 for the first list met.
    int overrideNumber(const QTextList *list);
    // The list table and the list override table of the header; empty when no list was used.
    std::string headerTables() const;

    // What starts a paragraph of the list after its \pard: the list's number and level, and
    // the older \pn form that gives the same numbering.
    std::string paragraphWords(const QTextList &list, const QTextBlock &block,
                               int symbolFont) const;
    // The item's number or bullet as text, for readers that know neither form.
    static std::string listText(const QTextList &list, const QTextBlock &block, int symbolFont);

    static bool isBullet(int style);

private:
    struct Entry
    {
        int style;
        QString prefix; // number text before and after the number
        QString suffix;
    };
    QHash<const QTextList *, int> m_numbers;
    std::vector<Entry> m_entries; // by \ls number - 1
};

} // namespace rtf
