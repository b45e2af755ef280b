#pragma once

#include <QColor>
#include <QList>

// Colours as Excel files give them: the 64-entry indexed palette of the classic format (also
// the default for xlsx "indexed" colours) and the tint applied to theme colours.
namespace ExcelColors {

// Entries 0 to 63 of the classic palette; 64 and above (system colours) are not included.
const QList<QColor> &defaultIndexed();
// The colour of an indexed reference: the palette's entry, black for the system foreground (64)
// and anything unknown, white for the system background (65).
QColor indexed(const QList<QColor> &palette, int index);
// Lightens (tint > 0) or darkens (tint < 0) a colour the way Excel applies a theme tint.
QColor tinted(const QColor &color, double tint);

} // namespace ExcelColors
