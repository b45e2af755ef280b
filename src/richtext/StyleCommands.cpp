#include "StyleCommands.h"

#include "Dialogs.h"
#include "IniFile.h"
#include "ParagraphStyle.h"
#include "RichTextControl.h"
#include "TfrmStyleEdit.h"
#include "ToolIcons.h"

#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The editor's alignment list in the order of the style's "Align" value.
constexpr RichTextControl::Alignment kAlignments[]
    = {RichTextControl::AlignLeft, RichTextControl::AlignCenter, RichTextControl::AlignRight,
       RichTextControl::AlignJustify};

} // namespace

StyleCommands::StyleCommands(RichTextControl &reEdit, QListWidget &lvStyles, Dialogs &dialogs,
                             QWidget &window, std::function<QString()> settingsFile,
                             QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_lvStyles(lvStyles), m_dialogs(dialogs), m_window(window),
      m_settingsFile(std::move(settingsFile)),
      m_rowIcon(ToolIcons::icon(QStringLiteral("preferences-desktop-font|format-text-bold")))
{
    m_lvStyles.setIconSize(QSize(32, 32));
    m_lvStyles.setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvStyles.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void StyleCommands::LoadStyleList()
{
    const IniFile settings(m_settingsFile());
    const QStringList names = StyleSettings::readList(settings);
    m_lvStyles.clear();
    for (const QString &name : names)
        new QListWidgetItem(m_rowIcon, name, &m_lvStyles);
}

ParagraphStyle StyleCommands::selectionStyle() const
{
    ParagraphStyle style;
    style.fontName = m_reEdit.selFontName();
    style.fontSize = int(std::lround(m_reEdit.selFontSize()));
    style.fore = m_reEdit.selColor();
    if (const QColor back = m_reEdit.selBackColor(); back.isValid())
        style.back = back;
    const RichTextControl::FontStyles flags = m_reEdit.selStyle();
    style.bold = flags.testFlag(RichTextControl::Bold);
    style.italic = flags.testFlag(RichTextControl::Italic);
    style.underline = flags.testFlag(RichTextControl::Underline);
    style.bullets = m_reEdit.numbering() == RichTextControl::Bullets;
    style.firstIndent = int(std::lround(m_reEdit.firstIndent()));
    style.leftIndent = int(std::lround(m_reEdit.leftIndent()));
    const auto align
        = std::find(std::begin(kAlignments), std::end(kAlignments), m_reEdit.paraAlignment());
    style.align = align == std::end(kAlignments) ? ParagraphStyle::AlignNone
                                                 : int(align - std::begin(kAlignments));
    return style;
}

void StyleCommands::ToolButton24Click()
{
    {
        TfrmStyleEdit editor(m_dialogs, &m_window);
        editor.setStyle(selectionStyle());
        if (m_dialogs.execDialog(editor) == QDialog::Accepted) {
            IniFile settings(m_settingsFile());
            StyleSettings::add(settings, editor.styleName(), editor.style());
            settings.save();
        }
    }
    LoadStyleList();
}

void StyleCommands::ToolButton25Click()
{
    QListWidgetItem *row = m_lvStyles.currentItem();
    if (!row || !row->isSelected())
        return;
    const QString name = row->text();
    IniFile settings(m_settingsFile());
    delete row;
    if (StyleSettings::remove(settings, name)) {
        settings.save();
        LoadStyleList();
    }
}

void StyleCommands::lvStylesClick()
{
    const QListWidgetItem *row = m_lvStyles.currentItem();
    if (!row || !row->isSelected())
        return;
    const IniFile settings(m_settingsFile());
    const QString section = StyleSettings::sectionName(row->text());
    const auto integer = [&](const char *key, int defaultValue) {
        return settings.readInteger(section, QString::fromLatin1(key), defaultValue);
    };
    const auto flag = [&](const char *key) {
        return settings.readBool(section, QString::fromLatin1(key), false);
    };
    // Applied one value after the other: a colour that cannot be read stops the command with
    // what came before it applied.
    m_reEdit.setSelFontName(
        settings.readString(section, QStringLiteral("FontName"), QStringLiteral("Arial")));
    m_reEdit.setSelFontSize(integer("FontSize", 12));
    m_reEdit.setSelColor(
        StyleSettings::readColor(settings, section, QStringLiteral("Fore"), Qt::black));
    m_reEdit.setSelBackColor(
        StyleSettings::readColor(settings, section, QStringLiteral("Back"), Qt::white));
    if (const int align = integer("Align", 0); align >= 0 && align < int(std::size(kAlignments)))
        m_reEdit.setParaAlignment(kAlignments[align]);
    RichTextControl::FontStyles flags;
    flags.setFlag(RichTextControl::Bold, flag("Bold"));
    flags.setFlag(RichTextControl::Italic, flag("Italic"));
    flags.setFlag(RichTextControl::Underline, flag("Underline"));
    m_reEdit.setSelStyle(flags);
    if (flag("Bullets"))
        m_reEdit.setNumbering(RichTextControl::Bullets);
    m_reEdit.setLeftIndent(integer("LeftIndent", 0));
    m_reEdit.setFirstIndent(integer("FirstIndent", 0));
}
