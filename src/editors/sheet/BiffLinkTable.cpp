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

int BiffLinkTable::newerFunctionName(const QString &name)
{
    if (!m_newer.contains(name))
        m_newer.append(name);
    return int(m_newer.indexOf(name)) + 1;
}

QList<std::pair<int, QByteArray>> BiffLinkTable::records() const
{
    QList<std::pair<int, QByteArray>> out;
    if (m_entries.isEmpty() && m_newer.isEmpty())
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
    // Hidden function names: flags hidden, function, macro; no key; the name "_xlfn.NAME" in
    // 8-bit characters; a definition of #NAME?.
    for (const QString &name : m_newer) {
        const QByteArray text = QStringLiteral("_xlfn.%1").arg(name).toLatin1();
        out.append({0x0018,
                    BiffBytes()
                        .u16(0x000B)
                        .u8(0)
                        .u8(int(text.size()))
                        .u16(2)
                        .u16(0)
                        .u16(0)
                        .u32(0)
                        .u8(0)
                        .bytes(text)
                        .u8(0x1C)
                        .u8(0x1D)
                        .data()});
    }
    return out;
}
