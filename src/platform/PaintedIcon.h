#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

// Icons drawn in code, painted afresh for every size and device pixel ratio asked for, so that
// they stay sharp on a scaled screen, and in the colours of the palette at the time they are
// painted, so that they follow a change to a dark or light theme.
namespace PaintedIcon {

// Draws the icon into a square of side units (the painter is scaled to the size asked for);
// ink is the palette's button text colour.
using Drawing = std::function<void(QPainter &painter, const QColor &ink)>;

QIcon make(Drawing draw, int side = 32);

} // namespace PaintedIcon
