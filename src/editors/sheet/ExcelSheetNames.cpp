#include "ExcelSheetNames.h"

#include "FormulaReferences.h"
#include "Workbook.h"

#include <QSet>

#include <algorithm>

namespace {

QString validName(const QString &name)
{
    QString clean = name;
    for (QChar &c : clean)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    while (clean.startsWith(u'\''))
        clean.remove(0, 1);
    clean = clean.left(ExcelSheetNames::MaxLength);
    while (clean.endsWith(u'\''))
        clean.chop(1);
    return clean.isEmpty() ? QStringLiteral("Sheet") : clean;
}

} // namespace

namespace ExcelSheetNames {

QStringList of(const Workbook &workbook)
{
    // Names that are valid already keep them, so a mended name never takes one of those.
    QStringList names;
    QSet<QString> taken;
    for (const Worksheet *sheet : workbook.worksheets()) {
        const bool valid
            = validName(sheet->name) == sheet->name && !taken.contains(sheet->name.toLower());
        names.append(valid ? sheet->name : QString());
        if (valid)
            taken.insert(sheet->name.toLower());
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!names.at(i).isNull())
            continue;
        const QString base = validName(workbook.worksheet(int(i))->name);
        QString name = base;
        for (int n = 2; taken.contains(name.toLower()); ++n) {
            const QString suffix = QString::number(n);
            name = base.left(MaxLength - suffix.size()) + suffix;
        }
        taken.insert(name.toLower());
        names[i] = name;
    }
    return names;
}

QString renamedFormula(const QString &formula, const Workbook &workbook, const QStringList &names)
{
    QString renamed = formula;
    const QList<Worksheet *> &sheets = workbook.worksheets();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &old = sheets.at(i)->name;
        // A name that differs from an earlier one only in case is never reached by references:
        // they find the earlier sheet.
        const auto first = std::find_if(sheets.cbegin(), sheets.cend(), [&](const Worksheet *s) {
            return s->name.compare(old, Qt::CaseInsensitive) == 0;
        });
        if (old != names.at(i) && first - sheets.cbegin() == i)
            renamed = FormulaReferences::renameSheet(renamed, old, names.at(i));
    }
    return renamed;
}

} // namespace ExcelSheetNames
