#include "CellTable.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

namespace CellTable {

namespace {

QString quotedField(const QString &field)
{
    if (!field.contains(u'\t') && !field.contains(u'\n') && !field.contains(u'\r')
        && !field.startsWith(u'"'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString attribute(const QString &attributes, const QString &name)
{
    const QRegularExpression pattern(
        QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(attributes);
    if (!match.hasMatch())
        return {};
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return {};
}

// The text a cell's HTML shows: tags dropped, entities decoded, line breaks kept.
QString cellText(QString html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression endTag(QStringLiteral("</t[dh]\\s*>.*"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    html.remove(endTag);
    html.replace(lineBreak, QStringLiteral("\x01"));
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar(0x01), u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text.trimmed();
}

} // namespace

QString toTsv(const Rows &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &field : row)
            fields << quotedField(field);
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

Rows fromTsv(const QString &text)
{
    Rows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u'\t') {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            rows << row;
            row.clear();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
        endField();
        rows << row;
    }
    return rows;
}

QString toHtml(const Rows &rows, const Rows &numbers)
{
    QString html = QStringLiteral("<html><head><meta http-equiv=\"content-type\" "
                                  "content=\"text/html; charset=utf-8\"></head><body>"
                                  "<table border=\"0\" cellspacing=\"0\">\n");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QString number
                = r < numbers.size() && c < numbers.at(r).size() ? numbers.at(r).at(c) : QString();
            QString text = rows.at(r).at(c).toHtmlEscaped();
            text.replace(u'\n', QStringLiteral("<br>"));
            html += number.isEmpty()
                ? QStringLiteral("<td>%1</td>").arg(text)
                : QStringLiteral("<td align=\"right\" sdval=\"%1\">%2</td>").arg(number, text);
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table></body></html>\n");
}

Rows fromHtml(const QString &html)
{
    static const QRegularExpression tablePattern(
        QStringLiteral("<table\\b.*?(?:</table\\s*>|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rowPattern(
        QStringLiteral("<tr\\b[^>]*>(.*?)(?=<tr\\b|</table|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(
        QStringLiteral("<t[dh]\\b([^>]*)>(.*?)(?=<t[dh]\\b|</tr|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    const QString table = tablePattern.match(html).captured(0);
    Rows rows;
    // Columns taken by cells of earlier rows that span down, with the rows they still take.
    QList<int> spanningDown;
    auto rowIt = rowPattern.globalMatch(table);
    while (rowIt.hasNext()) {
        const QString rowHtml = rowIt.next().captured(1);
        QStringList row;
        const auto skipSpanned = [&] {
            while (row.size() < spanningDown.size() && spanningDown.at(row.size()) > 0) {
                --spanningDown[row.size()];
                row << QString();
            }
        };
        auto cellIt = cellPattern.globalMatch(rowHtml);
        while (cellIt.hasNext()) {
            const QRegularExpressionMatch cell = cellIt.next();
            skipSpanned();
            const QString attributes = cell.captured(1);
            QString text = cellText(cell.captured(2));
            const QString exact = attribute(attributes, QStringLiteral("sdval"));
            bool isNumber = false;
            exact.toDouble(&isNumber);
            // Booleans carry 1 and 0 as their number; their text says what they are.
            if (isNumber && text.compare(u"TRUE", Qt::CaseInsensitive) != 0
                && text.compare(u"FALSE", Qt::CaseInsensitive) != 0)
                text = exact;
            const int across
                = std::clamp(attribute(attributes, QStringLiteral("colspan")).toInt(), 1, 1024);
            const int down
                = std::clamp(attribute(attributes, QStringLiteral("rowspan")).toInt(), 1, 65536);
            for (int i = 0; i < across; ++i) {
                const qsizetype col = row.size();
                while (spanningDown.size() <= col)
                    spanningDown << 0;
                spanningDown[col] = down - 1;
                row << (i == 0 ? text : QString());
            }
        }
        skipSpanned();
        rows << row;
    }
    return rows;
}

} // namespace CellTable
