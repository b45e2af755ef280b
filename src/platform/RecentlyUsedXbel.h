#pragma once

#include <QDateTime>
#include <QString>

// The desktop's list of recently used files, recently-used.xbel (the freedesktop.org desktop
// bookmark format that GTK, GNOME and KDE file dialogs and launchers read).
namespace RecentlyUsedXbel {

// $XDG_DATA_HOME/recently-used.xbel, or ~/.local/share/recently-used.xbel.
QString defaultPath();

struct Use
{
    QString file; // the file used, any path
    QString mimeType; // its media type
    QString application; // the program's name as the list shows it
    QString exec; // how to start it with the file: "'mindquill %u'"
    QDateTime when;
};

// Records a use of a file: adds its bookmark or updates the one it has, with the program among
// its applications and the use counted. The file is rewritten atomically. A list that cannot be
// read as XML is left as it is: it belongs to the desktop. Returns false when the list was not
// updated.
bool add(const QString &xbelPath, const Use &use);

} // namespace RecentlyUsedXbel
