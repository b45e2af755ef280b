/*
 * Loads an .xlsx package (a zip of XML parts) into a Workbook. XlsxImport::run follows the package
 * relationships from the root to the workbook part, then reads the theme, shared strings and
 * styles before any worksheet, because cells refer to shared strings and cellXfs entries by
 * position. Styles resolve colours through the theme and the indexed palette, so the theme has to
 * be read first. Fonts, fills and borders are gathered into lists that each cellXfs entry indexes
 * into to build a CellFormat. Every part is streamed with QXmlStreamReader, and malformed XML or
 * bad cell names throw AppError naming the file.
 */
#include "XlsxReader.h"

#include "CellError.h"

#include "AppError.h"
#include "CellAddress.h"
#include "ExcelColors.h"
#include "ExcelNumberFormats.h"
#include "FormulaReferences.h"
#include "SheetIo.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <optional>

namespace {

// One <font> entry of the styles part; size stays 0 and name empty when the entry gives none.
struct FontInfo
{
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

// Text and anchor cell of the first cell of a shared formula, from which later cells with the same
// si shift their references.
struct PendingSharedFormula
{
    QString formula;
    int row = 0;
    int col = 0;
};

// A boolean element such as <b/>, <b val="1"/> or <b val="0"/>.
bool flagOn(const QXmlStreamReader &xml)
{
    // A missing val counts as on; only "0" and "false" turn it off, so val="true" and val="1" are
    // both on.
    const auto value = xml.attributes().value(QLatin1String("val"));
    return value.isEmpty() || (value != QLatin1String("0") && value != QLatin1String("false"));
}

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Collapses the file's border styles into three: "double", the medium and thick family, and
// everything else (hair, dotted, dashed, thin...) as Thin.
LineStyle lineStyleOf(const QString &style)
{
    if (style == QLatin1String("double"))
        return LineStyle::Double;
    if (style.startsWith(QLatin1String("medium")) || style == QLatin1String("thick")
        || style == QLatin1String("slantDashDot"))
        return LineStyle::Medium;
    return LineStyle::Thin;
}

// One import pass; run fills the members in a fixed order because later readers depend on earlier
// lists.
class XlsxImport
{
public:
    XlsxImport(Workbook &workbook, const QByteArray &bytes, const QString &fileName)
        : m_workbook(workbook), m_zip(bytes, fileName), m_fileName(fileName)
    {
    }

    void run();

private:
    QHash<QString, QString> relationships(const QString &part) const;
    void readTheme(const QString &part);
    void readSharedStrings(const QString &part);
    void readStyles(const QString &part);
    void readSheet(Worksheet &sheet, const QString &part);
    void readCell(QXmlStreamReader &xml, Worksheet &sheet, int &nextCol, int row);
    std::optional<QColor> color(const QXmlStreamReader &xml) const;
    void checkXml(const QXmlStreamReader &xml, const QString &part) const;

    Workbook &m_workbook;
    ZipReader m_zip;
    QString m_fileName;
    // Indexed by the <v> of cells with t="s", in the order of the <si> elements.
    QStringList m_sharedStrings;
    // Starts as the default palette and is replaced whole when the styles part has its own
    // indexedColors.
    QList<QColor> m_indexed = ExcelColors::defaultIndexed();
    // After readTheme, index 0 is light 1 and index 1 is dark 1, matching the file's theme
    // attribute numbers.
    QList<QColor> m_theme;
    // In the order of the fonts list, so a cellXfs fontId indexes it directly; entry 0 is the
    // default font.
    QList<FontInfo> m_fonts;
    QList<int> m_fills; // palette index per fill, -1 for none
    // Each entry is indexed by int(BorderSide); sides without a style keep a default CellBorder.
    QList<std::array<CellBorder, 4>> m_borders;
    QList<CellFormat> m_cellFormats; // per cellXfs entry
    QHash<int, QString> m_numberFormats; // the file's own format codes by id
    // Keyed by the si attribute; cleared for every sheet.
    QHash<int, PendingSharedFormula> m_sharedFormulas;
    bool m_date1904 = false;
};

// Part names inside the zip: relative to the folder of the part that names them, or absolute
// when they start with '/'.
QString resolvePart(const QString &fromPart, const QString &target)
{
    // For example "worksheets/sheet1.xml" named from "xl/workbook.xml" becomes
    // "xl/worksheets/sheet1.xml"; cleanPath folds "../" steps. From the package root (empty
    // fromPart) the target is used as it stands.
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = fromPart.lastIndexOf(u'/');
    return QDir::cleanPath((slash < 0 ? QString() : fromPart.left(slash + 1)) + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty root part gives "_rels/.rels"
// because lastIndexOf returns -1.
QString relsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1)
        + QLatin1String(".rels");
}

// Called after each reading loop ends; a part cut off mid-element also sets the error.
void XlsxImport::checkXml(const QXmlStreamReader &xml, const QString &part) const
{
    if (xml.hasError())
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "\"%1\" is damaged: its part \"%2\" is not "
                                                   "well-formed XML (%3).")
                           .arg(m_fileName, part, xml.errorString()));
}

// A part without a rels part has no relationships, which is not an error.
QHash<QString, QString> XlsxImport::relationships(const QString &part) const
{
    QHash<QString, QString> targets;
    const QString relsPart = relsPartOf(part);
    const QByteArray bytes = m_zip.readIfPresent(relsPart);
    if (bytes.isEmpty())
        return targets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name() != QLatin1String("Relationship"))
            continue;
        // Known by id, and by the last word of the type ("styles", "theme") for the few parts
        // a workbook has one of.
        const QString target = resolvePart(part, attribute(xml, "Target"));
        targets.insert(attribute(xml, "Id"), target);
        targets.insert(attribute(xml, "Type").section(u'/', -1), target);
    }
    checkXml(xml, relsPart);
    return targets;
}

void XlsxImport::run()
{
    // The root rels give the workbook part; without them the usual location is assumed.
    QString workbookPart = relationships(QString()).value(QStringLiteral("officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    // Theme before styles, since colour() reads m_theme while styles are parsed; shared strings
    // must exist before any cell is read.
    const QHash<QString, QString> rels = relationships(workbookPart);
    if (rels.contains(QStringLiteral("theme")))
        readTheme(rels.value(QStringLiteral("theme")));
    if (rels.contains(QStringLiteral("sharedStrings")))
        readSharedStrings(rels.value(QStringLiteral("sharedStrings")));
    if (rels.contains(QStringLiteral("styles")))
        readStyles(rels.value(QStringLiteral("styles")));

    QList<std::pair<QString, QString>> sheets; // name, part
    QXmlStreamReader xml(m_zip.read(workbookPart));
    while (!xml.atEnd()) {
        // The else branch tests tokenType because readNext has already advanced here.
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("workbookPr")) {
            const QString date1904 = attribute(xml, "date1904");
            m_date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (xml.tokenType() == QXmlStreamReader::StartElement
                   && xml.name() == QLatin1String("sheet")) {
            // The sheet's r:id is in the relationships namespace; an id missing from the rels
            // gives an empty part name.
            sheets.append({attribute(xml, "name"),
                           rels.value(xml.attributes()
                                          .value(QLatin1String("http://schemas.openxmlformats.org/"
                                                               "officeDocument/2006/relationships"),
                                                 QLatin1String("id"))
                                          .toString())});
        }
    }
    checkXml(xml, workbookPart);
    if (sheets.isEmpty())
        throw AppError(
            QCoreApplication::translate("SheetFile", "\"%1\" holds no worksheet.").arg(m_fileName));
    // Held for the whole loop, so every sheet is added and filled within one group.
    Workbook::UpdateGroup group(m_workbook);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // The workbook's existing first sheet is reused; further sheets are added.
        Worksheet *sheet = i == 0 ? m_workbook.worksheet() : m_workbook.addWorksheet();
        sheet->name = sheets.at(i).first;
        // Chart sheets and the like have no part of their own we can read: left empty.
        if (m_zip.contains(sheets.at(i).second))
            readSheet(*sheet, sheets.at(i).second);
    }
}

void XlsxImport::readTheme(const QString &part)
{
    const QByteArray bytes = m_zip.readIfPresent(part);
    if (bytes.isEmpty())
        return;
    QXmlStreamReader xml(bytes);
    // Only colours inside the first clrScheme are collected; the break at its end ignores srgbClr
    // elements of later schemes.
    bool inScheme = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("clrScheme"))
            inScheme = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("clrScheme"))
            break;
        else if (inScheme && xml.isStartElement()) {
            if (xml.name() == QLatin1String("srgbClr"))
                m_theme.append(QColor(u'#' + attribute(xml, "val")));
            else if (xml.name() == QLatin1String("sysClr"))
                m_theme.append(QColor(u'#' + attribute(xml, "lastClr")));
        }
    }
    checkXml(xml, part);
    // The scheme lists dark 1, light 1, dark 2, light 2; theme indexes start with the lights.
    if (m_theme.size() >= 4) {
        // For example dk1, lt1, dk2, lt2 becomes lt1, dk1, lt2, dk2.
        m_theme.swapItemsAt(0, 1);
        m_theme.swapItemsAt(2, 3);
    }
}

void XlsxImport::readSharedStrings(const QString &part)
{
    QXmlStreamReader xml(m_zip.read(part));
    QString current;
    // Depth of open rPh elements; <t> inside phonetic runs is skipped so only the shown text is
    // kept.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Rich-text runs each hold a <t>, and all of them are appended to the current string.
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si"))
                m_sharedStrings.append(current);
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    checkXml(xml, part);
}

std::optional<QColor> XlsxImport::color(const QXmlStreamReader &xml) const
{
    const QXmlStreamAttributes a = xml.attributes();
    std::optional<QColor> result;
    if (a.hasAttribute(QLatin1String("rgb"))) {
        const QString argb = a.value(QLatin1String("rgb")).toString();
        // rgb is ARGB such as "FF1F4E79"; right(6) drops the alpha byte.
        result = QColor(u'#' + argb.right(6));
    } else if (a.hasAttribute(QLatin1String("indexed"))) {
        result = ExcelColors::indexed(m_indexed, a.value(QLatin1String("indexed")).toInt());
    } else if (a.hasAttribute(QLatin1String("theme"))) {
        const int index = a.value(QLatin1String("theme")).toInt();
        // A theme index outside the scheme falls back to black.
        result = index >= 0 && index < m_theme.size() ? m_theme.at(index) : QColor(Qt::black);
    } else if (a.hasAttribute(QLatin1String("auto"))) {
        result = QColor(Qt::black);
    }
    if (result && a.hasAttribute(QLatin1String("tint")))
        result = ExcelColors::tinted(*result, a.value(QLatin1String("tint")).toDouble());
    // An unparsable colour becomes no colour, so callers keep their defaults.
    if (result && !result->isValid())
        result.reset();
    return result;
}

void XlsxImport::readStyles(const QString &part)
{
    const QByteArray bytes = m_zip.read(part);
    // The file's own indexed palette comes last in the part but colours everything before it.
    QXmlStreamReader colors(bytes);
    QList<QColor> indexed;
    // A first pass over the whole part collects rgbColor elements in order, so fills and borders
    // earlier in the part see the file's palette.
    while (!colors.atEnd())
        if (colors.readNext() == QXmlStreamReader::StartElement
            && colors.name() == QLatin1String("rgbColor"))
            indexed.append(QColor(u'#' + attribute(colors, "rgb").right(6)));
    if (!indexed.isEmpty())
        m_indexed = indexed;

    QXmlStreamReader xml(bytes);
    // Set only from string literals, so it stays valid after later readNext calls move the reader
    // on.
    QStringView section;
    FontInfo font;
    QString pattern;
    int fill = -1;
    std::array<CellBorder, 4> border;
    CellBorder *side = nullptr;
    CellFormat format;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        // Entries are appended at their end element, after their child elements have filled in the
        // current font, fill, border or format.
        if (xml.isEndElement()) {
            if (name == QLatin1String("font") && section == QLatin1String("fonts"))
                m_fonts.append(font);
            else if (name == QLatin1String("fill") && section == QLatin1String("fills"))
                m_fills.append(fill);
            else if (name == QLatin1String("border") && section == QLatin1String("borders"))
                m_borders.append(border);
            else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                m_cellFormats.append(format);
            else if (name == section)
                section = {};
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Custom number format codes are kept by id, wherever the element appears.
        if (name == QLatin1String("numFmt")) {
            m_numberFormats.insert(attribute(xml, "numFmtId").toInt(),
                                   attribute(xml, "formatCode"));
            continue;
        }
        if (name == QLatin1String("fonts") || name == QLatin1String("fills")
            || name == QLatin1String("borders") || name == QLatin1String("cellXfs")
            || name == QLatin1String("cellStyleXfs") || name == QLatin1String("dxfs")) {
            // cellStyleXfs and dxfs map to "other", so their font, fill and xf children are not
            // mistaken for the lists cells index.
            section = name == QLatin1String("fonts") ? QStringView(u"fonts")
                : name == QLatin1String("fills")     ? QStringView(u"fills")
                : name == QLatin1String("borders")   ? QStringView(u"borders")
                : name == QLatin1String("cellXfs")   ? QStringView(u"cellXfs")
                                                     : QStringView(u"other");
        } else if (section == QLatin1String("fonts")) {
            if (name == QLatin1String("font"))
                font = FontInfo();
            else if (name == QLatin1String("b"))
                font.bold = flagOn(xml);
            else if (name == QLatin1String("i"))
                font.italic = flagOn(xml);
            else if (name == QLatin1String("strike"))
                font.strikeOut = flagOn(xml);
            else if (name == QLatin1String("u"))
                font.underline = attribute(xml, "val") != QLatin1String("none");
            else if (name == QLatin1String("sz"))
                font.size = attribute(xml, "val").toDouble();
            else if (name == QLatin1String("name"))
                font.name = attribute(xml, "val");
        } else if (section == QLatin1String("fills")) {
            // Each fill starts with no background; a gradientFill leaves it so.
            if (name == QLatin1String("fill")) {
                fill = -1;
                pattern.clear();
            } else if (name == QLatin1String("patternFill"))
                pattern = attribute(xml, "patternType");
            else if (name == QLatin1String("fgColor") && !pattern.isEmpty()
                     && pattern != QLatin1String("none"))
                if (const auto c = color(xml))
                    fill = m_workbook.paletteIndexOf(*c);
        } else if (section == QLatin1String("borders")) {
            // start and end are the direction-neutral names of left and right; a diagonal matches
            // no entry.
            const struct
            {
                const char *element;
                BorderSide side;
            } sides[] = {{"left", BorderSide::West},  {"start", BorderSide::West},
                         {"right", BorderSide::East}, {"end", BorderSide::East},
                         {"top", BorderSide::North},  {"bottom", BorderSide::South}};
            if (name == QLatin1String("border")) {
                border = {};
                side = nullptr;
            } else if (name == QLatin1String("color")) {
                // A <color> applies only to the side element just opened and given a style.
                if (side)
                    if (const auto c = color(xml))
                        side->color = m_workbook.paletteIndexOf(*c);
            } else {
                // Reset for every other element, so a color under a diagonal or a side without a
                // style is dropped.
                side = nullptr;
                for (const auto &entry : sides) {
                    if (name != QLatin1String(entry.element))
                        continue;
                    const QString style = attribute(xml, "style");
                    if (!style.isEmpty() && style != QLatin1String("none")) {
                        // The colour starts at 0 until a <color> child sets it.
                        side = &border[int(entry.side)];
                        *side = {true, lineStyleOf(style), 0};
                    }
                }
            }
        } else if (section == QLatin1String("cellXfs")) {
            if (name == QLatin1String("xf")) {
                format = CellFormat();
                const int fontId = attribute(xml, "fontId").toInt();
                // Font 0 is the default, so name and size are only recorded when they differ from
                // it; a font equal to font 0 in name and size leaves fontName empty and fontSize
                // 0.
                if (fontId > 0 && fontId < m_fonts.size()) {
                    // What the default font gives stays the default.
                    const FontInfo &f = m_fonts.at(fontId);
                    const FontInfo &base = m_fonts.first();
                    format.fontName = f.name == base.name ? QString() : f.name;
                    format.fontSize = f.size == base.size ? 0 : f.size;
                }
                // Bold, italic, underline and strike are taken from any valid font, font 0
                // included.
                if (fontId >= 0 && fontId < m_fonts.size()) {
                    const FontInfo &f = m_fonts.at(fontId);
                    format.bold = f.bold;
                    format.italic = f.italic;
                    format.underline = f.underline;
                    format.strikeOut = f.strikeOut;
                }
                const int fillId = attribute(xml, "fillId").toInt();
                format.background
                    = fillId >= 0 && fillId < m_fills.size() ? m_fills.at(fillId) : -1;
                const int numFmtId = attribute(xml, "numFmtId").toInt();
                // The file's own code for an id wins over the built-in code for that id.
                format.numberFormat = ExcelNumberFormats::cellCode(
                    m_numberFormats.value(numFmtId, ExcelNumberFormats::builtIn(numFmtId)));
                const int borderId = attribute(xml, "borderId").toInt();
                if (borderId >= 0 && borderId < m_borders.size())
                    format.borders = m_borders.at(borderId);
            } else if (name == QLatin1String("alignment")) {
                // Values not in these tables, such as "general" or "justify", give 0;
                // centerContinuous reads as center, start and end as left and right.
                static const QHash<QString, int> horizontal
                    = {{QStringLiteral("left"), 1},  {QStringLiteral("center"), 2},
                       {QStringLiteral("right"), 3}, {QStringLiteral("centerContinuous"), 2},
                       {QStringLiteral("start"), 1}, {QStringLiteral("end"), 3}};
                static const QHash<QString, int> vertical = {{QStringLiteral("top"), 1},
                                                             {QStringLiteral("center"), 2},
                                                             {QStringLiteral("bottom"), 3}};
                // alignment is a child of xf, so this updates the format appended at the xf end
                // element.
                format.hAlign = horizontal.value(attribute(xml, "horizontal"));
                format.vAlign = vertical.value(attribute(xml, "vertical"));
            }
        }
    }
    checkXml(xml, part);
}

void XlsxImport::readSheet(Worksheet &sheet, const QString &part)
{
    QXmlStreamReader xml(m_zip.read(part));
    // si ids are numbered per sheet, so masters of another sheet must not leak in.
    m_sharedFormulas.clear();
    // Starts at -1 so a first <row> without r becomes row 0.
    int row = -1;
    int nextCol = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("col")) {
            // min and max are 1-based; the last column is clamped to the sheet, and a first past
            // it loops over nothing.
            const int first = attribute(xml, "min").toInt() - 1;
            const int last = std::min(attribute(xml, "max").toInt() - 1, Worksheet::MaxColumns - 1);
            const double width = attribute(xml, "width").toDouble();
            // Widths count the default font's digits of 7 pixels, padding included; this is
            // Excel's own conversion.
            if (width > 0 && first >= 0 && attribute(xml, "customWidth") != QLatin1String("0"))
                for (int col = first; col <= last; ++col)
                    sheet.setColumnWidth(col, int((256 * width + 18) / 256 * 7));
        } else if (name == QLatin1String("row")) {
            const QString r = attribute(xml, "r");
            // r is 1-based; a row without r follows the previous one.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            nextCol = 0;
            const QString custom = attribute(xml, "customHeight");
            if (custom == QLatin1String("1") || custom == QLatin1String("true")) {
                SheetIo::checkCell(row, 0);
                // Heights are points; at 96 pixels per inch 15 points become 20 pixels.
                sheet.setRowHeight(row, qRound(attribute(xml, "ht").toDouble() * 96 / 72));
            }
        } else if (name == QLatin1String("c")) {
            readCell(xml, sheet, nextCol, row);
        } else if (name == QLatin1String("mergeCell")) {
            // ref is a range such as "A1:C3", both corners parsed separately.
            const QString ref = attribute(xml, "ref");
            CellReference first, last;
            if (!CellAddress::parse(ref.section(u':', 0, 0), first)
                || !CellAddress::parse(ref.section(u':', 1, 1), last))
                throw AppError(QCoreApplication::translate("SheetFile",
                                                           "\"%1\" is damaged: \"%2\" is no "
                                                           "range of cells.")
                                   .arg(m_fileName, ref));
            // The rectangle takes columns as x and rows as y, both corners inclusive.
            sheet.addMerge(QRect(QPoint(first.col, first.row), QPoint(last.col, last.row)));
        }
    }
    checkXml(xml, part);
}

void XlsxImport::readCell(QXmlStreamReader &xml, Worksheet &sheet, int &nextCol, int row)
{
    // Without r the cell goes at the running column of the current row.
    CellReference where {row, nextCol};
    const QString r = attribute(xml, "r");
    if (!r.isEmpty() && !CellAddress::parse(r, where))
        throw AppError(
            QCoreApplication::translate("SheetFile", "\"%1\" is damaged: \"%2\" is no cell name.")
                .arg(m_fileName, r));
    SheetIo::checkCell(where.row, where.col);
    // Keeps the running column next to the last cell, so later cells without r follow it.
    nextCol = where.col + 1;
    const QString type = attribute(xml, "t");
    // A missing s gives 0, the default xf, which is treated as no format below.
    const int style = attribute(xml, "s").toInt();
    QString valueText;
    QString formula;
    bool hasValue = false;
    bool hasFormula = false;
    // Walks the children of <c> until its end element.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("v")) {
            valueText = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == QLatin1String("f")) {
            const QString shared
                = attribute(xml, "t") == QLatin1String("shared") ? attribute(xml, "si") : QString();
            formula = xml.readElementText();
            hasFormula = true;
            if (!shared.isEmpty()) {
                // The first cell of a shared formula gives its text; the others copy it.
                const int id = shared.toInt();
                // The master cell carries the text and is stored; a dependent with the same si
                // gets the master's formula shifted by its offset, e.g. master at row 1 col 2 and
                // dependent at row 3 col 2 shift by 2 rows and 0 columns. An unknown si leaves the
                // formula empty.
                if (!formula.isEmpty())
                    m_sharedFormulas.insert(id, {formula, where.row, where.col});
                else if (const auto it = m_sharedFormulas.constFind(id);
                         it != m_sharedFormulas.cend())
                    formula = FormulaReferences::translate(it->formula, where.row - it->row,
                                                           where.col - it->col);
            }
        } else if (xml.name() == QLatin1String("is")) {
            // Inline strings hold either a plain <t> or runs of <r><t>; phonetic and other
            // children are skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("t"))
                    valueText += xml.readElementText();
                else if (xml.name() == QLatin1String("r"))
                    while (xml.readNextStartElement())
                        if (xml.name() == QLatin1String("t"))
                            valueText += xml.readElementText();
                        else
                            xml.skipCurrentElement();
                else
                    xml.skipCurrentElement();
            }
            hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    QVariant value;
    if (hasValue) {
        if (type == QLatin1String("s")) {
            const int index = valueText.toInt();
            // An out-of-range index gives an empty string, which is then not stored.
            value = index >= 0 && index < m_sharedStrings.size() ? m_sharedStrings.at(index)
                                                                 : QString();
        } else if (type == QLatin1String("b")) {
            value = valueText.trimmed() == QLatin1String("1");
        } else if (type == QLatin1String("e")) {
            const int code = CellError::codeOf(valueText.trimmed());
            // Error text that codeOf does not know becomes the Value error.
            value
                = QVariant::fromValue(CellError {code ? CellError::Code(code) : CellError::Value});
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                   || type == QLatin1String("d")) {
            value = valueText;
        } else {
            // Numeric (t="n" or no t) cells; text that does not parse as a number is kept as text.
            bool ok = false;
            const double number = valueText.toDouble(&ok);
            value = ok ? QVariant(number) : QVariant(valueText);
        }
    }
    const CellFormat *format
        = style > 0 && style < m_cellFormats.size() ? &m_cellFormats.at(style) : nullptr;
    // Only styled cells are passed to from1904, together with their number format.
    if (m_date1904 && format)
        value = ExcelNumberFormats::from1904(value, format->numberFormat);
    if (hasFormula && !formula.isEmpty()) {
        // The stored formula text drops these function-name prefixes; the cell value is kept as
        // its cached result.
        formula.remove(QLatin1String("_xlfn."));
        formula.remove(QLatin1String("_xlws."));
        sheet.setFormula(where.row, where.col, formula, value);
    } else if (value.isValid()
               && !(value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        sheet.setValue(where.row, where.col, value);
    }
    // A format equal to the default is not stored.
    if (format && *format != CellFormat())
        sheet.setFormat(where.row, where.col, *format);
}

} // namespace

namespace XlsxReader {

// Fills the given workbook; damaged content throws AppError naming fileName.
void read(Workbook &workbook, const QByteArray &bytes, const QString &fileName)
{
    XlsxImport(workbook, bytes, fileName).run();
}

} // namespace XlsxReader
