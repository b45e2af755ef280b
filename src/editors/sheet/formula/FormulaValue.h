#pragma once

#include "CellError.h"

#include <QString>

#include <memory>
#include <vector>

// A rectangle of cells on one sheet, 0-based and inclusive.
struct CellRange
{
    int sheet = 0;
    int top = 0, left = 0, bottom = 0, right = 0;

    bool isCell() const { return top == bottom && left == right; }
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool contains(int s, int row, int col) const
    {
        return s == sheet && row >= top && row <= bottom && col >= left && col <= right;
    }
};

struct Matrix;

// A value while a formula is evaluated: what a cell holds, a reference to cells, or an array.
struct Value
{
    enum class Type : quint8 { Empty, Number, Bool, Text, Error, Ref, Array, Missing };
    Type type = Type::Empty;
    double number = 0; // Number; Bool as 0/1; Error as its code
    QString text;
    CellRange ref;
    std::shared_ptr<const Matrix> array;

    static Value num(double n)
    {
        Value v;
        v.type = Type::Number;
        v.number = n;
        return v;
    }
    static Value boolean(bool b)
    {
        Value v;
        v.type = Type::Bool;
        v.number = b ? 1 : 0;
        return v;
    }
    static Value str(const QString &s)
    {
        Value v;
        v.type = Type::Text;
        v.text = s;
        return v;
    }
    static Value error(CellError::Code code)
    {
        Value v;
        v.type = Type::Error;
        v.number = code;
        return v;
    }
    static Value reference(const CellRange &range)
    {
        Value v;
        v.type = Type::Ref;
        v.ref = range;
        return v;
    }
    static Value matrix(std::shared_ptr<const Matrix> m)
    {
        Value v;
        v.type = Type::Array;
        v.array = std::move(m);
        return v;
    }
    static Value missing()
    {
        Value v;
        v.type = Type::Missing;
        return v;
    }

    bool isError() const { return type == Type::Error; }
    bool isEmpty() const { return type == Type::Empty || type == Type::Missing; }
    CellError::Code errorCode() const { return CellError::Code(int(number)); }
};

struct Matrix
{
    int rows = 0, columns = 0;
    std::vector<Value> values; // row by row
    const Value &at(int r, int c) const { return values[size_t(r) * columns + c]; }
};
