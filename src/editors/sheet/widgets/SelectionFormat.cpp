#include "SelectionFormat.h"

#include "SheetTableModel.h"
#include "Worksheet.h"

#include <QSet>

namespace {

// The properties the tools show, with the grid's defaults filled in.
struct Shown
{
    QString fontName;
    double fontSize;
    int background;
    bool bold, italic, underline;
    int vAlign;
    QString numberFormat;

    explicit Shown(const CellFormat &format)
        : fontName(format.fontName.isEmpty() ? SheetTableModel::kDefaultFontName : format.fontName),
          fontSize(format.fontSize > 0 ? format.fontSize : SheetTableModel::kDefaultFontSize),
          background(format.background), bold(format.bold), italic(format.italic),
          underline(format.underline), vAlign(format.vAlign), numberFormat(format.numberFormat)
    {
    }
};

} // namespace

SelectionFormat SelectionFormat::read(const Worksheet &sheet, const QRect &range)
{
    SelectionFormat common;
    if (range.isEmpty())
        return common;

    std::optional<Shown> first;
    bool sameName = true, sameSize = true, sameBackground = true, sameStyles = true,
         sameVertical = true, sameNumberFormat = true;
    const auto take = [&](const CellFormat &format) {
        const Shown shown(format);
        if (!first) {
            first = shown;
            return;
        }
        sameName = sameName && shown.fontName == first->fontName;
        sameSize = sameSize && shown.fontSize == first->fontSize;
        sameBackground = sameBackground && shown.background == first->background;
        sameStyles = sameStyles && shown.bold == first->bold && shown.italic == first->italic
            && shown.underline == first->underline;
        sameVertical = sameVertical && shown.vAlign == first->vAlign;
        sameNumberFormat = sameNumberFormat && shown.numberFormat == first->numberFormat;
    };

    // Cells that share a format share its index: each format is looked at once, and the search
    // stops as soon as nothing is common any more.
    const auto nothingCommon = [&] {
        return !sameName && !sameSize && !sameBackground && !sameStyles && !sameVertical
            && !sameNumberFormat;
    };
    const Worksheet::CellMap &cells = sheet.cells();
    QSet<int> seen;
    int previous = -1; // neighbours mostly share their format
    qint64 stored = 0;
    for (int row = range.top(); row <= range.bottom() && !nothingCommon(); ++row) {
        auto it = cells.lower_bound(Worksheet::key(row, range.left()));
        const auto end = cells.upper_bound(Worksheet::key(row, range.right()));
        for (; it != end; ++it) {
            ++stored;
            const int index = it->second.formatIndex;
            if (index == previous)
                continue;
            previous = index;
            if (!seen.contains(index)) {
                seen.insert(index);
                take(sheet.format(row, Worksheet::columnOf(it->first)));
            }
        }
    }
    // Cells of the range that hold nothing have the default format.
    if (!nothingCommon() && stored < qint64(range.width()) * range.height())
        take(CellFormat());

    if (sameName)
        common.fontName = first->fontName;
    if (sameSize)
        common.fontSize = first->fontSize;
    if (sameBackground && first->background >= 0)
        common.background = first->background;
    if (sameStyles) {
        common.bold = first->bold;
        common.italic = first->italic;
        common.underline = first->underline;
    }
    if (sameVertical)
        common.vAlign = first->vAlign;
    if (sameNumberFormat)
        common.numberFormat = first->numberFormat;
    return common;
}
