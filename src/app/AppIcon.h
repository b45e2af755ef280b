#pragma once

#include <QIcon>
#include <QString>

// The program's identity on the desktop: the reverse-DNS id its desktop entry, metadata, file
// type and icons are installed under, and its icon, rendered from the same drawing as the
// installed one.
namespace AppIcon {

QString desktopId();
// The media type of notebooks, as the installed file type names it.
inline const QString kNotebookMimeType = QStringLiteral("application/x-mindquill-notebook");

// The icon at every size it was rendered at (16 to 256 pixels).
QIcon application();

} // namespace AppIcon
