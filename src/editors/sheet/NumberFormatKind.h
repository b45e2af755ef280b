#pragma once

#include <QString>
#include <QStringList>

// The kinds of number format the sheet's formatting page offers, and the format code each one
// gives cells. Codes read from files are sorted into the kind they look like.
namespace NumberFormatKind {

enum Kind { General, Number, Percent, Currency, Date, Time, Text };

// The names, in the order of Kind.
QStringList names();
// The code of a kind; Currency uses the symbol of the user's locale.
QString code(Kind kind);
Kind kindOf(const QString &code);
// The currency symbol of the user's locale; "$" when it has none.
QString currencySymbol();

} // namespace NumberFormatKind
