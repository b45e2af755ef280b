#pragma once

#include <QRect>

namespace WindowPlacement {

// Where a window asked for at `wanted` may go on a screen whose free area is `available`: at
// least `minimum` in size, no larger than the screen, and moved so that it lies wholly on it.
// Absurd values (huge, negative, overflowing) give a usable window all the same.
QRect fit(qint64 left, qint64 top, qint64 width, qint64 height, const QRect &available,
          const QSize &minimum);

} // namespace WindowPlacement
