#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect fit(qint64 left, qint64 top, qint64 width, qint64 height, const QRect &available,
          const QSize &minimum)
{
    if (available.isEmpty())
        return QRect(int(std::clamp<qint64>(left, -10000, 10000)),
                     int(std::clamp<qint64>(top, -10000, 10000)),
                     int(std::clamp<qint64>(width, minimum.width(), 10000)),
                     int(std::clamp<qint64>(height, minimum.height(), 10000)));
    const qint64 w = std::clamp<qint64>(width, std::min(minimum.width(), available.width()),
                                        available.width());
    const qint64 h = std::clamp<qint64>(height, std::min(minimum.height(), available.height()),
                                        available.height());
    const qint64 x = std::clamp<qint64>(left, available.left(), available.left() + available.width() - w);
    const qint64 y = std::clamp<qint64>(top, available.top(), available.top() + available.height() - h);
    return QRect(int(x), int(y), int(w), int(h));
}

} // namespace WindowPlacement
