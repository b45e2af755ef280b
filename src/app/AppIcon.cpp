#include "AppIcon.h"

#include <QFileInfo>

namespace AppIcon {

QString desktopId()
{
    return QStringLiteral(MQ_DESKTOP_ID);
}

QIcon application()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file
            = QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(desktopId());
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(side, side));
    }
    return icon;
}

} // namespace AppIcon
