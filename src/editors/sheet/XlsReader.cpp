#include "XlsReader.h"

#include "AppError.h"
#include "BiffFormula.h"
#include "CellError.h"
#include "ExcelColors.h"
#include "ExcelNumberFormats.h"
#include "GsfMessages.h"
#include "SheetIo.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <cstring>

namespace {

// A BIFF error code (0x07 #DIV/0! …) as a cell value.
QVariant errorValue(int code)
{
    const int known = CellError::codeOf(BiffFormula::errorText(code));
    return QVariant::fromValue(CellError {known ? CellError::Code(known) : CellError::Value});
}

// The name a formula writes for one of the built-in names of a NAME record.
QString builtInName(int code)
{
    static const char *const names[]
        = {"Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
           "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
           "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};
    return code >= 0 && code < int(std::size(names)) ? QLatin1String(names[code])
                                                     : QStringLiteral("_xlnm.%1").arg(code);
}

// The file name of another workbook from a SUPBOOK record's encoded path: a leading code
// (\x01 a volume or address, \x02 the same volume, \x05 a long address, \x06 the program's
// folder …) and \x03 between folders. The file name is what a formula shows.
QString externalFileName(const QString &encoded)
{
    QString path = encoded;
    for (QChar &c : path)
        if (c.unicode() == 0x03)
            c = u'/';
    path.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1F]")));
    return path.section(u'/', -1);
}

enum Record : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    ExternSheet = 0x0017,
    DefinedName = 0x0018,
    ExternName = 0x0023,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    Palette = 0x0092,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    MergedCells = 0x00E5,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Array = 0x0221,
    SharedFormula = 0x04BC,
    SupBook = 0x01AE,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

struct FontInfo
{
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

struct XfInfo
{
    int font = 0;
    int numberFormat = 0; // a built-in id or one of a FORMAT record
    int hAlign = 0, vAlign = 0;
    int borderStyles[4] = {0, 0, 0, 0}; // north, west, east, south
    int borderColors[4] = {0, 0, 0, 0};
    int pattern = 0;
    int foreground = 64;
};

// One record with the data of its CONTINUE records, and where each of them starts.
struct RecordData
{
    quint16 type = 0;
    QByteArray data;
    QList<qsizetype> pieces; // offsets where a CONTINUE record's data begins
};

class XlsImport
{
public:
    XlsImport(Workbook &workbook, const QString &fileName)
        : m_workbook(workbook), m_fileName(fileName)
    {
    }
    void run(const QByteArray &bytes);
    int formulasWithoutText() const { return m_formulasWithoutText; }

private:
    [[noreturn]] void fail(const char *reason) const;
    [[noreturn]] void damaged(qsizetype at) const;
    void checkLength(const RecordData &record, qsizetype at) const;
    QByteArray workbookStream(const QByteArray &bytes) const;
    bool next(RecordData &record);
    void readGlobals();
    void readSheet(Worksheet &sheet, qsizetype offset);
    void readSst(const RecordData &record);
    static QString continuedString(const RecordData &record, qsizetype &at, int count, bool wide);
    void readLink(const RecordData &record);
    void readFormula(Worksheet &sheet, const QByteArray &d);
    void readFormulaDefinition(Worksheet &sheet, const RecordData &record);
    void setCell(Worksheet &sheet, int row, int col, int xf, const QVariant &value,
                 const QString &formula = QString());
    CellFormat formatOf(int xf);
    int colorIndex(int icv);

    Workbook &m_workbook;
    QString m_fileName;
    QByteArray m_stream;
    qsizetype m_pos = 0;
    QList<FontInfo> m_fonts;
    QList<XfInfo> m_xfs;
    QList<QColor> m_palette = ExcelColors::defaultIndexed();
    QStringList m_strings;
    QList<std::pair<QString, qsizetype>> m_sheets;
    QHash<int, CellFormat> m_formats;
    QHash<int, QString> m_numberFormats; // the file's FORMAT records by id
    bool m_date1904 = false;
    BiffLinks m_links;
    // The last formula cell read; its text result, or the definition of the shared or array
    // formula it starts, may follow in the next records.
    struct
    {
        int row = -1, col = 0, xf = 0;
        QVariant result;
        QString formula;
        bool stringFollows = false;
    } m_pending;
    // The shared formulas of the sheet by the cell their ptgExp tokens name: tokens and extra.
    QHash<quint32, std::pair<QByteArray, QByteArray>> m_shared;
    int m_formulasWithoutText = 0; // formulas whose tokens gave no text: the cells keep values
};

quint16 u16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.constData() + at) : 0;
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

double rkValue(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

// count characters at data[at], 16-bit or 8-bit (the low bytes of UTF-16).
QString characters(const QByteArray &data, qsizetype at, int count, bool wide)
{
    if (wide) {
        const int n = int(std::clamp<qsizetype>((data.size() - at) / 2, 0, count));
        QString text(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            text[i] = QChar(u16(data, at + 2 * qsizetype(i)));
        return text;
    }
    const int n = int(std::clamp<qsizetype>(data.size() - at, 0, count));
    return QString::fromLatin1(data.constData() + at, n);
}

// A string of count characters after a flags byte at data[at]; at moves past it.
QString unicodeString(const QByteArray &data, qsizetype &at, int count)
{
    const bool wide = at < data.size() && (quint8(data[at]) & 0x01);
    ++at;
    const QString text = characters(data, at, count, wide);
    at += qsizetype(text.size()) * (wide ? 2 : 1);
    return text;
}

LineStyle lineStyle(int code)
{
    switch (code) {
    case 6:
        return LineStyle::Double;
    case 2:
    case 5:
    case 8:
    case 10:
    case 12:
    case 13:
        return LineStyle::Medium;
    default:
        return LineStyle::Thin;
    }
}

void XlsImport::fail(const char *reason) const
{
    throw AppError(QCoreApplication::translate("SheetFile", "\"%1\" cannot be opened: %2")
                       .arg(m_fileName, QCoreApplication::translate("SheetFile", reason)));
}

// A record whose length does not fit its kind or its stream: what follows cannot be trusted, and
// a workbook read up to this point would silently miss cells.
void XlsImport::damaged(qsizetype at) const
{
    throw AppError(QCoreApplication::translate("SheetFile",
                                               "\"%1\" is damaged: the record at byte %2 of its "
                                               "workbook stream has a wrong length or runs past "
                                               "its end.")
                       .arg(m_fileName)
                       .arg(at));
}

// The sizes BIFF8 gives the cell records the reader takes values from: exact for the fixed
// ones, a least size and a step for the lists.
void XlsImport::checkLength(const RecordData &record, qsizetype at) const
{
    const qsizetype n = record.data.size();
    bool fits = true;
    switch (record.type) {
    case Number:
        fits = n == 14;
        break;
    case Rk:
    case LabelSst:
        fits = n == 10;
        break;
    case BoolErr:
        // LibreOffice writes one byte more than the record holds.
        fits = n == 8 || n == 9;
        break;
    case 0x0201: // BLANK
        fits = n == 6;
        break;
    case MulRk:
        fits = n >= 12 && (n - 6) % 6 == 0;
        break;
    case MulBlank:
        fits = n >= 8 && n % 2 == 0;
        break;
    case Label:
        fits = n >= 9 && n >= 9 + qsizetype(u16(record.data, 6)) * ((record.data[8] & 1) + 1);
        break;
    case Formula:
        fits = n >= 22 && n >= 22 + qsizetype(u16(record.data, 20));
        break;
    case String:
        fits = n >= 3;
        break;
    default:
        break;
    }
    if (!fits)
        damaged(at);
}

QByteArray XlsImport::workbookStream(const QByteArray &bytes) const
{
    if (!XlsReader::looksLikeCompoundFile(bytes)) {
        // BIFF2 to BIFF4 files are a bare record stream starting with their BOF.
        const quint16 first = u16(bytes, 0);
        if (first == 0x0009 || first == 0x0209 || first == 0x0409)
            fail("it is an Excel 2.x to 4.0 file; only Excel 97-2003 (BIFF8) workbooks can be "
                 "read.");
        fail("it is not an Excel 97-2003 workbook.");
    }
    gsf_init();
    GsfMessages messages;
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()),
                                           bytes.size(), FALSE);
    GError *error = nullptr;
    GsfInfile *ole = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (error)
        g_error_free(error);
    // libgsf says why a container is damaged only in its log.
    const auto containerDamaged = [&] {
        if (ole)
            g_object_unref(ole);
        throw AppError(
            QCoreApplication::translate("SheetFile",
                                        "\"%1\" cannot be opened: its compound file "
                                        "container is damaged%2.")
                .arg(m_fileName,
                     messages.messages().isEmpty()
                         ? QString()
                         : QStringLiteral(" (%1)").arg(messages.messages().first().simplified())));
    };
    if (!ole || !messages.messages().isEmpty())
        containerDamaged();
    GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream) {
        GsfInput *book = gsf_infile_child_by_name(ole, "Book");
        const bool biff5 = book != nullptr;
        if (book)
            g_object_unref(book);
        if (!messages.messages().isEmpty())
            containerDamaged();
        g_object_unref(ole);
        fail(biff5 ? "it is an Excel 5.0/95 (BIFF5) workbook; only Excel 97-2003 (BIFF8) "
                     "workbooks can be read."
                   : "it holds no Excel workbook.");
    }
    QByteArray data;
    const gsf_off_t size = gsf_input_size(stream);
    if (size > 0 && size < 512 * 1024 * 1024) {
        data.resize(qsizetype(size));
        if (!gsf_input_read(stream, size_t(size), reinterpret_cast<guint8 *>(data.data())))
            data.clear();
    }
    g_object_unref(stream);
    g_object_unref(ole);
    if (data.isEmpty() || !messages.messages().isEmpty())
        fail("its workbook stream is damaged.");
    return data;
}

bool XlsImport::next(RecordData &record)
{
    if (m_pos + 4 > m_stream.size())
        return false;
    const qsizetype start = m_pos;
    // BIFF8 records hold at most 8224 bytes; longer data goes on in CONTINUE records.
    const auto take = [&] {
        const qsizetype length = u16(m_stream, m_pos + 2);
        if (length > 8224 || m_pos + 4 + length > m_stream.size())
            damaged(m_pos);
        const qsizetype at = m_pos + 4;
        m_pos = at + length;
        return QByteArrayView(m_stream).sliced(at, length);
    };
    record.type = u16(m_stream, m_pos);
    record.data = take().toByteArray();
    record.pieces.clear();
    while (m_pos + 4 <= m_stream.size() && u16(m_stream, m_pos) == Continue) {
        record.pieces.append(record.data.size());
        record.data += take();
    }
    checkLength(record, start);
    return true;
}

// count characters from data[at] that may go on in CONTINUE records, each of which starts with
// a flags byte of its own; at moves past them.
QString XlsImport::continuedString(const RecordData &record, qsizetype &at, int count, bool wide)
{
    const QByteArray &data = record.data;
    const auto boundaryAfter = [&](qsizetype position) {
        for (qsizetype piece : record.pieces)
            if (piece > position)
                return piece;
        return data.size();
    };
    QString text;
    int remaining = count;
    while (remaining > 0 && at < data.size()) {
        const qsizetype boundary = boundaryAfter(at);
        const int available = int(wide ? (boundary - at) / 2 : boundary - at);
        const int n = std::min(remaining, available);
        text += characters(data, at, n, wide);
        at += qsizetype(n) * (wide ? 2 : 1);
        remaining -= n;
        if (remaining > 0) {
            if (at != boundary || at >= data.size())
                break;
            wide = quint8(data[at]) & 0x01;
            ++at;
        }
    }
    return text;
}

void XlsImport::readSst(const RecordData &record)
{
    const QByteArray &data = record.data;
    const quint32 count = u32(data, 4);
    qsizetype at = 8;
    for (quint32 i = 0; i < count && at + 3 <= data.size(); ++i) {
        const int length = u16(data, at);
        const quint8 flags = quint8(data[at + 2]);
        at += 3;
        int runs = 0;
        quint32 phonetic = 0;
        if (flags & 0x08) {
            runs = u16(data, at);
            at += 2;
        }
        if (flags & 0x04) {
            phonetic = u32(data, at);
            at += 4;
        }
        const QString text = continuedString(record, at, length, flags & 0x01);
        at += 4 * qsizetype(runs) + phonetic;
        m_strings.append(text.left(Worksheet::MaxTextLength));
    }
}

// The records formulas point into: the workbooks and add-ins (SUPBOOK) with their functions
// (EXTERNNAME), the sheet entries (EXTERNSHEET) and the defined names (NAME).
void XlsImport::readLink(const RecordData &record)
{
    const QByteArray &d = record.data;
    switch (record.type) {
    case SupBook: {
        BiffLinks::Book book;
        const quint16 marker = u16(d, 2);
        book.kind = marker == 0x0401 ? BiffLinks::Book::Internal
            : marker == 0x3A01       ? BiffLinks::Book::AddIn
                                     : BiffLinks::Book::External;
        if (book.kind == BiffLinks::Book::External) {
            // The number of sheets, the file's encoded path, then the sheet names.
            qsizetype at = 4;
            book.file = externalFileName(unicodeString(d, at, u16(d, 2)));
            for (int i = 0; i < u16(d, 0) && at + 3 <= d.size(); ++i) {
                const int count = u16(d, at);
                at += 2;
                book.sheets.append(unicodeString(d, at, count));
            }
        }
        m_links.books.append(book);
        break;
    }
    case ExternName:
        if (!m_links.books.isEmpty()) {
            qsizetype at = 7;
            m_links.books.last().names.append(
                unicodeString(d, at, d.size() > 6 ? quint8(d[6]) : 0));
        }
        break;
    case ExternSheet:
        for (qsizetype at = 2, i = 0; i < u16(d, 0) && at + 6 <= d.size(); ++i, at += 6)
            m_links.entries.append({u16(d, at), qint16(u16(d, at + 2)), qint16(u16(d, at + 4))});
        break;
    case DefinedName: {
        const quint16 flags = u16(d, 0);
        const int length = d.size() > 3 ? quint8(d[3]) : 0;
        qsizetype at = 14;
        QString name = unicodeString(d, at, length);
        if (name.startsWith(QLatin1String("_xlfn."), Qt::CaseInsensitive))
            name.remove(0, 6);
        // A built-in name (print area …) is a code, not text.
        if ((flags & 0x0020) && !name.isEmpty())
            name = builtInName(name.at(0).unicode());
        m_links.names.append(name);
        break;
    }
    default:
        break;
    }
}

int XlsImport::colorIndex(int icv)
{
    return m_workbook.paletteIndexOf(ExcelColors::indexed(m_palette, icv));
}

CellFormat XlsImport::formatOf(int xf)
{
    if (const auto it = m_formats.constFind(xf); it != m_formats.cend())
        return *it;
    CellFormat format;
    if (xf >= 0 && xf < m_xfs.size()) {
        const XfInfo &info = m_xfs.at(xf);
        if (info.font >= 0 && info.font < m_fonts.size()) {
            // What the default font gives stays the default.
            const FontInfo &font = m_fonts.at(info.font);
            const FontInfo &base = m_fonts.first();
            format.fontName = font.name == base.name ? QString() : font.name;
            format.fontSize = font.size == base.size ? 0 : font.size;
            format.bold = font.bold;
            format.italic = font.italic;
            format.underline = font.underline;
            format.strikeOut = font.strikeOut;
        }
        format.numberFormat = ExcelNumberFormats::cellCode(m_numberFormats.value(
            info.numberFormat, ExcelNumberFormats::builtIn(info.numberFormat)));
        format.hAlign = info.hAlign == 6 ? 2 : info.hAlign <= 3 ? info.hAlign : 0;
        // Bottom is the format's default and what every cell says.
        format.vAlign = info.vAlign == 0 ? 1 : info.vAlign == 1 ? 2 : 0;
        for (int side = 0; side < 4; ++side)
            if (info.borderStyles[side] != 0)
                format.borders[side] = {true, lineStyle(info.borderStyles[side]),
                                        colorIndex(info.borderColors[side])};
        if (info.pattern != 0)
            format.background = colorIndex(info.foreground);
    }
    m_formats.insert(xf, format);
    return format;
}

void XlsImport::setCell(Worksheet &sheet, int row, int col, int xf, const QVariant &value,
                        const QString &formula)
{
    SheetIo::checkCell(row, col);
    const CellFormat format = formatOf(xf);
    const QVariant shown
        = m_date1904 ? ExcelNumberFormats::from1904(value, format.numberFormat) : value;
    if (!formula.isEmpty())
        sheet.setFormula(row, col, formula, shown);
    else if (shown.isValid())
        sheet.setValue(row, col, shown);
    if (format != CellFormat())
        sheet.setFormat(row, col, format);
}

void XlsImport::readGlobals()
{
    RecordData record;
    bool first = true;
    bool ended = false;
    while (!ended && next(record)) {
        ended = record.type == Eof;
        const QByteArray &d = record.data;
        if (first && (record.type != Bof || u16(d, 0) != 0x0600))
            fail("it is not an Excel 97-2003 (BIFF8) workbook.");
        first = false;
        switch (record.type) {
        case FilePass:
            fail("it is protected with a password.");
        case Font: {
            FontInfo font;
            font.size = u16(d, 0) / 20.0;
            font.italic = u16(d, 2) & 0x02;
            font.strikeOut = u16(d, 2) & 0x08;
            font.bold = u16(d, 6) >= 600;
            font.underline = d.size() > 10 && quint8(d[10]) != 0;
            qsizetype at = 15;
            font.name = unicodeString(d, at, d.size() > 14 ? quint8(d[14]) : 0);
            m_fonts.append(font);
            // Font index 4 does not exist in the file's numbering.
            if (m_fonts.size() == 4)
                m_fonts.append(font);
            break;
        }
        case Xf: {
            XfInfo xf;
            xf.font = u16(d, 0);
            xf.numberFormat = u16(d, 2);
            const quint8 alignment = d.size() > 6 ? quint8(d[6]) : 0;
            xf.hAlign = alignment & 0x07;
            xf.vAlign = (alignment >> 4) & 0x07;
            const quint32 border1 = u32(d, 10);
            const quint32 border2 = u32(d, 14);
            xf.borderStyles[int(BorderSide::West)] = border1 & 0x0F;
            xf.borderStyles[int(BorderSide::East)] = (border1 >> 4) & 0x0F;
            xf.borderStyles[int(BorderSide::North)] = (border1 >> 8) & 0x0F;
            xf.borderStyles[int(BorderSide::South)] = (border1 >> 12) & 0x0F;
            xf.borderColors[int(BorderSide::West)] = (border1 >> 16) & 0x7F;
            xf.borderColors[int(BorderSide::East)] = (border1 >> 23) & 0x7F;
            xf.borderColors[int(BorderSide::North)] = border2 & 0x7F;
            xf.borderColors[int(BorderSide::South)] = (border2 >> 7) & 0x7F;
            xf.pattern = (border2 >> 26) & 0x3F;
            xf.foreground = u16(d, 18) & 0x7F;
            m_xfs.append(xf);
            break;
        }
        case Format: {
            qsizetype at = 4;
            m_numberFormats.insert(u16(d, 0), unicodeString(d, at, u16(d, 2)));
            break;
        }
        case DateMode:
            m_date1904 = u16(d, 0) == 1;
            break;
        case Palette: {
            const int count = u16(d, 0);
            for (int i = 0; i < count && 8 + i < m_palette.size(); ++i) {
                const qsizetype at = 2 + 4 * qsizetype(i);
                if (at + 3 <= d.size())
                    m_palette[8 + i] = QColor(quint8(d[at]), quint8(d[at + 1]), quint8(d[at + 2]));
            }
            break;
        }
        case BoundSheet: {
            qsizetype at = 7;
            const QString name = unicodeString(d, at, d.size() > 6 ? quint8(d[6]) : 0);
            m_links.sheets.append(name);
            if (d.size() > 7 && quint8(d[5]) == 0)
                m_sheets.append({name, u32(d, 0)});
            break;
        }
        case SupBook:
        case ExternName:
        case ExternSheet:
        case DefinedName:
            readLink(record);
            break;
        case Sst:
            readSst(record);
            break;
        default:
            break;
        }
    }
    if (!ended)
        fail("it is damaged: its workbook stream ends before the end of the workbook's globals.");
    if (m_fonts.isEmpty())
        m_fonts.append(FontInfo());
}

// A formula cell: its result, then its tokens. Tokens that only point (ptgExp) to a shared
// formula give the text of that formula moved to this cell; a cell of an array formula other
// than its first keeps its value, as the engine holds no arrays.
void XlsImport::readFormula(Worksheet &sheet, const QByteArray &d)
{
    const int row = u16(d, 0);
    const int col = u16(d, 2);
    const QByteArray tokens = d.mid(22, u16(d, 20));
    BiffFormula::Context context {&m_links, row, col, d.mid(22 + tokens.size())};
    std::optional<QString> text;
    if (tokens.size() == 5 && tokens[0] == 0x01) {
        // A cell of a shared formula, or of an array formula (whose other cells keep their
        // values), or the first cell of either, whose definition follows.
        const quint32 anchor = quint32(u16(tokens, 1)) << 16 | u16(tokens, 3);
        if (const auto it = m_shared.constFind(anchor); it != m_shared.cend()) {
            context.extra = it->second;
            text = BiffFormula::decode(it->first, context);
            m_formulasWithoutText += !text;
        }
    } else {
        text = BiffFormula::decode(tokens, context);
        m_formulasWithoutText += !text;
    }
    m_pending = {row, col, u16(d, 4), QVariant(), text.value_or(QString()), false};
    if (u16(d, 12) != 0xFFFF)
        m_pending.result = qFromLittleEndian<double>(d.constData() + 6);
    else if (quint8(d[6]) == 0) // the text comes in the STRING record that follows
        m_pending.stringFollows = true;
    else if (quint8(d[6]) == 1)
        m_pending.result = quint8(d[8]) != 0;
    else if (quint8(d[6]) == 2)
        m_pending.result = errorValue(quint8(d[8]));
    else if (quint8(d[6]) == 3)
        m_pending.result = QString();
    setCell(sheet, row, col, m_pending.xf, m_pending.result, m_pending.formula);
}

// SHRFMLA or ARRAY after the first cell of its range: the formula of that cell.
void XlsImport::readFormulaDefinition(Worksheet &sheet, const RecordData &record)
{
    const QByteArray &d = record.data;
    const qsizetype start = record.type == SharedFormula ? 8 : 12;
    if (m_pending.row < 0 || d.size() < start + 2)
        return;
    const QByteArray tokens = d.mid(start + 2, u16(d, start));
    const QByteArray extra = d.mid(start + 2 + tokens.size());
    if (record.type == SharedFormula)
        m_shared.insert(quint32(m_pending.row) << 16 | quint32(m_pending.col), {tokens, extra});
    const std::optional<QString> text
        = BiffFormula::decode(tokens, {&m_links, m_pending.row, m_pending.col, extra});
    if (!text) {
        ++m_formulasWithoutText;
        return;
    }
    m_pending.formula = *text;
    setCell(sheet, m_pending.row, m_pending.col, m_pending.xf, m_pending.result, *text);
}

void XlsImport::readSheet(Worksheet &sheet, qsizetype offset)
{
    m_pos = offset;
    RecordData record;
    if (offset < 0 || !next(record) || record.type != Bof)
        fail("it is damaged: a worksheet does not start where the workbook says.");
    if (u16(record.data, 2) != 0x0010)
        return;
    m_pending.row = -1;
    m_shared.clear();
    bool ended = false;
    while (!ended && next(record)) {
        ended = record.type == Eof;
        const QByteArray &d = record.data;
        const int row = u16(d, 0);
        const int col = u16(d, 2);
        const int xf = u16(d, 4);
        switch (record.type) {
        case Number:
            if (d.size() >= 14)
                setCell(sheet, row, col, xf, qFromLittleEndian<double>(d.constData() + 6));
            break;
        case Rk:
            setCell(sheet, row, col, xf, rkValue(u32(d, 6)));
            break;
        case MulRk:
            for (qsizetype at = 4, c = col; at + 6 <= d.size() - 2; at += 6, ++c)
                setCell(sheet, row, int(c), u16(d, at), rkValue(u32(d, at + 2)));
            break;
        case MulBlank:
            for (qsizetype at = 4, c = col; at + 2 <= d.size() - 2; at += 2, ++c)
                setCell(sheet, row, int(c), u16(d, at), QVariant());
            break;
        case 0x0201: // BLANK
            setCell(sheet, row, col, xf, QVariant());
            break;
        case LabelSst: {
            const quint32 index = u32(d, 6);
            setCell(sheet, row, col, xf,
                    index < quint32(m_strings.size()) ? m_strings.at(index) : QString());
            break;
        }
        case Label: {
            qsizetype at = 8;
            setCell(sheet, row, col, xf, unicodeString(d, at, u16(d, 6)));
            break;
        }
        case BoolErr: {
            const int value = d.size() > 7 ? quint8(d[6]) : 0;
            const bool error = d.size() > 7 && d[7] != 0;
            setCell(sheet, row, col, xf, error ? errorValue(value) : QVariant(value != 0));
            break;
        }
        case Formula:
            readFormula(sheet, d);
            break;
        case SharedFormula:
        case Array:
            readFormulaDefinition(sheet, record);
            break;
        case String:
            if (m_pending.row >= 0 && m_pending.stringFollows) {
                qsizetype at = 3;
                const QString text
                    = continuedString(record, at, u16(d, 0), d.size() > 2 && (d[2] & 0x01));
                setCell(sheet, m_pending.row, m_pending.col, m_pending.xf,
                        text.left(Worksheet::MaxTextLength), m_pending.formula);
                m_pending.row = -1;
            }
            break;
        case Row:
            // Heights in twips; bit 6 of the flags marks a height the user set.
            if (u32(d, 12) & 0x40)
                sheet.setRowHeight(row, qRound((u16(d, 6) & 0x7FFF) / 20.0 * 96 / 72));
            break;
        case MergedCells:
            for (qsizetype at = 2; at + 8 <= d.size() && (at - 2) / 8 < u16(d, 0); at += 8)
                sheet.addMerge(QRect(QPoint(u16(d, at + 4), u16(d, at)),
                                     QPoint(u16(d, at + 6), u16(d, at + 2))));
            break;
        case ColInfo: {
            // First and last column, then the width in 1/256 of a digit, padding included.
            const int last = std::min<int>(u16(d, 2), Worksheet::MaxColumns - 1);
            const int width = int((u16(d, 4) + 18) / 256.0 * 7);
            for (int c = u16(d, 0); c <= last; ++c)
                sheet.setColumnWidth(c, width);
            break;
        }
        default:
            break;
        }
    }
    if (!ended)
        fail("it is damaged: its workbook stream ends inside a worksheet.");
}

void XlsImport::run(const QByteArray &bytes)
{
    m_stream = workbookStream(bytes);
    readGlobals();
    if (m_sheets.isEmpty())
        fail("it holds no worksheet.");
    Workbook::UpdateGroup group(m_workbook);
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        Worksheet *sheet = i == 0 ? m_workbook.worksheet() : m_workbook.addWorksheet();
        sheet->name = m_sheets.at(i).first;
        readSheet(*sheet, m_sheets.at(i).second);
    }
}

} // namespace

namespace XlsReader {

int read(Workbook &workbook, const QByteArray &bytes, const QString &fileName)
{
    XlsImport import(workbook, fileName);
    import.run(bytes);
    return import.formulasWithoutText();
}

bool looksLikeCompoundFile(const QByteArray &bytes)
{
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

} // namespace XlsReader
