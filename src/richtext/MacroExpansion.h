#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// What the macros of a boilerplate expand to.
struct MacroValues
{
    // The clock, read once for "$Date$" and again for "$Time$".
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QLocale locale = QLocale::system();
    QString editorName; // "$Editor$"
    QString fileName; // "$Filename$"
    QString version; // "$Version$"
    // Asks for the value of a field "@[name]@"; an empty answer leaves the field to be asked
    // again, none (the user cancelled) stops the expansion.
    std::function<std::optional<QString>(const QString &name)> askField;
};

// Fills in the macros of a boilerplate's RTF source text, matching them in any mix of upper and
// lower case: removes "\highlight0", "\highlight1" and "\highlight2", then replaces "$Date$",
// "$Time$", "$Editor$", "$Filename$" and "$Version$", then asks for each field "@[name]@" once
// and puts the answer in every place the field stands. A macro counts only where it stands as
// one unbroken run in the RTF source. The values go in as RTF text, so a backslash or a brace in
// them stays text. A field marker that no answer could ever remove ("@[" with no "@" after it,
// a name holding "@", blanks around the name) is left in place and not asked for. None when the
// user cancelled a field's question.
std::optional<QString> ExpandMacros(const QString &text, const MacroValues &values);

// The characters of text from position (counted from 1), at most count of them, without the
// blanks and control characters at either end; empty for a count of 0 or less.
QString TrimmedCopy(const QString &text, int position, int count);

// Text as it stands in RTF source: "\", "{" and "}" escaped, characters beyond ASCII as \uN?,
// and "@" as \'40, so that no value put in can form a field marker.
QString rtfEscaped(const QString &text);
