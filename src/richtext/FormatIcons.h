#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

// Icons of the formatting tools, shared by the text and the sheet pages: the icon theme's where it
// has one, else a picture drawn here, so that no button is ever blank.
namespace FormatIcons {

// A drawing in a 32 by 32 square, whatever the pixmap size, in the given ink.
using Drawing = std::function<void(QPainter &painter, const QColor &ink)>;

QIcon drawnIcon(const Drawing &draw);
// The theme's icon of that name, else the fallback.
QIcon themed(const char *name, const QIcon &fallback);

QIcon bold();
QIcon italic();
QIcon underline();
QIcon fontDialog();
// Lines of a paragraph laid out left, centred, right or justified.
QIcon alignment(Qt::Alignment alignment);
// Lines moved right (more) or left (less) with an arrow that points the same way.
QIcon indent(bool more);

} // namespace FormatIcons
