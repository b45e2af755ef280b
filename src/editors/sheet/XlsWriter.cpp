#include "XlsWriter.h"

#include "AppError.h"
#include "BiffBytes.h"
#include "BiffFormula.h"
#include "BiffFormulaEncoder.h"
#include "BiffLinkTable.h"
#include "CellAddress.h"
#include "CellError.h"
#include "ExcelColors.h"
#include "ExcelSheetNames.h"
#include "Workbook.h"
#include "WorkbookCells.h"

#include <QCoreApplication>
#include <QHash>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {

// The BIFF code of an error value.
int biffError(const QVariant &value)
{
    return BiffFormula::errorCode(value.value<CellError>().code);
}

constexpr int MaxRecordData = 8224;
// The size of a sheet in the classic format.
constexpr int XlsRows = 65536;
constexpr int XlsColumns = 256;

bool fitsXls(int row, int col)
{
    return row < XlsRows && col < XlsColumns;
}

// Refuses a workbook with a cell or merge outside the classic format's sheet, naming the first
// such cell, so nothing is dropped without the user knowing.
void checkFitsXls(const Workbook &workbook)
{
    for (const Worksheet *sheet : workbook.worksheets()) {
        qint64 beyond = 0;
        QString first;
        for (const auto &[key, cell] : sheet->cells()) {
            const int row = Worksheet::rowOf(key), col = Worksheet::columnOf(key);
            if (!fitsXls(row, col) && beyond++ == 0)
                first = CellAddress::cellName(row, col);
        }
        for (const QRect &merge : sheet->merges())
            if (!fitsXls(merge.bottom(), merge.right()) && beyond++ == 0)
                first = CellAddress::cellName(merge.bottom(), merge.right());
        if (beyond == 0)
            continue;
        const QString cells = beyond == 1
            ? QCoreApplication::translate("SheetFile", "Cell %1 lies").arg(first)
            : QCoreApplication::translate("SheetFile", "Cell %1 and %L2 more lie")
                  .arg(first)
                  .arg(beyond - 1);
        throw AppError(QCoreApplication::translate(
                           "SheetFile",
                           "The sheet \"%1\" does not fit the Excel 97-2003 format (.xls), which "
                           "holds %L2 rows and %L3 columns. %4 beyond that. Save it as .xlsx or "
                           ".ods, or move those cells within the limits.")
                           .arg(sheet->name)
                           .arg(XlsRows)
                           .arg(XlsColumns)
                           .arg(cells));
    }
}
constexpr int FirstCellXf = 16; // 15 style formats and the default cell format come first
constexpr int PaletteSize = 56;

// The first id of a file's own number formats; lower ones are built in.
constexpr int FirstNumberFormat = 164;

struct FontKey
{
    QString name;
    double size;
    bool bold, italic, underline, strikeOut;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size, key.bold, key.italic, key.underline, key.strikeOut);
}

class XlsExport
{
public:
    explicit XlsExport(const Workbook &workbook)
        : m_workbook(workbook), m_links(int(workbook.worksheets().size()))
    {
    }
    QByteArray run();

private:
    void record(int type, const QByteArray &data);
    void collect();
    int fontIndex(const CellFormat &format);
    int colorCode(int paletteIndex) const;
    QByteArray xf(const CellFormat &format, int font, bool style) const;
    int numberFormatId(const QString &code) const;
    void writeGlobals();
    void writeSst();
    void writeSheet(int index);
    void encodeFormulas(int sheet);
    bool writeFormula(const BiffBytes &cell, const QVariant &result,
                      const BiffFormulaEncoder::Encoded &formula);
    void writeString(const QString &text);

    const Workbook &m_workbook;
    QByteArray m_stream;
    QList<QColor> m_palette;
    QList<FontKey> m_fonts;
    QHash<FontKey, int> m_fontIndex;
    QHash<CellFormat, int> m_xfIndex;
    QList<CellFormat> m_xfFormats;
    QStringList m_numberFormats; // the ids from FirstNumberFormat on
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
    QList<qsizetype> m_sheetOffsetFields;
    BiffLinkTable m_links;
    // The formulas that have tokens, by sheet and cell key; the others keep their results only.
    QList<QHash<quint64, BiffFormulaEncoder::Encoded>> m_formulas;
};

void XlsExport::record(int type, const QByteArray &data)
{
    BiffBytes header;
    header.u16(type).u16(int(data.size()));
    m_stream += header.data() + data;
}

int XlsExport::fontIndex(const CellFormat &format)
{
    const FontKey key {format.fontName.isEmpty() ? QStringLiteral("Arial") : format.fontName,
                       format.fontSize > 0 ? format.fontSize : 10,
                       format.bold,
                       format.italic,
                       format.underline,
                       format.strikeOut};
    if (const auto it = m_fontIndex.constFind(key); it != m_fontIndex.cend())
        return *it;
    m_fonts.append(key);
    // The file's font numbers skip 4.
    const int index = int(m_fonts.size()) + 4;
    m_fontIndex.insert(key, index);
    return index;
}

int XlsExport::colorCode(int paletteIndex) const
{
    if (paletteIndex < 0 || paletteIndex >= m_workbook.palette().size())
        return 0x40;
    if (paletteIndex < PaletteSize)
        return 8 + paletteIndex;
    const QColor wanted = m_workbook.palette().at(paletteIndex).color;
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < PaletteSize; ++i) {
        const QColor c = m_palette.at(i);
        const int d = (c.red() - wanted.red()) * (c.red() - wanted.red())
            + (c.green() - wanted.green()) * (c.green() - wanted.green())
            + (c.blue() - wanted.blue()) * (c.blue() - wanted.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return 8 + best;
}

QByteArray XlsExport::xf(const CellFormat &format, int font, bool style) const
{
    static const int horizontal[] = {0, 1, 2, 3};
    // Top, centre, bottom; default and bottom are both bottom in the file.
    static const int vertical[] = {2, 0, 1, 2};
    int lineCodes[4] = {0, 0, 0, 0};
    int colors[4] = {0x40, 0x40, 0x40, 0x40};
    for (int side = 0; side < 4; ++side) {
        const CellBorder &border = format.borders[side];
        if (!border.present)
            continue;
        lineCodes[side] = border.style == LineStyle::Double ? 6
            : border.style == LineStyle::Medium             ? 2
                                                            : 1;
        colors[side] = colorCode(border.color);
    }
    const int north = int(BorderSide::North), west = int(BorderSide::West),
              east = int(BorderSide::East), south = int(BorderSide::South);
    const quint32 border1 = quint32(lineCodes[west]) | quint32(lineCodes[east]) << 4
        | quint32(lineCodes[north]) << 8 | quint32(lineCodes[south]) << 12
        | quint32(colors[west]) << 16 | quint32(colors[east]) << 23;
    const bool fill = format.background >= 0;
    const quint32 border2
        = quint32(colors[north]) | quint32(colors[south]) << 7 | quint32(fill ? 1 : 0) << 26;
    BiffBytes data;
    data.u16(font).u16(numberFormatId(format.numberFormat)).u16(style ? 0xFFF5 : 0x0001);
    data.u8(horizontal[std::clamp(format.hAlign, 0, 3)]
            | vertical[std::clamp(format.vAlign, 0, 3)] << 4);
    data.u8(0).u8(0).u8(style ? 0 : 0xF8);
    data.u32(border1).u32(border2);
    data.u16((fill ? colorCode(format.background) : 0x40) | 0x41 << 7);
    return data.data();
}

int XlsExport::numberFormatId(const QString &code) const
{
    const qsizetype index = code.isEmpty() ? -1 : m_numberFormats.indexOf(code);
    return index < 0 ? 0 : FirstNumberFormat + int(index);
}

// Encoding every formula before the globals are written gathers the sheets and functions they
// point to, which the globals declare.
void XlsExport::encodeFormulas(int index)
{
    const WorkbookCells cells(m_workbook);
    QHash<quint64, BiffFormulaEncoder::Encoded> &encoded = m_formulas.emplace_back();
    for (const auto &[key, cell] : m_workbook.worksheets().at(index)->cells())
        if (!cell.formula.isEmpty())
            if (auto tokens = BiffFormulaEncoder::encode(cell.formula, cells, index, m_links))
                encoded.insert(key, std::move(*tokens));
}

// FORMULA: the cell, its cached result, flags, the tokens and what follows them. A text
// result comes in a STRING record after it. False when the record would be too long.
bool XlsExport::writeFormula(const BiffBytes &cell, const QVariant &result,
                             const BiffFormulaEncoder::Encoded &formula)
{
    BiffBytes data = cell;
    const int type = result.typeId();
    const QString text = type == QMetaType::QString ? result.toString() : QString();
    if (type == QMetaType::Double)
        data.f64(result.toDouble());
    else if (type == QMetaType::Bool || type == qMetaTypeId<CellError>())
        data.u8(type == QMetaType::Bool ? 1 : 2)
            .u8(0)
            .u8(type == QMetaType::Bool ? int(result.toBool()) : biffError(result))
            .u8(0)
            .u16(0)
            .u16(0xFFFF);
    else // a text, or 3 for an empty one (and no result)
        data.u8(text.isEmpty() ? 3 : 0).u8(0).u32(0).u16(0xFFFF);
    // Volatile formulas start with their mark and are calculated on every change.
    const bool isVolatile = formula.tokens.startsWith("\x19\x01");
    data.u16(isVolatile ? 0x0001 : 0).u32(0).u16(int(formula.tokens.size()));
    data.bytes(formula.tokens).bytes(formula.extra);
    if (data.data().size() > MaxRecordData)
        return false;
    record(0x0006, data.data());
    if (!text.isEmpty())
        writeString(text);
    return true;
}

// STRING, going on in CONTINUE records (each starting with its flags byte) when it is long.
void XlsExport::writeString(const QString &text)
{
    BiffBytes first;
    first.u16(int(text.size())).u8(1);
    const qsizetype firstRoom = (MaxRecordData - 3) / 2;
    record(0x0207, first.characters(text.left(firstRoom)).data());
    for (qsizetype at = firstRoom; at < text.size(); at += (MaxRecordData - 1) / 2)
        record(0x003C, BiffBytes().u8(1).characters(text.mid(at, (MaxRecordData - 1) / 2)).data());
}

void XlsExport::collect()
{
    m_palette = ExcelColors::defaultIndexed().mid(8);
    const QList<PaletteEntry> &palette = m_workbook.palette();
    for (int i = 0; i < PaletteSize && i < palette.size(); ++i)
        m_palette[i] = palette.at(i).color;
    for (int i = 0; i < m_workbook.worksheets().size(); ++i)
        encodeFormulas(i);
    for (const Worksheet *sheet : m_workbook.worksheets()) {
        for (const auto &[key, cell] : sheet->cells()) {
            const CellFormat &format
                = sheet->format(Worksheet::rowOf(key), Worksheet::columnOf(key));
            if (format != CellFormat() && !m_xfIndex.contains(format)) {
                m_xfIndex.insert(format, FirstCellXf + int(m_xfFormats.size()));
                m_xfFormats.append(format);
                fontIndex(format);
                if (!format.numberFormat.isEmpty()
                    && !m_numberFormats.contains(format.numberFormat))
                    m_numberFormats.append(format.numberFormat);
            }
            if (cell.value.typeId() == QMetaType::QString
                && !m_stringIndex.contains(cell.value.toString())) {
                m_stringIndex.insert(cell.value.toString(), int(m_strings.size()));
                m_strings.append(cell.value.toString());
            }
        }
    }
}

void XlsExport::writeGlobals()
{
    record(0x0809,
           BiffBytes().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).data());
    record(0x0042, BiffBytes().u16(1200).data()); // CODEPAGE: UTF-16
    record(0x003D,
           BiffBytes()
               .u16(0)
               .u16(0)
               .u16(0x4000)
               .u16(0x2000)
               .u16(0x38)
               .u16(0)
               .u16(0)
               .u16(1)
               .u16(0x258)
               .data()); // WINDOW1
    const auto font = [this](const FontKey &key) {
        BiffBytes data;
        data.u16(qRound(key.size * 20)).u16((key.italic ? 0x02 : 0) | (key.strikeOut ? 0x08 : 0));
        data.u16(0x7FFF)
            .u16(key.bold ? 700 : 400)
            .u16(0)
            .u8(key.underline ? 1 : 0)
            .u8(0)
            .u8(0)
            .u8(0);
        data.shortString(key.name);
        record(0x0031, data.data());
    };
    const FontKey standard {QStringLiteral("Arial"), 10, false, false, false, false};
    for (int i = 0; i < 4; ++i)
        font(standard);
    for (const FontKey &key : std::as_const(m_fonts))
        font(key);
    for (qsizetype i = 0; i < m_numberFormats.size(); ++i)
        record(0x041E,
               BiffBytes().u16(FirstNumberFormat + int(i)).string(m_numberFormats.at(i)).data());
    for (int i = 0; i < 15; ++i)
        record(0x00E0, xf(CellFormat(), 0, true));
    record(0x00E0, xf(CellFormat(), 0, false));
    for (const CellFormat &format : std::as_const(m_xfFormats))
        record(0x00E0, xf(format, fontIndex(format), false));
    record(0x0293, BiffBytes().u16(0x8000).u8(0).u8(0xFF).data()); // STYLE: Normal
    BiffBytes palette;
    palette.u16(PaletteSize);
    for (const QColor &color : std::as_const(m_palette))
        palette.u8(color.red()).u8(color.green()).u8(color.blue()).u8(0);
    record(0x0092, palette.data());
    // The formulas' tokens name sheets by number, so a mended name needs nothing more.
    for (const QString &name : ExcelSheetNames::of(m_workbook)) {
        m_sheetOffsetFields.append(m_stream.size() + 4);
        record(0x0085, BiffBytes().u32(0).u8(0).u8(0).shortString(name).data());
    }
    for (const auto &[type, data] : m_links.records())
        record(type, data);
    writeSst();
    record(0x000A, QByteArray());
}

// The shared strings; a string that does not fit goes on in a CONTINUE record that starts with
// its flags byte again.
void XlsExport::writeSst()
{
    QList<QByteArray> records;
    BiffBytes header;
    header.u32(quint32(m_strings.size())).u32(quint32(m_strings.size()));
    QByteArray current = header.data();
    for (const QString &text : std::as_const(m_strings)) {
        if (current.size() + 5 > MaxRecordData) {
            records.append(current);
            current.clear();
        }
        current += BiffBytes().u16(int(text.size())).u8(1).data();
        qsizetype done = 0;
        while (done < text.size()) {
            const qsizetype room = (MaxRecordData - current.size()) / 2;
            if (room == 0) {
                records.append(current);
                current = QByteArray(1, '\x01');
                continue;
            }
            const qsizetype n = std::min(room, text.size() - done);
            BiffBytes chars;
            for (qsizetype i = 0; i < n; ++i)
                chars.u16(text[done + i].unicode());
            current += chars.data();
            done += n;
        }
    }
    records.append(current);
    record(0x00FC, records.first());
    for (qsizetype i = 1; i < records.size(); ++i)
        record(0x003C, records.at(i));
}

void XlsExport::writeSheet(int index)
{
    const Worksheet &sheet = *m_workbook.worksheets().at(index);
    const QHash<quint64, BiffFormulaEncoder::Encoded> &formulas = m_formulas.at(index);
    record(0x0809,
           BiffBytes().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).data());
    const QRect used = sheet.usedRange();
    record(0x0200,
           BiffBytes()
               .u32(used.isNull() ? 0 : used.top())
               .u32(used.isNull() ? 0 : used.bottom() + 1)
               .u16(used.isNull() ? 0 : used.left())
               .u16(used.isNull() ? 0 : used.right() + 1)
               .u16(0)
               .data());
    // Sizes of empty rows and columns beyond the format's sheet have nothing to keep.
    for (auto it = sheet.columnWidths().cbegin();
         it != sheet.columnWidths().cend() && it.key() < XlsColumns; ++it) {
        const int width = std::clamp(int(std::ceil(it.value() * 256.0 / 7)) - 18, 0, 0xFFFF);
        record(0x007D,
               BiffBytes().u16(it.key()).u16(it.key()).u16(width).u16(15).u16(0).u16(0).data());
    }
    for (auto it = sheet.rowHeights().cbegin();
         it != sheet.rowHeights().cend() && it.key() < XlsRows; ++it)
        record(0x0208,
               BiffBytes()
                   .u16(it.key())
                   .u16(0)
                   .u16(0)
                   .u16(std::min(qRound(it.value() * 72.0 / 96 * 20), 0x7FFF))
                   .u16(0)
                   .u16(0)
                   .u32(0x0140 | 15u << 16)
                   .data());
    for (const auto &[key, cell] : sheet.cells()) {
        const int row = Worksheet::rowOf(key);
        const int col = Worksheet::columnOf(key);
        const int xfIndex = m_xfIndex.value(sheet.format(row, col), 15);
        BiffBytes data;
        data.u16(row).u16(col).u16(xfIndex);
        if (const auto formula = formulas.constFind(key);
            formula != formulas.cend() && writeFormula(data, cell.value, *formula))
            continue;
        if (cell.value.typeId() == QMetaType::Double)
            record(0x0203, data.f64(cell.value.toDouble()).data());
        else if (cell.value.typeId() == QMetaType::Bool)
            record(0x0205, data.u8(cell.value.toBool()).u8(0).data());
        else if (cell.value.typeId() == qMetaTypeId<CellError>())
            record(0x0205, data.u8(biffError(cell.value)).u8(1).data());
        else if (cell.value.isValid())
            record(0x00FD, data.u32(quint32(m_stringIndex.value(cell.value.toString()))).data());
        else
            record(0x0201, data.data());
    }
    record(0x023E, BiffBytes().u16(0x06B6).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0).data());
    // MERGEDCELLS: at most 1026 ranges fit in one record.
    const QList<QRect> &merges = sheet.merges();
    for (qsizetype first = 0; first < merges.size(); first += 1026) {
        const qsizetype count = std::min<qsizetype>(1026, merges.size() - first);
        BiffBytes data;
        data.u16(int(count));
        for (const QRect &merge : merges.mid(first, count))
            data.u16(merge.top()).u16(merge.bottom()).u16(merge.left()).u16(merge.right());
        record(0x00E5, data.data());
    }
    record(0x000A, QByteArray());
}

QByteArray XlsExport::run()
{
    collect();
    writeGlobals();
    for (qsizetype i = 0; i < m_workbook.worksheets().size(); ++i) {
        qToLittleEndian<quint32>(quint32(m_stream.size()),
                                 m_stream.data() + m_sheetOffsetFields.at(i));
        writeSheet(int(i));
    }
    // Excel wants the workbook stream in big blocks, which start at 4096 bytes.
    if (m_stream.size() < 4096)
        m_stream.append(4096 - m_stream.size(), '\0');
    return XlsWriter::compoundFile(m_stream);
}

} // namespace

namespace XlsWriter {

QByteArray write(const Workbook &workbook)
{
    checkFitsXls(workbook);
    return XlsExport(workbook).run();
}

QByteArray compoundFile(const QByteArray &stream)
{
    gsf_init();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    const bool written = child
        && gsf_output_write(child, size_t(stream.size()),
                            reinterpret_cast<const guint8 *>(stream.constData()))
        && gsf_output_close(child);
    if (child)
        g_object_unref(child);
    const bool closed = gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    QByteArray bytes;
    if (written && closed)
        bytes = QByteArray(
            reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
            qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    if (bytes.isEmpty())
        throw AppError(
            QCoreApplication::translate("SheetFile", "Could not build the Excel compound file."));
    return bytes;
}

} // namespace XlsWriter
