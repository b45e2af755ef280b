#pragma once

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

// Pictures of the real window for a person to look at (the README's screenshots), saved when the
// environment variable MQ_SCREENSHOTS names a folder. A popup (menu, tool tip) is a window of its
// own, so it is painted over the window's picture where it shows on the screen.
inline void keepPicture(QWidget &window, const char *name, QWidget *popup = nullptr)
{
    const QString folder = qEnvironmentVariable("MQ_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    QImage picture = window.grab().toImage();
    if (popup && popup->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    picture.save(folder + u'/' + QLatin1String(name));
}
