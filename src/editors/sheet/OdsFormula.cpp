/*
 * Converts formulas between OpenDocument's syntax and ours in both directions. toOds hands the
 * formula to FormulaReferences::rewrite with two callbacks: one writes each parsed reference in
 * brackets, the other maps separator characters. fromOds scans the text itself, copying string
 * literals unchanged, turning each bracketed reference back into a plain one and swapping
 * separators elsewhere. Both directions track whether they are inside an inline array's braces,
 * because ';' means a different thing there.
 */
#include "OdsFormula.h"

#include "FormulaReferences.h"

#include <QStringList>

namespace {

// "$Sheet1.A1" or ".A1" inside brackets, to "Sheet1!A1" or "A1".
QString cellFromOds(QStringView part)
{
    // The last dot splits sheet from cell, so a sheet name holding dots stays whole: "$My.Data.B3"
    // gives "My.Data!B3".
    const qsizetype dot = part.lastIndexOf(u'.');
    // Text without a dot, such as a named range, passes through unchanged.
    if (dot < 0)
        return part.toString();
    QStringView sheet = part.left(dot);
    if (sheet.startsWith(u'$'))
        sheet = sheet.mid(1);
    const QString cell = part.mid(dot + 1).toString();
    // ".A1" leaves an empty sheet, so only "A1" is returned.
    return sheet.isEmpty() ? cell : sheet.toString() + u'!' + cell;
}

} // namespace

namespace OdsFormula {

QString toOds(const QString &formula)
{
    const QString body = FormulaReferences::rewrite(
        formula,
        [](const RangeReference &reference) {
            // A range from A1 to B2 on sheet "Data" becomes "[$Data.A1:.B2]"; without a sheet it
            // is "[.A1:.B2]".
            const QString sheet = reference.sheet.isEmpty() ? QString() : u'$' + reference.sheet;
            QString text = u'[' + sheet + u'.' + CellAddress::referenceText(reference.first);
            if (reference.isRange)
                text += QStringLiteral(":.") + CellAddress::referenceText(reference.last);
            return text + u']';
        },
        [inArray = false](QChar c) mutable {
            // Inline arrays part columns with ';' and rows with '|'.
            if (c == u'{' || c == u'}')
                inArray = c == u'{';
            // Our ',' between arguments or array columns becomes ';', and our ';' between array
            // rows becomes '|': "{1,2;3,4}" turns into "{1;2|3;4}".
            if (c == u',')
                return QStringLiteral(";");
            if (c == u';' && inArray)
                return QStringLiteral("|");
            return QString(c);
        });
    return QStringLiteral("of:=") + body;
}

QString fromOds(const QString &formula)
{
    // An '=' among the first eight characters ends a prefix such as "of:=" (at 3) or "oooc:=" (at
    // 5); otherwise reading starts at the first character.
    const qsizetype equals = formula.indexOf(u'=');
    const qsizetype start = equals >= 0 && equals < 8 ? equals + 1 : 0;
    QString out;
    bool inArray = false;
    const qsizetype n = formula.size();
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = formula[i];
        if (c == u'"') {
            qsizetype j = i + 1;
            // A doubled quote is an escaped quote inside the literal, so it is stepped over two at
            // a time; j stops on the closing quote, or at n when none is found.
            while (j < n && !(formula[j] == u'"' && (j + 1 >= n || formula[j + 1] != u'"')))
                j += formula[j] == u'"' ? 2 : 1;
            out += QStringView(formula).mid(i, j + 1 - i);
            i = j;
        } else if (c == u'[') {
            // The reference is split at each ':' outside single quotes, so a quoted sheet name
            // holding ':' stays in one part.
            qsizetype j = i + 1;
            bool quoted = false;
            QStringList parts(QString {});
            for (; j < n && (quoted || formula[j] != u']'); ++j) {
                if (formula[j] == u'\'')
                    quoted = !quoted;
                if (formula[j] == u':' && !quoted)
                    parts.append(QString());
                else
                    parts.last() += formula[j];
            }
            QStringList cells;
            for (const QString &part : parts)
                cells.append(cellFromOds(part));
            // "[.A1:.B2]" gives the parts ".A1" and ".B2", joined back as "A1:B2"; i lands on the
            // ']' and the loop's ++i steps past it.
            out += cells.join(u':');
            i = j;
        } else {
            if (c == u'{' || c == u'}')
                inArray = c == u'{';
            // Outside strings and references, ';' becomes ',' and an array's '|' becomes ';',
            // reversing what toOds writes.
            out += c == u';' ? u',' : c == u'|' && inArray ? u';' : c;
        }
    }
    return out;
}

} // namespace OdsFormula
