#include "CellAddress.h"

namespace CellAddress {

QString columnName(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

int columnIndex(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int index = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        index = index * 26 + (u - u'A' + 1);
    }
    return index - 1;
}

QString cellName(int row, int col)
{
    return columnName(col) + QString::number(row + 1);
}

QString referenceText(const CellReference &reference)
{
    QString text;
    if (reference.absCol)
        text += u'$';
    text += columnName(reference.col);
    if (reference.absRow)
        text += u'$';
    text += QString::number(reference.row + 1);
    return text;
}

bool parse(QStringView text, CellReference &reference)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    CellReference parsed;
    if (i < n && text[i] == u'$') {
        parsed.absCol = true;
        ++i;
    }
    const qsizetype lettersStart = i;
    while (i < n && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    parsed.col = columnIndex(text.mid(lettersStart, i - lettersStart));
    if (parsed.col < 0)
        return false;
    if (i < n && text[i] == u'$') {
        parsed.absRow = true;
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i != n || i == digitsStart || i - digitsStart > 7)
        return false;
    parsed.row = text.mid(digitsStart).toInt() - 1;
    if (parsed.row < 0)
        return false;
    reference = parsed;
    return true;
}

} // namespace CellAddress
