#include "OdsWriter.h"

#include "CellError.h"
#include "DateTime.h"
#include "NumberFormat.h"

#include "OdsDataStyles.h"
#include "OdsFormula.h"
#include "SheetIo.h"
#include "Workbook.h"
#include "XmlBytes.h"
#include "ZipWriter.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTime>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// A serial date as office:date-value writes it: "2024-01-31" or "2024-01-31T10:30:00".
QString isoDate(double serial)
{
    const DateTime::Date date = DateTime::date(serial);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(date.year, 4, 10, QChar(u'0'))
                       .arg(date.month, 2, 10, QChar(u'0'))
                       .arg(date.day, 2, 10, QChar(u'0'));
    const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400);
    if (seconds > 0 && seconds < 86400)
        text += QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)).toString(u"'T'HH:mm:ss");
    return text;
}

// A span of days as office:time-value writes it: "PT36H30M00S", "-PT00H00M01.5S".
QString duration(double days)
{
    const qint64 ms = std::llround(std::abs(days) * 86400000);
    QString seconds = QStringLiteral("%1").arg(ms / 1000 % 60, 2, 10, QChar(u'0'));
    if (ms % 1000)
        seconds += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QChar(u'0'));
    return QStringLiteral("%1PT%2H%3M%4S")
        .arg(days < 0 ? QStringLiteral("-") : QString())
        .arg(ms / 3600000, 2, 10, QChar(u'0'))
        .arg(ms / 60000 % 60, 2, 10, QChar(u'0'))
        .arg(seconds);
}

const char *const officeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char *const styleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const tableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char *const textNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const foNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
const char *const svgNs = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
const char *const ofNs = "urn:oasis:names:tc:opendocument:xmlns:of:1.2";
const char *const calcextNs
    = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

void declareNamespaces(QXmlStreamWriter &xml)
{
    const std::pair<const char *, const char *> spaces[]
        = {{"office", officeNs},  {"style", styleNs},
           {"table", tableNs},    {"text", textNs},
           {"fo", foNs},          {"svg", svgNs},
           {"of", ofNs},          {"number", OdsDataStyles::Namespace},
           {"calcext", calcextNs}};
    for (const auto &[prefix, uri] : spaces)
        xml.writeNamespace(QLatin1String(uri), QLatin1String(prefix));
}

QString lengthText(double pixels)
{
    return SheetIo::numberText(pixels * 72 / 96) + QStringLiteral("pt");
}

class OdsExport
{
public:
    explicit OdsExport(const Workbook &workbook) : m_workbook(workbook) { }
    QByteArray run();

private:
    // The automatic style of a cell format and the data style of its number format.
    struct CellStyle
    {
        QString name;
        const OdsDataStyles::Entry *data = nullptr;
    };

    QByteArray content();
    QByteArray styles() const;
    void collectStyles();
    const CellStyle &styleOf(const CellFormat &format);
    void writeCellStyle(QXmlStreamWriter &xml, const QString &name, const CellFormat &format);
    void writeTable(XmlBytes &xml, const Worksheet &sheet);
    static int emptyRowsFrom(const Worksheet &sheet, int row, int lastRow, int nextStoredRow);
    void writeCell(XmlBytes &xml, const Worksheet &sheet, const Worksheet::Cell *cell, int row,
                   int col);
    void writeValue(XmlBytes &xml, const Worksheet::Cell &cell, const CellStyle &style);
    void writeNumber(XmlBytes &xml, double number, const CellStyle &style);
    static void writeParagraphs(XmlBytes &xml, QStringView text);
    QString borderText(const CellBorder &border) const;

    const Workbook &m_workbook;
    QHash<CellFormat, CellStyle> m_cellStyles; // complete before the cells are written
    QHash<const CellFormat *, const CellStyle *> m_styleAt; // by the sheets' format addresses
    const CellStyle m_defaultStyle;
    QHash<int, QString> m_columnStyles; // by pixel width
    QHash<int, QString> m_rowStyles; // by pixel height
    QSet<QString> m_fonts;
    OdsDataStyles m_dataStyles;
};

QByteArray OdsExport::run()
{
    collectStyles();
    ZipWriter zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    zip.add(QStringLiteral("content.xml"), content());
    zip.add(QStringLiteral("styles.xml"), styles());
    zip.add(QStringLiteral("META-INF/manifest.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.2\">\n"
            " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
            " <manifest:file-entry manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"/>\n"
            " <manifest:file-entry manifest:full-path=\"styles.xml\" "
            "manifest:media-type=\"text/xml\"/>\n"
            "</manifest:manifest>\n");
    return zip.finish();
}

void OdsExport::collectStyles()
{
    for (const Worksheet *sheet : m_workbook.worksheets()) {
        for (const auto &[key, cell] : sheet->cells()) {
            const CellFormat &format
                = sheet->format(Worksheet::rowOf(key), Worksheet::columnOf(key));
            if (format == CellFormat() || m_cellStyles.contains(format))
                continue;
            m_cellStyles.insert(format, {QStringLiteral("ce%1").arg(m_cellStyles.size() + 1)});
            m_dataStyles.add(format.numberFormat);
            if (!format.fontName.isEmpty())
                m_fonts.insert(format.fontName);
        }
        for (int width : sheet->columnWidths())
            if (!m_columnStyles.contains(width))
                m_columnStyles.insert(width, QStringLiteral("co%1").arg(m_columnStyles.size() + 1));
        for (int height : sheet->rowHeights())
            if (!m_rowStyles.contains(height))
                m_rowStyles.insert(height, QStringLiteral("ro%1").arg(m_rowStyles.size() + 1));
    }
    for (auto it = m_cellStyles.begin(); it != m_cellStyles.end(); ++it)
        it->data = m_dataStyles.find(it.key().numberFormat);
}

const OdsExport::CellStyle &OdsExport::styleOf(const CellFormat &format)
{
    const CellStyle *&style = m_styleAt[&format];
    if (!style) {
        const auto it = m_cellStyles.constFind(format);
        style = it == m_cellStyles.cend() ? &m_defaultStyle : &*it;
    }
    return *style;
}

QString OdsExport::borderText(const CellBorder &border) const
{
    if (!border.present)
        return QStringLiteral("none");
    const QList<PaletteEntry> &palette = m_workbook.palette();
    const QColor color = border.color >= 0 && border.color < palette.size()
        ? palette.at(border.color).color
        : QColor(Qt::black);
    const char *line = border.style == LineStyle::Double ? "2.49pt double"
        : border.style == LineStyle::Medium              ? "1.76pt solid"
                                                         : "0.74pt solid";
    return QLatin1String(line) + u' ' + color.name();
}

void OdsExport::writeCellStyle(QXmlStreamWriter &xml, const QString &name, const CellFormat &format)
{
    xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("style"));
    xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), name);
    xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("family"),
                       QStringLiteral("table-cell"));
    if (const OdsDataStyles::Entry *data = m_dataStyles.find(format.numberFormat))
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("data-style-name"), data->name);

    xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("table-cell-properties"));
    static const char *const vertical[] = {"automatic", "top", "middle", "bottom"};
    if (format.vAlign > 0 && format.vAlign < 4)
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("vertical-align"),
                           QLatin1String(vertical[format.vAlign]));
    if (format.background >= 0 && format.background < m_workbook.palette().size())
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("background-color"),
                           m_workbook.palette().at(format.background).color.name());
    static const char *const sides[]
        = {"border-top", "border-left", "border-right", "border-bottom"};
    for (int side = 0; side < 4; ++side)
        if (format.borders[side].present)
            xml.writeAttribute(QLatin1String(foNs), QLatin1String(sides[side]),
                               borderText(format.borders[side]));
    if (format.hAlign > 0)
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("text-align-source"),
                           QStringLiteral("fix"));
    xml.writeEndElement();

    static const char *const horizontal[] = {"", "start", "center", "end"};
    if (format.hAlign > 0 && format.hAlign < 4) {
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("paragraph-properties"));
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("text-align"),
                           QLatin1String(horizontal[format.hAlign]));
        xml.writeEndElement();
    }

    xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("text-properties"));
    if (!format.fontName.isEmpty())
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("font-name"), format.fontName);
    if (format.fontSize > 0)
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("font-size"),
                           SheetIo::numberText(format.fontSize) + QStringLiteral("pt"));
    if (format.bold)
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("font-weight"),
                           QStringLiteral("bold"));
    if (format.italic)
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("font-style"),
                           QStringLiteral("italic"));
    if (format.underline) {
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("text-underline-style"),
                           QStringLiteral("solid"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("text-underline-width"),
                           QStringLiteral("auto"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("text-underline-color"),
                           QStringLiteral("font-color"));
    }
    if (format.strikeOut)
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("text-line-through-style"),
                           QStringLiteral("solid"));
    xml.writeEndElement();

    xml.writeEndElement();
}

QByteArray OdsExport::content()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    declareNamespaces(xml);
    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("document-content"));
    xml.writeAttribute(QLatin1String(officeNs), QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("font-face-decls"));
    for (const QString &font : std::as_const(m_fonts)) {
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("font-face"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), font);
        xml.writeAttribute(QLatin1String(svgNs), QStringLiteral("font-family"),
                           font.contains(u' ') ? u'\'' + font + u'\'' : font);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("automatic-styles"));
    for (auto it = m_columnStyles.cbegin(); it != m_columnStyles.cend(); ++it) {
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("style"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), it.value());
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("family"),
                           QStringLiteral("table-column"));
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("table-column-properties"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("column-width"),
                           lengthText(it.key()));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    for (auto it = m_rowStyles.cbegin(); it != m_rowStyles.cend(); ++it) {
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("style"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), it.value());
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("family"),
                           QStringLiteral("table-row"));
        xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("table-row-properties"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("row-height"),
                           lengthText(it.key()));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("use-optimal-row-height"),
                           QStringLiteral("false"));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    m_dataStyles.write(xml);
    for (auto it = m_cellStyles.cbegin(); it != m_cellStyles.cend(); ++it)
        writeCellStyle(xml, it->name, it.key());
    xml.writeEndElement();

    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("body"));
    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("spreadsheet"));
    xml.writeCharacters(QString()); // ends the start tag: the tables follow as bytes
    xml.setDevice(nullptr);

    // The cells make nearly all of the part; they are written without the stream writer's
    // namespace bookkeeping, under the prefixes declared above.
    XmlBytes body;
    body.bytes().swap(bytes);
    // About a hundred bytes a cell: growing the part as it is written costs more.
    qsizetype cells = 0;
    for (const Worksheet *sheet : m_workbook.worksheets())
        cells += qsizetype(sheet->cells().size());
    body.bytes().reserve(body.bytes().size() + cells * 110 + 4096);
    for (const Worksheet *sheet : m_workbook.worksheets())
        writeTable(body, *sheet);
    body.bytes().append("</office:spreadsheet></office:body></office:document-content>\n");
    return std::move(body.bytes());
}

// How many rows from row on hold no cell, lie under no merge and share row's height, up to
// lastRow; 0 when row itself holds something. nextStoredRow is the first row from row on with a
// stored cell.
int OdsExport::emptyRowsFrom(const Worksheet &sheet, int row, int lastRow, int nextStoredRow)
{
    int end = std::min(lastRow + 1, nextStoredRow);
    for (const QRect &merge : sheet.merges()) {
        if (merge.top() <= row && merge.bottom() >= row)
            return 0;
        if (merge.top() > row)
            end = std::min(end, merge.top());
    }
    if (sheet.rowHeight(row))
        return end > row ? 1 : 0;
    const auto sized = sheet.rowHeights().upperBound(row);
    if (sized != sheet.rowHeights().cend())
        end = std::min(end, sized.key());
    return std::max(0, end - row);
}

void OdsExport::writeTable(XmlBytes &xml, const Worksheet &sheet)
{
    xml.start("table:table");
    xml.attribute("table:name", sheet.name);
    const QRect used = sheet.usedRange();
    int lastColumn = std::max(used.isNull() ? 0 : used.right(),
                              sheet.columnWidths().isEmpty() ? 0 : sheet.columnWidths().lastKey());
    int lastRow = std::max(used.isNull() ? 0 : used.bottom(),
                           sheet.rowHeights().isEmpty() ? 0 : sheet.rowHeights().lastKey());
    for (const QRect &merge : sheet.merges()) {
        lastColumn = std::max(lastColumn, merge.right());
        lastRow = std::max(lastRow, merge.bottom());
    }
    // Neighbouring columns of one width, and empty rows of one height, are written once with a
    // count: a sheet may reach a million rows and sixteen thousand columns.
    for (int col = 0; col <= lastColumn;) {
        const int width = sheet.columnWidth(col);
        int next = col + 1;
        while (next <= lastColumn && sheet.columnWidth(next) == width)
            ++next;
        xml.start("table:table-column");
        if (width)
            xml.attribute("table:style-name", m_columnStyles.value(width));
        if (next - col > 1)
            xml.attribute("table:number-columns-repeated", qint64(next - col));
        xml.end();
        col = next;
    }
    auto it = sheet.cells().cbegin();
    std::vector<std::pair<int, const Worksheet::Cell *>> cells; // one row's, by column
    for (int row = 0; row <= lastRow; ++row) {
        const int emptyRows
            = emptyRowsFrom(sheet, row, lastRow,
                            it == sheet.cells().cend() ? lastRow + 1 : Worksheet::rowOf(it->first));
        xml.start("table:table-row");
        if (const int height = sheet.rowHeight(row))
            xml.attribute("table:style-name", m_rowStyles.value(height));
        if (emptyRows > 0) {
            if (emptyRows > 1)
                xml.attribute("table:number-rows-repeated", qint64(emptyRows));
            xml.empty("table:table-cell");
            xml.end();
            row += emptyRows - 1;
            continue;
        }
        // The row's stored cells, and the cells merges lay over it, which are written even when
        // empty.
        cells.clear();
        for (; it != sheet.cells().cend() && Worksheet::rowOf(it->first) == row; ++it)
            cells.emplace_back(Worksheet::columnOf(it->first), &it->second);
        bool merged = false;
        for (const QRect &merge : sheet.merges()) {
            if (row >= merge.top() && row <= merge.bottom()) {
                for (int col = merge.left(); col <= merge.right(); ++col)
                    cells.emplace_back(col, nullptr);
                merged = true;
            }
        }
        if (merged) {
            // Stored cells first among equal columns, so that they stay when duplicates go.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            cells.erase(
                std::unique(cells.begin(), cells.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                cells.end());
        }
        int col = 0;
        for (const auto &[cellCol, cell] : cells) {
            if (cellCol > col) {
                xml.start("table:table-cell");
                if (cellCol - col > 1)
                    xml.attribute("table:number-columns-repeated", qint64(cellCol - col));
                xml.end();
            }
            writeCell(xml, sheet, cell, row, cellCol);
            col = cellCol + 1;
        }
        if (col == 0)
            xml.empty("table:table-cell");
        xml.end();
    }
    xml.end();
}

// A cell, or a merge's first cell with the columns and rows it spans, or a cell a merge covers;
// cell is null for cells without a value.
void OdsExport::writeCell(XmlBytes &xml, const Worksheet &sheet, const Worksheet::Cell *cell,
                          int row, int col)
{
    const QRect merge = sheet.merges().isEmpty() ? QRect() : sheet.mergeAt(row, col);
    const bool covered = !merge.isNull() && merge.topLeft() != QPoint(col, row);
    xml.start(covered ? "table:covered-table-cell" : "table:table-cell");
    if (!merge.isNull() && !covered) {
        xml.attribute("table:number-columns-spanned", qint64(merge.width()));
        xml.attribute("table:number-rows-spanned", qint64(merge.height()));
    }
    const CellStyle &style = styleOf(cell ? sheet.format(*cell) : sheet.format(row, col));
    if (!style.name.isEmpty())
        xml.attribute("table:style-name", style.name);
    if (cell)
        writeValue(xml, *cell, style);
    xml.end();
}

void OdsExport::writeValue(XmlBytes &xml, const Worksheet::Cell &cell, const CellStyle &style)
{
    if (cell.value.typeId() == qMetaTypeId<CellError>()) {
        // As LibreOffice writes an error; an error without a formula is the formula of itself.
        const QString error = cell.value.toString();
        xml.attribute("table:formula",
                      OdsFormula::toOds(cell.formula.isEmpty() ? error : cell.formula));
        xml.attribute("office:value-type", "float");
        xml.attribute("office:value", "0");
        xml.attribute("calcext:value-type", "error");
        writeParagraphs(xml, error);
        return;
    }
    if (!cell.formula.isEmpty())
        xml.attribute("table:formula", OdsFormula::toOds(cell.formula));
    if (cell.value.typeId() == QMetaType::Double) {
        writeNumber(xml, cell.value.toDouble(), style);
    } else if (cell.value.typeId() == QMetaType::Bool) {
        xml.attribute("office:value-type", "boolean");
        xml.attribute("office:boolean-value", cell.value.toBool() ? "true" : "false");
        writeParagraphs(xml, SheetIo::valueText(cell.value));
    } else if (cell.value.isValid()) {
        const QString text = cell.value.toString();
        xml.attribute("office:value-type", "string");
        if (!cell.formula.isEmpty())
            xml.attribute("office:string-value", text);
        writeParagraphs(xml, text);
    }
}

// A number with the value type its data style shows: dates and times as such (serials before
// 1 March 1900 stay numbers, as the two date systems disagree there), percentages, currencies
// with their ISO code, booleans; the paragraph holds the number as the code shows it.
void OdsExport::writeNumber(XmlBytes &xml, double number, const CellStyle &style)
{
    using Type = OdsDataStyles::ValueType;
    const OdsDataStyles::Entry *data = style.data;
    Type type = data ? data->type : Type::Float;
    if (type == Type::Date && number < 61)
        type = Type::Float;
    static const char *const typeNames[]
        = {"float", "percentage", "currency", "date", "time", "boolean"};
    xml.attribute("office:value-type", typeNames[int(type)]);
    // The shortest digits that read back as the same number, as SheetIo::numberText gives them.
    const QByteArray plain = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    switch (type) {
    case Type::Date:
        xml.attribute("office:date-value", isoDate(number));
        break;
    case Type::Time:
        xml.attribute("office:time-value", duration(number));
        break;
    case Type::Boolean:
        xml.attribute("office:boolean-value", number != 0 ? "true" : "false");
        break;
    case Type::Currency:
        if (!data->currency.isEmpty())
            xml.attribute("office:currency", data->currency);
        [[fallthrough]];
    default:
        xml.attribute("office:value", plain.constData());
    }
    if (data) {
        writeParagraphs(xml, NumberFormat::format(number, data->code));
    } else {
        xml.start("text:p");
        xml.plainText(plain);
        xml.end();
    }
}

// One paragraph per line; runs of spaces, leading spaces and tabs are elements of their own,
// as the format collapses white space in text.
void OdsExport::writeParagraphs(XmlBytes &xml, QStringView text)
{
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype lineEnd = text.indexOf(u'\n', from);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = text.sliced(from, lineEnd - from);
        from = lineEnd + 1;
        xml.start("text:p");
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            const bool spaceRun = c == u' ' && (i == 0 || line[i - 1] == u' ');
            if (c != u'\t' && !spaceRun)
                continue;
            xml.text(line.sliced(runStart, i - runStart));
            if (c == u'\t') {
                xml.empty("text:tab");
                runStart = i + 1;
                continue;
            }
            qsizetype j = i;
            while (j < line.size() && line[j] == u' ')
                ++j;
            xml.start("text:s");
            xml.attribute("text:c", qint64(j - i));
            xml.end();
            i = j - 1;
            runStart = j;
        }
        xml.text(line.sliced(runStart));
        xml.end();
    }
}

QByteArray OdsExport::styles() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    declareNamespaces(xml);
    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("document-styles"));
    xml.writeAttribute(QLatin1String(officeNs), QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(QLatin1String(officeNs), QStringLiteral("styles"));
    xml.writeStartElement(QLatin1String(styleNs), QStringLiteral("style"));
    xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), QStringLiteral("Default"));
    xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("family"),
                       QStringLiteral("table-cell"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

namespace OdsWriter {

QByteArray write(const Workbook &workbook)
{
    return OdsExport(workbook).run();
}

} // namespace OdsWriter
