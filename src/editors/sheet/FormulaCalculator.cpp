#include "FormulaCalculator.h"

#include "Workbook.h"

#include <ixion/address.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>

#include <ixion/exceptions.hpp>

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

QVariant resultValue(const ixion::formula_result &result)
{
    switch (result.get_type()) {
    case ixion::formula_result::result_type::value:
        return result.get_value();
    case ixion::formula_result::result_type::string:
        return QString::fromStdString(result.get_string());
    case ixion::formula_result::result_type::error:
        return QString::fromUtf8(ixion::get_formula_error_name(result.get_error()));
    case ixion::formula_result::result_type::matrix:
        break;
    }
    return QStringLiteral("#VALUE!");
}

} // namespace

namespace FormulaCalculator {

namespace {

struct FormulaCell
{
    ixion::abs_address_t address;
    Worksheet *sheet;
    quint64 key;
};

// Formulas that cannot be calculated get an error result at once: a reference already deleted,
// or a function ixion knows by name but does not implement.
std::optional<QString> knownError(const QString &formula, const QStringList &unimplemented)
{
    if (formula.contains(QLatin1String("#REF!")))
        return QStringLiteral("#REF!");
    for (const QString &name : unimplemented) {
        static const QRegularExpression call(QStringLiteral("\\b(\\w+)\\s*\\("));
        for (const auto &match : call.globalMatch(formula))
            if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("#NAME?");
    }
    return std::nullopt;
}

// One calculation; throws what ixion throws.
void calculate(const QList<Worksheet *> &sheets, const QStringList &unimplemented)
{
    // A sheet of the workbook's size: ixion's default, the size of modern Excel, makes every
    // calculation set up 16384 columns.
    ixion::model_context context(ixion::rc_size_t(Worksheet::MaxRows, Worksheet::MaxColumns));
    const auto resolver
        = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, &context);
    QSet<QString> names;
    for (const Worksheet *sheet : sheets) {
        // ixion needs distinct names; a clash only breaks references by name to that sheet.
        QString name = sheet->name;
        while (name.isEmpty() || names.contains(name.toLower()))
            name += u'_';
        names.insert(name.toLower());
        context.append_sheet(name.toStdString());
    }
    QList<FormulaCell> formulaCells;
    ixion::abs_range_set_t dirty;
    for (int s = 0; s < sheets.size(); ++s) {
        Worksheet *sheet = sheets.at(s);
        for (const auto &[key, cell] : sheet->cells()) {
            const ixion::abs_address_t address(s, Worksheet::rowOf(key), Worksheet::columnOf(key));
            if (!cell.formula.isEmpty()) {
                if (const auto error = knownError(cell.formula, unimplemented)) {
                    sheet->setFormulaResult(key, *error);
                    context.set_string_cell(address, error->toStdString());
                    continue;
                }
                try {
                    context.set_formula_cell(
                        address,
                        ixion::parse_formula_string(context, address, *resolver,
                                                    cell.formula.toStdString()));
                    ixion::register_formula_cell(context, address);
                    formulaCells.append({address, sheet, key});
                    dirty.insert(ixion::abs_range_t(address));
                } catch (const ixion::general_error &) {
                    sheet->setFormulaResult(key, QStringLiteral("#NAME?"));
                }
            } else if (cell.value.typeId() == QMetaType::Double) {
                context.set_numeric_cell(address, cell.value.toDouble());
            } else if (cell.value.isValid()) {
                context.set_string_cell(address, cell.value.toString().toStdString());
            }
        }
    }
    ixion::calculate_sorted_cells(context, ixion::query_and_sort_dirty_cells(context, {}, &dirty),
                                  0);
    for (const FormulaCell &cell : std::as_const(formulaCells))
        cell.sheet->setFormulaResult(cell.key,
                                     resultValue(context.get_formula_result(cell.address)));
}

} // namespace

void recalculate(Workbook &workbook)
{
    const QList<Worksheet *> &sheets = workbook.worksheets();
    if (std::none_of(sheets.begin(), sheets.end(),
                     [](const Worksheet *sheet) { return sheet->hasFormulas(); }))
        return;
    // ixion reports an unimplemented function only while calculating, one at a time.
    static const QRegularExpression functionName(QStringLiteral("name=(\\w+)"));
    QStringList unimplemented;
    for (;;) {
        try {
            calculate(sheets, unimplemented);
            return;
        } catch (const ixion::not_implemented_error &error) {
            const QString name = functionName.match(QString::fromUtf8(error.what())).captured(1);
            if (name.isEmpty() || unimplemented.contains(name))
                break;
            unimplemented.append(name);
        } catch (const std::exception &) {
            break;
        }
    }
    for (Worksheet *sheet : sheets)
        for (const auto &[key, cell] : sheet->cells())
            if (!cell.formula.isEmpty())
                sheet->setFormulaResult(key, QStringLiteral("#VALUE!"));
}

} // namespace FormulaCalculator
