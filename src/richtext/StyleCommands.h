#pragma once

#include <QIcon>
#include <QObject>

#include <functional>

class Dialogs;
class QListWidget;
class QWidget;
class RichTextControl;
struct ParagraphStyle;

// The paragraph styles of the user: the list lvStyles, adding a style captured from the
// selection of the editor, deleting one, and applying one to the selection. The styles live in
// the settings file, which each command opens for its own run.
class StyleCommands : public QObject
{
    Q_OBJECT
public:
    // settingsFile gives the path of the settings file; dialogs are shown over window.
    StyleCommands(RichTextControl &reEdit, QListWidget &lvStyles, Dialogs &dialogs, QWidget &window,
                  std::function<QString()> settingsFile, QObject *parent = nullptr);

    void LoadStyleList();
    void ToolButton24Click(); // add
    void ToolButton25Click(); // delete
    void lvStylesClick(); // apply

    // The formats of the editor's selection, as the style editor shows them.
    ParagraphStyle selectionStyle() const;

private:
    RichTextControl &m_reEdit;
    QListWidget &m_lvStyles;
    Dialogs &m_dialogs;
    QWidget &m_window;
    std::function<QString()> m_settingsFile;
    QIcon m_rowIcon;
};
