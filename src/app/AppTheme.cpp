#include "AppTheme.h"

#include "IniFile.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace AppTheme {

namespace {

struct Role
{
    QPalette::ColorRole role;
    QColor active;
    QColor disabled;
};

QPalette paletteOf(std::initializer_list<Role> roles)
{
    QPalette palette;
    for (const Role &r : roles) {
        palette.setColor(QPalette::Active, r.role, r.active);
        palette.setColor(QPalette::Inactive, r.role, r.active);
        palette.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return palette;
}

} // namespace

Theme fromSetting(const QString &value)
{
    const QString name = value.trimmed().toLower();
    if (name == u"light")
        return Theme::Light;
    if (name == u"dark")
        return Theme::Dark;
    return Theme::System;
}

Theme fromSettingsFile(const QString &settingsFile)
{
    return fromSetting(
        IniFile(settingsFile)
            .readString(QStringLiteral("Settings"), QStringLiteral("Theme"), QString()));
}

QPalette lightPalette()
{
    return paletteOf({
        {QPalette::Window, QColor(239, 239, 239), QColor(239, 239, 239)},
        {QPalette::WindowText, QColor(20, 20, 20), QColor(150, 150, 150)},
        {QPalette::Base, Qt::white, QColor(239, 239, 239)},
        {QPalette::AlternateBase, QColor(247, 247, 247), QColor(247, 247, 247)},
        {QPalette::Text, QColor(20, 20, 20), QColor(150, 150, 150)},
        {QPalette::PlaceholderText, QColor(120, 120, 120), QColor(160, 160, 160)},
        {QPalette::Button, QColor(239, 239, 239), QColor(239, 239, 239)},
        {QPalette::ButtonText, QColor(20, 20, 20), QColor(150, 150, 150)},
        {QPalette::BrightText, Qt::white, Qt::white},
        {QPalette::Light, Qt::white, Qt::white},
        {QPalette::Midlight, QColor(227, 227, 227), QColor(227, 227, 227)},
        {QPalette::Mid, QColor(160, 160, 160), QColor(160, 160, 160)},
        {QPalette::Dark, QColor(120, 120, 120), QColor(120, 120, 120)},
        {QPalette::Shadow, QColor(80, 80, 80), QColor(80, 80, 80)},
        {QPalette::Highlight, QColor(48, 140, 198), QColor(145, 145, 145)},
        {QPalette::HighlightedText, Qt::white, Qt::white},
        {QPalette::Link, QColor(0, 90, 180), QColor(120, 120, 160)},
        {QPalette::LinkVisited, QColor(110, 50, 160), QColor(120, 120, 160)},
        {QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220)},
        {QPalette::ToolTipText, Qt::black, Qt::black},
    });
}

QPalette darkPalette()
{
    // Text on windows and fields keeps a contrast above 7:1; disabled text stays readable.
    return paletteOf({
        {QPalette::Window, QColor(45, 45, 48), QColor(45, 45, 48)},
        {QPalette::WindowText, QColor(230, 230, 230), QColor(130, 130, 130)},
        {QPalette::Base, QColor(30, 30, 32), QColor(45, 45, 48)},
        {QPalette::AlternateBase, QColor(40, 40, 44), QColor(40, 40, 44)},
        {QPalette::Text, QColor(230, 230, 230), QColor(130, 130, 130)},
        {QPalette::PlaceholderText, QColor(150, 150, 150), QColor(110, 110, 110)},
        {QPalette::Button, QColor(58, 58, 62), QColor(50, 50, 53)},
        {QPalette::ButtonText, QColor(230, 230, 230), QColor(130, 130, 130)},
        {QPalette::BrightText, QColor(255, 110, 110), QColor(255, 110, 110)},
        {QPalette::Light, QColor(80, 80, 85), QColor(80, 80, 85)},
        {QPalette::Midlight, QColor(66, 66, 70), QColor(66, 66, 70)},
        {QPalette::Mid, QColor(40, 40, 42), QColor(40, 40, 42)},
        {QPalette::Dark, QColor(25, 25, 27), QColor(25, 25, 27)},
        {QPalette::Shadow, QColor(10, 10, 10), QColor(10, 10, 10)},
        {QPalette::Highlight, QColor(42, 130, 218), QColor(80, 80, 85)},
        {QPalette::HighlightedText, Qt::white, QColor(180, 180, 180)},
        {QPalette::Link, QColor(110, 170, 255), QColor(100, 120, 150)},
        {QPalette::LinkVisited, QColor(190, 140, 255), QColor(100, 120, 150)},
        {QPalette::ToolTipBase, QColor(60, 60, 64), QColor(60, 60, 64)},
        {QPalette::ToolTipText, QColor(230, 230, 230), QColor(230, 230, 230)},
    });
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

void apply(Theme theme)
{
    if (theme == Theme::System)
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(theme == Theme::Dark ? darkPalette() : lightPalette());
}

void keepPaperLight(QWidget &editor)
{
    if (!isDark(editor.palette()))
        return;
    QPalette palette = editor.palette();
    const QPalette paper = lightPalette();
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText}) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, paper.color(group, role));
    }
    editor.setPalette(palette);
}

} // namespace AppTheme
