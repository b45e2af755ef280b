#pragma once

#include <QPalette>
#include <QString>

class QWidget;

// The colours of the program: the desktop's own, or a light or dark palette of our own on the
// Fusion style, chosen by the key Theme of the section [Settings] of the settings file.
namespace AppTheme {

enum class Theme { System, Light, Dark };

// "system", "light" or "dark" in any case; anything else is System.
Theme fromSetting(const QString &value);
// Reads the key from the settings file; a missing file or key gives System.
Theme fromSettingsFile(const QString &settingsFile);

QPalette lightPalette();
QPalette darkPalette();
// Whether the palette shows light text on dark windows.
bool isDark(const QPalette &palette);

// Sets the style and palette of the application; System leaves the desktop's.
void apply(Theme theme);

// With dark window colours, the page of a document editor stays paper-coloured, dark text on a
// light page: text the user coloured keeps the colour it will print and export in and stays
// legible, and text without a colour of its own takes the page's text colour. With light window
// colours the editor keeps them.
void keepPaperLight(QWidget &editor);

} // namespace AppTheme
