#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <array>

// Line styles of a cell border; the values are the border codes of the border commands.
enum class LineStyle { Thin = 1, Medium = 2, Double = 3 };

// The four borders of a cell, in the order of CellFormat::borders.
enum class BorderSide { North, West, East, South };

struct CellBorder
{
    bool present = false;
    LineStyle style = LineStyle::Thin;
    int color = 0; // palette index
    bool operator==(const CellBorder &) const = default;
};

struct CellFormat
{
    QString fontName; // empty: the grid's default font
    double fontSize = 0; // points; 0: default
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int hAlign = 0; // 0 default, 1 left, 2 centre, 3 right
    int vAlign = 0; // 0 default, 1 top, 2 centre, 3 bottom
    int background = -1; // palette index, -1 none
    std::array<CellBorder, 4> borders;
    // How numbers are shown, as a spreadsheet format code ("0.00", "yyyy-mm-dd"); empty is
    // General.
    QString numberFormat;

    CellBorder &border(BorderSide side) { return borders[static_cast<int>(side)]; }
    const CellBorder &border(BorderSide side) const { return borders[static_cast<int>(side)]; }
    bool operator==(const CellFormat &) const = default;
};

size_t qHash(const CellFormat &format, size_t seed = 0);

struct PaletteEntry
{
    QString name;
    QColor color;
    bool operator==(const PaletteEntry &) const = default;
};
