#pragma once

#include <QMetaType>
#include <QString>

// An error value of a cell, such as #DIV/0!. Stored in a cell's QVariant; converts to its text.
struct CellError
{
    enum Code : quint8 { Null = 1, Div0, Value, Ref, Name, Num, NA };
    Code code = Value;

    QString text() const;
    // The code of an error text such as "#N/A" (either case); 0 when the text is no error name.
    static int codeOf(QStringView text);
    // Registers the conversion to QString once, so QVariant::toString() gives the error's text.
    static void registerType();
    bool operator==(const CellError &) const = default;
};

Q_DECLARE_METATYPE(CellError)
