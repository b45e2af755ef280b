#include "WikitableFormat.h"

#include "SheetIo.h"
#include "Workbook.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Characters the parser would take as markup or entities, as entities.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// A cell's text as written: entities for '&', '<' and '>', "<br />" for line breaks, other
// markup characters kept from the parser with <nowiki>, and bold and italic as ''' and ''.
QString cellMarkup(const QString &text, const CellFormat &format)
{
    QString out = escaped(text);
    out.replace(u'\r', QString());
    const bool special = out.contains(u'|') || out.contains(u'!') || out.contains(u'{')
        || out.contains(u'}') || out.contains(u'[') || out.contains(u'\'') || out != out.trimmed();
    if (special)
        out = QStringLiteral("<nowiki>") + out + QStringLiteral("</nowiki>");
    out.replace(u'\n', QLatin1String("<br />"));
    if (out.isEmpty())
        return out;
    const QString marks = QString(2 * format.italic + 3 * format.bold, u'\'');
    return marks + out + marks;
}

// Text with its character references ("&amp;", "&#8364;", "&#x20AC;") decoded.
QString decodeEntities(const QString &text)
{
    static const QHash<QString, QChar> named
        = {{QStringLiteral("amp"), u'&'},   {QStringLiteral("lt"), u'<'},
           {QStringLiteral("gt"), u'>'},    {QStringLiteral("quot"), u'"'},
           {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), QChar(0xA0)}};
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = text.at(i) == u'&' ? text.indexOf(u';', i) : -1;
        if (semicolon > i + 1 && semicolon - i <= 10) {
            const QString name = text.mid(i + 1, semicolon - i - 1);
            bool ok = false;
            char32_t code = 0;
            if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X")))
                code = name.mid(2).toUInt(&ok, 16);
            else if (name.startsWith(u'#'))
                code = name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                out += QString::fromUcs4(&code, 1);
                i = semicolon + 1;
                continue;
            }
            if (const auto it = named.constFind(name); it != named.cend()) {
                out += *it;
                i = semicolon + 1;
                continue;
            }
        }
        out += text.at(i++);
    }
    return out;
}

// A cell's text and whether all of it is bold or italic.
struct CellText
{
    QString text;
    bool bold = true, italic = true;
};

// Adds text shown in the current bold and italic state to the cell.
void addText(const QString &text, bool bold, bool italic, CellText &cell)
{
    if (!text.trimmed().isEmpty()) {
        cell.bold = cell.bold && bold;
        cell.italic = cell.italic && italic;
    }
    cell.text += text;
}

// Adds markup outside <nowiki> to the cell: runs of apostrophes switch bold (''') and italic
// ('') on and off, as the wiki parser reads them.
void addMarkup(const QString &markup, CellText &cell, bool &bold, bool &italic)
{
    QString plain;
    qsizetype i = 0;
    while (i < markup.size()) {
        qsizetype run = 0;
        while (i + run < markup.size() && markup.at(i + run) == u'\'')
            ++run;
        if (run < 2) {
            plain += markup.at(i++);
            continue;
        }
        // Four give one apostrophe and bold; more than five give the rest as apostrophes.
        const qsizetype marks = run >= 5 ? 5 : run == 4 ? 3 : run;
        plain += QString(run - marks, u'\'');
        addText(decodeEntities(plain), bold, italic, cell);
        plain.clear();
        if (marks != 2)
            bold = !bold;
        if (marks != 3)
            italic = !italic;
        i += run;
    }
    addText(decodeEntities(plain), bold, italic, cell);
}

CellText cellText(QString markup)
{
    // "style=... | content": a single bar outside <nowiki> ends the cell's attributes.
    const qsizetype nowiki = markup.indexOf(QLatin1String("<nowiki>"));
    const qsizetype bar = markup.indexOf(u'|');
    if (bar >= 0 && (nowiki < 0 || bar < nowiki))
        markup = markup.mid(bar + 1);
    markup = markup.trimmed();
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    CellText cell;
    bool bold = false;
    bool italic = false;
    qsizetype literalStart = -1; // where the first <nowiki> text begins in cell.text
    qsizetype literalEnd = -1; // where the last one ends
    // Markup outside <nowiki> pieces; their content is taken as it is but for its entities.
    const QStringList pieces = markup.split(QLatin1String("<nowiki>"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        if (i > 0) {
            const qsizetype end = piece.indexOf(QLatin1String("</nowiki>"));
            QString literal = end < 0 ? piece : piece.left(end);
            piece = end < 0 ? QString() : piece.mid(end + 9);
            if (literalStart < 0)
                literalStart = cell.text.size();
            addText(decodeEntities(literal.replace(lineBreak, QStringLiteral("\n"))), bold, italic,
                    cell);
            literalEnd = cell.text.size();
        }
        addMarkup(piece.replace(lineBreak, QStringLiteral("\n")), cell, bold, italic);
    }
    // Spaces the marks leave at the ends are not part of the text; those in <nowiki> are.
    const auto blank
        = [&](qsizetype at) { return cell.text.at(at) == u' ' || cell.text.at(at) == u'\t'; };
    qsizetype first = 0;
    qsizetype last = cell.text.size();
    while (first < (literalStart < 0 ? last : literalStart) && blank(first))
        ++first;
    while (last > std::max(first, literalEnd) && blank(last - 1))
        --last;
    cell.text = cell.text.mid(first, last - first);
    if (cell.text.trimmed().isEmpty())
        cell.bold = cell.italic = false;
    return cell;
}

// Splits a line of cells at the separator, leaving <nowiki> pieces whole.
QStringList splitCells(const QString &cells, const QString &separator)
{
    QStringList parts(QString {});
    qsizetype i = 0;
    while (i < cells.size()) {
        if (cells.mid(i, 8) == QLatin1String("<nowiki>")) {
            const qsizetype end = cells.indexOf(QLatin1String("</nowiki>"), i);
            const qsizetype stop = end < 0 ? cells.size() : end + 9;
            parts.last() += cells.mid(i, stop - i);
            i = stop;
        } else if (cells.mid(i, separator.size()) == separator) {
            parts.append(QString());
            i += separator.size();
        } else {
            parts.last() += cells[i++];
        }
    }
    return parts;
}

} // namespace

namespace WikitableFormat {

void read(Workbook &workbook, const QByteArray &bytes)
{
    Worksheet &sheet = *workbook.worksheet();
    Workbook::UpdateGroup group(workbook);
    int row = -1;
    int col = 0;
    bool rowHasCells = false;
    QString pending; // the last cell, which may continue on the following lines
    int pendingCol = -1;
    const auto flush = [&] {
        if (pendingCol < 0)
            return;
        const CellText cell = cellText(pending);
        if (!cell.text.isEmpty()) {
            SheetIo::checkCell(row, pendingCol);
            sheet.setValue(row, pendingCol, SheetIo::valueFromText(cell.text));
        }
        if (cell.bold || cell.italic) {
            CellFormat format;
            format.bold = cell.bold;
            format.italic = cell.italic;
            sheet.setFormat(row, pendingCol, format);
        }
        pendingCol = -1;
    };
    for (const QString &rawLine : QString::fromUtf8(bytes).split(u'\n')) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("{|")) || trimmed.startsWith(QLatin1String("|+"))) {
            continue;
        }
        if (trimmed.startsWith(QLatin1String("|}"))) {
            flush();
            break;
        }
        if (trimmed.startsWith(QLatin1String("|-"))) {
            flush();
            if (rowHasCells || row < 0)
                ++row;
            rowHasCells = false;
            col = 0;
            continue;
        }
        if (trimmed.startsWith(u'|') || trimmed.startsWith(u'!')) {
            flush();
            if (row < 0)
                row = 0;
            const QString separator
                = trimmed.startsWith(u'!') ? QStringLiteral("!!") : QStringLiteral("||");
            const QStringList parts = splitCells(trimmed.mid(1), separator);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                flush();
                pending = parts.at(i);
                pendingCol = col++;
            }
            rowHasCells = true;
            continue;
        }
        if (pendingCol >= 0)
            pending += u'\n' + line;
    }
    flush();
}

QByteArray write(const Workbook &workbook)
{
    const Worksheet &sheet = *workbook.worksheet();
    const QRect used = sheet.usedRange();
    QString out = QStringLiteral("{| class=\"wikitable\"\n");
    for (int row = 0; row <= used.bottom(); ++row) {
        out += QLatin1String("|-\n|");
        const int last = SheetIo::lastColumnToWrite(sheet, used, row);
        for (int col = 0; col <= last; ++col) {
            out += col == 0 ? QLatin1String(" ") : QLatin1String(" || ");
            out += cellMarkup(SheetIo::valueText(sheet.value(row, col)), sheet.format(row, col));
        }
        out += u'\n';
    }
    out += QLatin1String("|}\n");
    return out.toUtf8();
}

} // namespace WikitableFormat
