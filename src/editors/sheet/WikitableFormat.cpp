#include "WikitableFormat.h"

#include "SheetIo.h"
#include "Workbook.h"

#include <QRegularExpression>

namespace {

// A cell's text as written: "<br />" for line breaks, markup characters kept from the parser
// with <nowiki>.
QString cellMarkup(const QString &text)
{
    QString out = text;
    out.replace(u'\r', QString());
    const bool special = out.contains(u'|') || out.contains(u'!') || out.contains(u'<')
        || out.contains(u'{') || out.contains(u'[') || out.contains(u'\'') || out != out.trimmed();
    if (special)
        out = QStringLiteral("<nowiki>") + out.replace(QLatin1String("</nowiki>"), QString())
            + QStringLiteral("</nowiki>");
    return out.replace(u'\n', QLatin1String("<br />"));
}

QString cellText(QString markup)
{
    // "style=... | content": a single bar outside <nowiki> ends the cell's attributes.
    const qsizetype nowiki = markup.indexOf(QLatin1String("<nowiki>"));
    const qsizetype bar = markup.indexOf(u'|');
    if (bar >= 0 && (nowiki < 0 || bar < nowiki))
        markup = markup.mid(bar + 1);
    markup = markup.trimmed();
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text;
    // Markup outside <nowiki> pieces; their content is taken as it is.
    const QStringList pieces = markup.split(QLatin1String("<nowiki>"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        QString literal;
        if (i > 0) {
            const qsizetype end = piece.indexOf(QLatin1String("</nowiki>"));
            literal = end < 0 ? piece : piece.left(end);
            piece = end < 0 ? QString() : piece.mid(end + 9);
            text += literal.replace(lineBreak, QStringLiteral("\n"));
        }
        text += piece.replace(lineBreak, QStringLiteral("\n"));
    }
    return text;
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
        const QString text = cellText(pending);
        if (!text.isEmpty()) {
            SheetIo::checkCell(row, pendingCol);
            sheet.setValue(row, pendingCol, SheetIo::valueFromText(text));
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
        for (int col = 0; col <= used.right(); ++col) {
            out += col == 0 ? QLatin1String(" ") : QLatin1String(" || ");
            out += cellMarkup(SheetIo::valueText(sheet.value(row, col)));
        }
        out += u'\n';
    }
    out += QLatin1String("|}\n");
    return out.toUtf8();
}

} // namespace WikitableFormat
