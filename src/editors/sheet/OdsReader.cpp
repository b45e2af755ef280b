/*
 * Loads an OpenDocument spreadsheet archive into a Workbook in one streaming pass over styles.xml,
 * when present, and then content.xml. Font faces, cell styles and data styles go into hashes as
 * they appear, and table, column, row and cell elements write straight into the current worksheet,
 * the cursor m_row and m_col tracking the position. A cell style copies its parent's properties
 * only when that parent was read earlier, and each style name's CellFormat is built on first use
 * and cached. The whole load runs inside one Workbook::UpdateGroup, and any error is thrown as an
 * AppError.
 */
#include "OdsReader.h"

#include "AppError.h"
#include "CellError.h"
#include "DateTime.h"
#include "OdsFormula.h"
#include "OdsNumberStyles.h"
#include "SheetIo.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSize>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// "2024-01-31" or "2024-01-31T10:30:00" as a serial number; text when it is neither.
QVariant dateValue(QStringView text)
{
    // A date with a time reads through ISODateWithMs; a bare date fails that and is read as
    // Qt::ISODate instead.
    const QDateTime at = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    const QDate date = at.isValid() ? at.date() : QDate::fromString(text.toString(), Qt::ISODate);
    if (!date.isValid())
        return text.toString();
    // "2024-01-31T12:00:00" adds 43200000 ms / 86400000 = 0.5 to the serial of that day; a bare
    // date adds nothing.
    const double time = at.isValid() ? at.time().msecsSinceStartOfDay() / 86400000.0 : 0;
    return DateTime::serial(date.year(), date.month(), date.day()) + time;
}

// "PT10H30M15S" (hours may pass 24) as a fraction of a day.
QVariant timeValue(QStringView text)
{
    static const QRegularExpression duration(
        QStringLiteral("^-?P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:([\\d.]+)S)?$"));
    const auto match = duration.match(text);
    if (!match.hasMatch())
        return text.toString();
    // "PT10H30M15S" gives 36000 + 1800 + 15 = 37815 seconds, 0.4377 of a day; "PT36H" gives 1.5.
    const double seconds = match.captured(1).toDouble() * 86400
        + match.captured(2).toDouble() * 3600 + match.captured(3).toDouble() * 60
        + match.captured(4).toDouble();
    return (text.startsWith(u'-') ? -seconds : seconds) / 86400;
}

// LibreOffice writes its own errors as "Err:502"; they read as #VALUE!.
CellError::Code errorCode(const QString &text)
{
    // codeOf gives 0 for text it does not know, which then reads as #VALUE!.
    const int code = CellError::codeOf(text.trimmed());
    return code ? CellError::Code(code) : CellError::Value;
}

// What one style sets; unset fields come from its parent or the default.
struct StyleProperties
{
    // Each field is optional so a child style can copy its parent and overwrite only what it sets
    // itself.
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline, strikeOut;
    std::optional<int> hAlign, vAlign, background;
    std::array<std::optional<CellBorder>, 4> borders;
    std::optional<double> columnWidth, rowHeight; // points
    std::optional<QString> dataStyle; // the number style's name
};

// A length such as "1.94in", "2.3cm", "14pt" in points; 0 when unreadable.
double points(QStringView length)
{
    // Every unit has two letters, which chopped(2) strips: "1in" gives 72 points, "2.54cm" 72,
    // "16px" 12; an unknown unit such as "%" gives 0.
    static const struct
    {
        const char *unit;
        double points;
    } units[]
        = {{"pt", 1}, {"in", 72}, {"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"px", 0.75}, {"pc", 12}};
    for (const auto &unit : units)
        if (length.endsWith(QLatin1String(unit.unit)))
            return length.chopped(2).toDouble() * unit.points;
    return 0;
}

class OdsImport
{
public:
    OdsImport(Workbook &workbook, const QByteArray &bytes, const QString &fileName)
        : m_workbook(workbook), m_zip(bytes, fileName), m_fileName(fileName)
    {
    }
    void run();

private:
    // One cell of a row as read, stored once per column it repeats to and written again for each
    // repeated row.
    struct RowCell
    {
        int col;
        QVariant value;
        QString formula;
        QString style;
        QString numberFormat; // dates and times read as serial numbers keep their look
        QSize span; // columns and rows a merged cell covers; (1, 1) for others
    };

    void readDocument(const QString &part, bool body);
    void readStyle(QXmlStreamReader &xml);
    void readProperties(const QXmlStreamReader &xml, StyleProperties &style);
    void readColumn(const QXmlStreamReader &xml);
    void readRow(QXmlStreamReader &xml);
    void readCell(QXmlStreamReader &xml, QList<RowCell> &cells, int &col);
    QString readText(QXmlStreamReader &xml);
    CellFormat formatOf(const QString &styleName);
    std::optional<CellBorder> border(QStringView text);

    Workbook &m_workbook;
    ZipReader m_zip;
    QString m_fileName;
    QHash<QString, QString> m_fontFamilies;
    QHash<QString, StyleProperties> m_styles;
    QHash<QString, CellFormat> m_formats;
    OdsNumberStyles m_numberStyles;
    // The worksheet of the table being read; null before the first table, so columns and rows
    // outside a table are ignored.
    Worksheet *m_sheet = nullptr;
    // Counts the tables seen; the first reuses the workbook's existing worksheet.
    int m_tables = 0;
    int m_row = 0;
    int m_col = 0;
    // Indexed by column, filled by readColumn in order from column 0, and used by readCell for
    // cells without a style.
    QList<QString> m_columnDefaults; // default cell style per column
};

void OdsImport::run()
{
    Workbook::UpdateGroup group(m_workbook);
    // styles.xml goes first so its named styles exist as parents when content.xml's automatic
    // styles refer to them.
    if (m_zip.contains(QStringLiteral("styles.xml")))
        readDocument(QStringLiteral("styles.xml"), false);
    readDocument(QStringLiteral("content.xml"), true);
    if (m_tables == 0)
        throw AppError(
            QCoreApplication::translate("SheetFile", "\"%1\" holds no table.").arg(m_fileName));
    // Sizes given for the rest of the sheet's columns and rows are the file's defaults.
    for (Worksheet *sheet : m_workbook.worksheets()) {
        // keys() returns a copy, so the widths and heights can be changed while looping over them.
        const QRect used = sheet->usedRange();
        for (int col : sheet->columnWidths().keys())
            if (col > used.right())
                sheet->setColumnWidth(col, 0);
        for (int row : sheet->rowHeights().keys())
            if (row > used.bottom())
                sheet->setRowHeight(row, 0);
    }
}

void OdsImport::readDocument(const QString &part, bool body)
{
    // The whole part is read into memory before parsing.
    QXmlStreamReader xml(m_zip.read(part));
    while (!xml.atEnd()) {
        // Only start elements matter here; the helpers consume what lies inside the elements they
        // take.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("font-face")) {
            // svg:font-family has its quotes removed, so "'DejaVu Sans'" becomes DejaVu Sans;
            // without it the face's own name is used.
            QString family = xml.attributes().value(QLatin1String("svg:font-family")).toString();
            if (family.isEmpty())
                family = xml.attributes().value(QLatin1String("style:name")).toString();
            family.remove(u'\'');
            m_fontFamilies.insert(xml.attributes().value(QLatin1String("style:name")).toString(),
                                  family);
        } else if (name == QLatin1String("style") && xml.prefix() == QLatin1String("style")) {
            readStyle(xml);
        } else if (OdsNumberStyles::isDataStyle(xml)) {
            m_numberStyles.read(xml);
        } else if (body && name == QLatin1String("table")
                   && xml.prefix() == QLatin1String("table")) {
            // Each new table resets the cursor and column defaults, since columns and rows count
            // from the table's start.
            m_sheet = m_tables++ == 0 ? m_workbook.worksheet() : m_workbook.addWorksheet();
            m_sheet->name = xml.attributes().value(QLatin1String("table:name")).toString();
            m_row = 0;
            m_col = 0;
            m_columnDefaults.clear();
        } else if (m_sheet && name == QLatin1String("table-column")) {
            readColumn(xml);
        } else if (m_sheet && name == QLatin1String("table-row")) {
            readRow(xml);
        }
    }
    // A parse error anywhere in the part is thrown only after the loop, which stops at the error.
    if (xml.hasError())
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "\"%1\" is damaged: its part \"%2\" is not "
                                                   "well-formed XML (%3).")
                           .arg(m_fileName, part, xml.errorString()));
}

void OdsImport::readStyle(QXmlStreamReader &xml)
{
    const QString name = xml.attributes().value(QLatin1String("style:name")).toString();
    const QString parent
        = xml.attributes().value(QLatin1String("style:parent-style-name")).toString();
    // The "Default" style is what a cell without style looks like: our default format.
    StyleProperties style
        = parent == QLatin1String("Default") ? StyleProperties() : m_styles.value(parent);
    // The data style is set only when given, so one inherited from the parent stays otherwise.
    if (xml.attributes().hasAttribute(QLatin1String("style:data-style-name")))
        style.dataStyle = xml.attributes().value(QLatin1String("style:data-style-name")).toString();
    // Every child, such as the text or cell properties, passes its attributes through
    // readProperties; elements nested deeper are skipped.
    while (xml.readNextStartElement()) {
        readProperties(xml, style);
        xml.skipCurrentElement();
    }
    // Default is not stored, so cells naming it get empty properties and thus the default
    // CellFormat.
    if (name != QLatin1String("Default"))
        m_styles.insert(name, style);
}

std::optional<CellBorder> OdsImport::border(QStringView text)
{
    // SkipEmptyParts leaves no empty word, so front() below always has a character.
    const QList<QStringView> words = text.split(u' ', Qt::SkipEmptyParts);
    CellBorder result {true, LineStyle::Thin, 0};
    double width = 0.75;
    for (QStringView word : words) {
        // "none" or "hidden" gives an engaged but default CellBorder, which overrides a parent's
        // border.
        if (word == QLatin1String("none") || word == QLatin1String("hidden"))
            return CellBorder();
        if (word.startsWith(u'#'))
            result.color = m_workbook.paletteIndexOf(QColor(word));
        else if (word.startsWith(QLatin1String("double")))
            result.style = LineStyle::Double;
        else if (word.front().isDigit() || word.front() == u'.')
            width = points(word);
    }
    // The width defaults to 0.75 pt when none is given; "0.06pt solid #000000" stays thin, "1.5pt
    // solid" turns medium, and "2.5pt double" stays double.
    if (result.style != LineStyle::Double && width > 1.1)
        result.style = LineStyle::Medium;
    return result;
}

void OdsImport::readProperties(const QXmlStreamReader &xml, StyleProperties &style)
{
    // Attributes apply in document order: fo:border fills all four sides, so a side attribute
    // before it is overwritten and one after it wins.
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QStringView name = attribute.qualifiedName();
        const QStringView value = attribute.value();
        if (name == QLatin1String("style:font-name"))
            style.fontName = m_fontFamilies.value(value.toString(), value.toString());
        else if (name == QLatin1String("fo:font-family"))
            style.fontName = value.toString().remove(u'\'');
        else if (name == QLatin1String("fo:font-size") && value.endsWith(QLatin1String("pt")))
            style.fontSize = points(value);
        else if (name == QLatin1String("fo:font-weight"))
            style.bold = value == QLatin1String("bold") || value.toInt() >= 600;
        else if (name == QLatin1String("fo:font-style"))
            style.italic = value != QLatin1String("normal");
        else if (name == QLatin1String("style:text-underline-style"))
            style.underline = value != QLatin1String("none");
        else if (name == QLatin1String("style:text-line-through-style"))
            style.strikeOut = value != QLatin1String("none");
        else if (name == QLatin1String("fo:text-align"))
            style.hAlign = value == QLatin1String("start") || value == QLatin1String("left") ? 1
                : value == QLatin1String("center")                                           ? 2
                : value == QLatin1String("end") || value == QLatin1String("right")           ? 3
                                                                                             : 0;
        else if (name == QLatin1String("style:vertical-align"))
            style.vAlign = value == QLatin1String("top") ? 1
                : value == QLatin1String("middle")       ? 2
                : value == QLatin1String("bottom")       ? 3
                                                         : 0;
        else if (name == QLatin1String("fo:background-color"))
            style.background = value == QLatin1String("transparent")
                ? -1
                : m_workbook.paletteIndexOf(QColor(value));
        else if (name == QLatin1String("fo:border"))
            style.borders.fill(border(value));
        else if (name == QLatin1String("fo:border-top"))
            style.borders[int(BorderSide::North)] = border(value);
        else if (name == QLatin1String("fo:border-left"))
            style.borders[int(BorderSide::West)] = border(value);
        else if (name == QLatin1String("fo:border-right"))
            style.borders[int(BorderSide::East)] = border(value);
        else if (name == QLatin1String("fo:border-bottom"))
            style.borders[int(BorderSide::South)] = border(value);
        else if (name == QLatin1String("style:column-width"))
            style.columnWidth = points(value);
        else if (name == QLatin1String("style:row-height"))
            style.rowHeight = points(value);
        else if (name == QLatin1String("style:use-optimal-row-height")
                 && value == QLatin1String("true"))
            style.rowHeight.reset();
    }
    // An underline of type "none" draws no line, whatever its line style says.
    if (xml.attributes().value(QLatin1String("style:text-underline-type")) == QLatin1String("none"))
        style.underline = false;
}

CellFormat OdsImport::formatOf(const QString &styleName)
{
    // The cache covers the empty name too, the format of cells without a style; a data style read
    // after a name's first use does not reach the cached entry.
    if (const auto it = m_formats.constFind(styleName); it != m_formats.cend())
        return *it;
    const StyleProperties style = m_styles.value(styleName);
    CellFormat format;
    format.fontName = style.fontName.value_or(QString());
    format.fontSize = style.fontSize.value_or(0);
    format.bold = style.bold.value_or(false);
    format.italic = style.italic.value_or(false);
    format.underline = style.underline.value_or(false);
    format.strikeOut = style.strikeOut.value_or(false);
    format.hAlign = style.hAlign.value_or(0);
    format.vAlign = style.vAlign.value_or(0);
    format.background = style.background.value_or(-1);
    // An unset side becomes a default CellBorder.
    for (int side = 0; side < 4; ++side)
        format.borders[side] = style.borders[side].value_or(CellBorder());
    // m_numberStyles.code() returns an empty code for General or an unknown data style.
    if (style.dataStyle)
        format.numberFormat = m_numberStyles.code(*style.dataStyle);
    m_formats.insert(styleName, format);
    return format;
}

void OdsImport::readColumn(const QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    // A missing, zero or negative repeat count reads as 1.
    const int repeat = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
    const auto width
        = m_styles.value(a.value(QLatin1String("table:style-name")).toString()).columnWidth;
    const QString defaultStyle = a.value(QLatin1String("table:default-cell-style-name")).toString();
    // Columns past Worksheet::MaxColumns are neither counted nor given a default style.
    for (int i = 0; i < repeat && m_col < Worksheet::MaxColumns; ++i, ++m_col) {
        m_columnDefaults.append(defaultStyle);
        if (width)
            m_sheet->setColumnWidth(m_col, qRound(*width * 96 / 72));
    }
}

void OdsImport::readRow(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    // Repeat counts can be huge, so they are read as 64-bit.
    const qint64 repeat
        = std::max(1LL, a.value(QLatin1String("table:number-rows-repeated")).toLongLong());
    const auto height
        = m_styles.value(a.value(QLatin1String("table:style-name")).toString()).rowHeight;
    QList<RowCell> cells;
    int col = 0;
    // The row's cells are parsed once and replayed below for every repeated row.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("table-cell")
            || xml.name() == QLatin1String("covered-table-cell"))
            readCell(xml, cells, col);
        else
            xml.skipCurrentElement();
    }
    const qint64 contentCells
        = std::count_if(cells.cbegin(), cells.cend(), [](const RowCell &cell) {
              return cell.value.isValid() || !cell.formula.isEmpty();
          });
    const bool hasContent = contentCells > 0;
    // A long run of repeated rows is the rest of the sheet: styles given to it are whole-column
    // styles, not cells of their own.
    const bool formatsToo = repeat <= 100;
    // Rows with content are stored up to the sheet's edge, short runs of styled blank rows in
    // full, and long blank runs not at all.
    const qint64 rowsStored = hasContent ? std::min<qint64>(repeat, Worksheet::MaxRows)
        : formatsToo                     ? repeat
                                         : 0;
    // The cell count the row would add is checked before anything is written; only content cells
    // count for a long blank run.
    SheetIo::checkCellCount(qint64(m_sheet->cells().size())
                            + rowsStored * (formatsToo ? cells.size() : contentCells));
    const qint64 end = m_row + repeat;
    // A long run without content runs no iteration and only moves m_row on.
    for (qint64 r = m_row; r < end && (hasContent || formatsToo); ++r) {
        // Blank rows stop at the sheet's edge.
        if (!hasContent && r >= Worksheet::MaxRows)
            break;
        // Rows past the edge are clamped to MaxRows, so content there reaches checkCell with an
        // out-of-range row.
        const int row = int(std::min<qint64>(r, Worksheet::MaxRows));
        if (height && row < Worksheet::MaxRows)
            m_sheet->setRowHeight(row, qRound(*height * 96 / 72));
        for (const RowCell &cell : std::as_const(cells)) {
            const bool content = cell.value.isValid() || !cell.formula.isEmpty();
            // Content cells go through checkCell; blank styled cells past the edge are skipped.
            if (content)
                SheetIo::checkCell(row, cell.col);
            else if (row >= Worksheet::MaxRows)
                continue;
            if (!cell.formula.isEmpty())
                m_sheet->setFormula(row, cell.col, cell.formula, cell.value);
            else if (cell.value.isValid())
                m_sheet->setValue(row, cell.col, cell.value);
            if (cell.span != QSize(1, 1))
                m_sheet->addMerge(QRect(QPoint(cell.col, row), cell.span));
            // A date or time cell keeps its own display format only when its style gives no number
            // format.
            CellFormat format = formatOf(cell.style);
            if (format.numberFormat.isEmpty())
                format.numberFormat = cell.numberFormat;
            // Cells whose format is the default get none stored.
            if (format != CellFormat())
                m_sheet->setFormat(row, cell.col, format);
        }
    }
    // The cursor is capped at twice MaxRows so huge repeat counts cannot overflow an int, while
    // any later row still lies past the edge.
    m_row = int(std::min<qint64>(end, qint64(Worksheet::MaxRows) * 2));
}

void OdsImport::readCell(QXmlStreamReader &xml, QList<RowCell> &cells, int &col)
{
    const QXmlStreamAttributes a = xml.attributes();
    const int repeat = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
    QString style = a.value(QLatin1String("table:style-name")).toString();
    // A cell without a style takes its column's default style.
    if (style.isEmpty() && col < m_columnDefaults.size())
        style = m_columnDefaults.at(col);
    const QStringView type = a.value(QLatin1String("office:value-type"));
    QString formula = a.value(QLatin1String("table:formula")).toString();
    if (!formula.isEmpty())
        formula = OdsFormula::fromOds(formula);
    QVariant value;
    // A missing office:value reads as 0.
    if (type == QLatin1String("float") || type == QLatin1String("percentage")
        || type == QLatin1String("currency"))
        value = a.value(QLatin1String("office:value")).toDouble();
    else if (type == QLatin1String("boolean"))
        value = a.value(QLatin1String("office:boolean-value")) == QLatin1String("true");
    else if (type == QLatin1String("date"))
        value = dateValue(a.value(QLatin1String("office:date-value")));
    else if (type == QLatin1String("time"))
        value = timeValue(a.value(QLatin1String("office:time-value")));
    // readText consumes everything up to the cell's end element, which readRow's next
    // readNextStartElement relies on.
    const QString text = readText(xml);
    // An error cell, marked by calcext:value-type, takes the error code from its displayed text,
    // whatever office:value-type says.
    if (a.value(QLatin1String("calcext:value-type")) == QLatin1String("error"))
        value = QVariant::fromValue(CellError {errorCode(text)});
    else if (type == QLatin1String("string"))
        value = a.hasAttribute(QLatin1String("office:string-value"))
            ? a.value(QLatin1String("office:string-value")).toString()
            : text;
    else if (type.isEmpty() && !formula.isEmpty())
        value = text; // LibreOffice writes an empty text result without a type
    QString numberFormat;
    // Only a date or time that read as a number gets a format: a whole day shows as "yyyy-mm-dd",
    // a day with a time adds "hh:mm:ss", and a time counts hours past 24.
    if (value.typeId() == QMetaType::Double && type == QLatin1String("date"))
        numberFormat = value.toDouble() == std::floor(value.toDouble())
            ? QStringLiteral("yyyy-mm-dd")
            : QStringLiteral("yyyy-mm-dd hh:mm:ss");
    else if (value.typeId() == QMetaType::Double && type == QLatin1String("time"))
        numberFormat = QStringLiteral("[hh]:mm:ss");
    const bool content = value.isValid() || !formula.isEmpty();
    // A missing span reads as 0 and is clamped to 1; spans never pass the sheet's size.
    const QSize span(std::clamp(a.value(QLatin1String("table:number-columns-spanned")).toInt(), 1,
                                Worksheet::MaxColumns),
                     std::clamp(a.value(QLatin1String("table:number-rows-spanned")).toInt(), 1,
                                Worksheet::MaxRows));
    // Cells repeated to the sheet's edge only carry its default style.
    if (content || repeat <= 100)
        for (int i = 0; i < repeat; ++i) {
            if (content)
                SheetIo::checkCell(0, col + i);
            else if (col + i >= Worksheet::MaxColumns)
                break;
            cells.append({col + i, value, formula, style, numberFormat, span});
        }
    // col is capped at twice MaxColumns so huge repeat counts cannot overflow an int.
    col = int(std::min<qint64>(qint64(col) + repeat, Worksheet::MaxColumns * 2));
}

// The text of a cell: its paragraphs joined by line breaks.
QString OdsImport::readText(QXmlStreamReader &xml)
{
    QStringList paragraphs;
    // depth counts the elements open inside the cell; the end element seen at depth 0 is the
    // cell's own.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (depth-- == 0)
                break;
            continue;
        }
        // Text counts only once a paragraph has begun, including text inside spans and links in
        // it.
        if (xml.isCharacters() && !paragraphs.isEmpty()) {
            paragraphs.last() += xml.text();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        const QStringView name = xml.name();
        if (name == QLatin1String("p") || name == QLatin1String("h")) {
            paragraphs.append(QString());
        } else if (name == QLatin1String("annotation")) {
            // An annotation is skipped whole; skipCurrentElement consumes its end element, so
            // depth goes back down here.
            xml.skipCurrentElement();
            --depth;
        } else if (!paragraphs.isEmpty()) {
            // text:s writes text:c spaces, clamped to 1..MaxTextLength, so a missing count gives
            // one space.
            if (name == QLatin1String("s"))
                paragraphs.last()
                    += QString(std::clamp(xml.attributes().value(QLatin1String("text:c")).toInt(),
                                          1, Worksheet::MaxTextLength),
                               u' ');
            else if (name == QLatin1String("tab"))
                paragraphs.last() += u'\t';
            else if (name == QLatin1String("line-break"))
                paragraphs.last() += u'\n';
        }
    }
    // A cell without paragraphs gives an empty string.
    return paragraphs.join(u'\n');
}

} // namespace

namespace OdsReader {

// Each call builds a fresh OdsImport, so no state passes from one file to the next.
void read(Workbook &workbook, const QByteArray &bytes, const QString &fileName)
{
    OdsImport(workbook, bytes, fileName).run();
}

} // namespace OdsReader
