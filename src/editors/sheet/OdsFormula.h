#pragma once

#include <QString>

// Formulas in OpenDocument's syntax ("of:=SUM([.A1:.B2];1)") and ours ("SUM(A1:B2,1)").
namespace OdsFormula {

QString toOds(const QString &formula);
// Accepts "of:=", "oooc:=" or a bare "="; the result has no leading '='.
QString fromOds(const QString &formula);

} // namespace OdsFormula
