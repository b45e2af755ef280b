#include "BiffLinkTable.h"

#include "BiffBytes.h"

namespace {

enum Book { Internal = 0, AddIns = 1 };
// The sheet numbers of an EXTERNSHEET entry that points to add-ins rather than to sheets.
constexpr int NoSheet = 0xFFFE;
constexpr int MaxEntriesInRecord = (8224 - 2) / 6;

} // namespace

int BiffLinkTable::entry(int book, int first, int last)
{
    const std::pair<int, std::pair<int, int>> wanted {book, {first, last}};
    qsizetype index = m_entries.indexOf(wanted);
    if (index < 0) {
        index = m_entries.size();
        m_entries.append(wanted);
    }
    return int(index);
}

int BiffLinkTable::sheetEntry(int sheet)
{
    return entry(Internal, sheet, sheet);
}

int BiffLinkTable::addInEntry()
{
    return entry(AddIns, NoSheet, NoSheet);
}

int BiffLinkTable::addInName(const QString &name)
{
    if (!m_addIns.contains(name))
        m_addIns.append(name);
    return int(m_addIns.indexOf(name)) + 1;
}

int BiffLinkTable::name(const QString &name, bool function)
{
    const std::pair<QString, bool> wanted {name, function};
    if (!m_names.contains(wanted))
        m_names.append(wanted);
    return int(m_names.indexOf(wanted)) + 1;
}

int BiffLinkTable::newerFunctionName(const QString &text)
{
    return name(QStringLiteral("_xlfn.") + text, true);
}

int BiffLinkTable::undefinedName(const QString &text)
{
    return name(text, false);
}

QList<std::pair<int, QByteArray>> BiffLinkTable::records() const
{
    QList<std::pair<int, QByteArray>> out;
    if (m_entries.isEmpty() && m_names.isEmpty())
        return out;
    // This workbook: its sheet count and the marker 01 04.
    out.append({0x01AE, BiffBytes().u16(m_sheetCount).u16(0x0401).data()});
    // The add-ins: one "sheet" and the marker 01 3A, then a name each, whose value is #REF!.
    if (!m_addIns.isEmpty()) {
        out.append({0x01AE, BiffBytes().u16(1).u16(0x3A01).data()});
        for (const QString &name : m_addIns)
            out.append(
                {0x0023,
                 BiffBytes().u16(0).u32(0).shortString(name).u16(2).u8(0x1C).u8(0x17).data()});
    }
    // EXTERNSHEET, with one entry at least where there are only names, as Excel expects; it is
    // one record and its CONTINUE records.
    auto used = m_entries;
    if (used.isEmpty())
        used.append({Internal, {0, 0}});
    BiffBytes entries;
    entries.u16(int(used.size()));
    for (const auto &[book, sheets] : used)
        entries.u16(book).u16(sheets.first).u16(sheets.second);
    const QByteArray data = entries.data();
    out.append({0x0017, data.left(2 + 6 * MaxEntriesInRecord)});
    for (qsizetype at = 2 + 6 * MaxEntriesInRecord; at < data.size(); at += 6 * MaxEntriesInRecord)
        out.append({0x003C, data.mid(at, 6 * MaxEntriesInRecord)});
    // Function names: flags hidden, function, macro; a definition of #NAME?. Other names: no
    // flags and no definition. No key; the name in UTF-16.
    for (const auto &[text, function] : m_names) {
        BiffBytes name;
        name.u16(function ? 0x000B : 0)
            .u8(0)
            .u8(int(text.size()))
            .u16(function ? 2 : 0)
            .u16(0)
            .u16(0)
            .u32(0)
            .u8(1)
            .characters(text);
        if (function)
            name.u8(0x1C).u8(0x1D);
        out.append({0x0018, name.data()});
    }
    return out;
}
