#include "FormulaReferences.h"

#include "FormulaParser.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

// Reads a reference at text[i]: an optional sheet prefix ending in '!' and one cell name.
// Returns the length read, 0 when there is none.
qsizetype readCell(const QString &text, qsizetype i, QString &sheet, CellReference &cell)
{
    const qsizetype start = i;
    const qsizetype n = text.size();
    sheet.clear();
    if (i < n && text[i] == u'\'') {
        qsizetype j = i + 1;
        while (j < n && !(text[j] == u'\'' && (j + 1 >= n || text[j + 1] != u'\'')))
            j += text[j] == u'\'' ? 2 : 1;
        if (j + 1 >= n || text[j + 1] != u'!')
            return 0;
        sheet = text.mid(i, j + 1 - i);
        i = j + 2;
    }
    qsizetype end = i;
    while (end < n && isWordChar(text[end]))
        ++end;
    if (sheet.isEmpty() && end < n && text[end] == u'!') {
        sheet = text.mid(i, end - i);
        i = end + 1;
        end = i;
        while (end < n && isWordChar(text[end]))
            ++end;
    }
    if (!CellAddress::parse(QStringView(text).mid(i, end - i), cell))
        return 0;
    // A name followed by '(' is a function such as LOG10.
    qsizetype after = end;
    while (after < n && text[after] == u' ')
        ++after;
    if (after < n && text[after] == u'(')
        return 0;
    return end - start;
}

bool sameSheet(const QString &written, const QString &sheetName)
{
    if (written.isEmpty())
        return true;
    QString name = written;
    if (name.startsWith(u'\'') && name.endsWith(u'\''))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return name.compare(sheetName, Qt::CaseInsensitive) == 0;
}

QString shift(const QString &formula, const QString &sheetName, bool rows, int at, int count)
{
    return FormulaReferences::map(formula, [&](RangeReference &reference) {
        if (!sameSheet(reference.sheet, sheetName))
            return true;
        int &first = rows ? reference.first.row : reference.first.col;
        int &last = rows ? reference.last.row : reference.last.col;
        return FormulaReferences::moveSpan(first, last, at, count);
    });
}

} // namespace

namespace FormulaReferences {

QString rewrite(const QString &formula,
                const std::function<QString(const RangeReference &)> &textOf,
                const std::function<QString(QChar)> &other)
{
    QString out;
    out.reserve(formula.size());
    const qsizetype n = formula.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formula[i];
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(formula[j] == u'"' && (j + 1 >= n || formula[j + 1] != u'"')))
                j += formula[j] == u'"' ? 2 : 1;
            out += QStringView(formula).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        const bool wordStart = (c.isLetter() || c == u'$' || c == u'\'' || c == u'_')
            && (i == 0 || !isWordChar(formula[i - 1]));
        if (!wordStart) {
            // A number or the rest of a word: copy it whole so that "1E5" is no reference.
            qsizetype j = i + 1;
            if (isWordChar(c)) {
                while (j < n && isWordChar(formula[j]))
                    ++j;
                out += QStringView(formula).mid(i, j - i);
            } else {
                out += other(c);
            }
            i = j;
            continue;
        }
        RangeReference reference;
        const qsizetype length = readCell(formula, i, reference.sheet, reference.first);
        if (length == 0) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(formula[j]))
                ++j;
            out += QStringView(formula).mid(i, j - i);
            i = j;
            continue;
        }
        i += length;
        reference.last = reference.first;
        if (i < n && formula[i] == u':') {
            QString secondSheet;
            CellReference second;
            if (const qsizetype more = readCell(formula, i + 1, secondSheet, second)) {
                reference.last = second;
                reference.isRange = true;
                i += 1 + more;
            }
        }
        out += textOf(reference);
    }
    return out;
}

QString map(const QString &formula, const std::function<bool(RangeReference &)> &map)
{
    return rewrite(
        formula,
        [&](const RangeReference &found) {
            RangeReference reference = found;
            return map(reference) ? referenceText(reference) : QStringLiteral("#REF!");
        },
        [](QChar c) { return QString(c); });
}

QString referenceText(const RangeReference &reference)
{
    QString text = reference.sheet.isEmpty() ? QString() : reference.sheet + u'!';
    text += CellAddress::referenceText(reference.first);
    if (reference.isRange)
        text += u':' + CellAddress::referenceText(reference.last);
    return text;
}

QString renameSheet(const QString &formula, const QString &oldName, const QString &newName)
{
    const QString prefix = FormulaParser::sheetPrefix(newName).chopped(1);
    return map(formula, [&](RangeReference &reference) {
        if (!reference.sheet.isEmpty() && sameSheet(reference.sheet, oldName))
            reference.sheet = prefix;
        return true;
    });
}

QString insertRows(const QString &formula, const QString &sheetName, int at, int count)
{
    return shift(formula, sheetName, true, at, count);
}

QString insertColumns(const QString &formula, const QString &sheetName, int at, int count)
{
    return shift(formula, sheetName, false, at, count);
}

QString deleteRows(const QString &formula, const QString &sheetName, int at, int count)
{
    return shift(formula, sheetName, true, at, -count);
}

QString deleteColumns(const QString &formula, const QString &sheetName, int at, int count)
{
    return shift(formula, sheetName, false, at, -count);
}

QString translate(const QString &formula, int rows, int columns)
{
    return map(formula, [&](RangeReference &reference) {
        for (CellReference *cell : {&reference.first, &reference.last}) {
            if (!cell->absRow)
                cell->row += rows;
            if (!cell->absCol)
                cell->col += columns;
            if (cell->row < 0 || cell->col < 0)
                return false;
        }
        return true;
    });
}

bool moveSpan(int &first, int &last, int at, int count)
{
    if (count > 0) {
        if (first >= at)
            first += count;
        if (last >= at)
            last += count;
        return true;
    }
    const int end = at - count; // one past the deleted lines
    if (first >= at && last < end)
        return false;
    auto moveEdge = [&](int p, bool isFirst) {
        if (p >= end)
            return p + count;
        if (p >= at)
            return isFirst ? at : at - 1;
        return p;
    };
    first = moveEdge(first, true);
    last = moveEdge(last, false);
    return true;
}

} // namespace FormulaReferences
