#include "CellRangeLimit.h"

#include "AppError.h"

#include <QCoreApplication>

namespace CellRangeLimit {

void check(const QRect &range, const QString &command)
{
    const qint64 cells = qint64(range.width()) * range.height();
    if (cells > MostCells)
        throw AppError(QCoreApplication::translate("Grid",
                                                   "%1 cannot take %L2 cells at once; it takes "
                                                   "up to %L3. Select fewer cells and try again.")
                           .arg(command)
                           .arg(cells)
                           .arg(MostCells));
}

} // namespace CellRangeLimit
