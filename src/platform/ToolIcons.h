#pragma once

#include <QIcon>
#include <QString>

// Icons of the tool buttons and menu entries, looked up by their freedesktop names in the
// installed icon theme, with a picture drawn here for any name the theme lacks, so that no
// button is ever blank.
namespace ToolIcons {

// Picks an installed theme that has the common action icons (Tango, Breeze, Adwaita) when the
// desktop set none; call once at start.
void chooseTheme();
// The icon for a freedesktop name (several names may be given, separated by '|', tried in
// order), else the drawn fallback.
QIcon icon(const QString &names);
// Only the drawn picture; for tests and for names no theme has.
QIcon drawn(const QString &name);

} // namespace ToolIcons
