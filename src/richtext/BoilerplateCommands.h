#pragma once

#include "ContentFolders.h"
#include "MacroExpansion.h"

#include <QObject>

#include <functional>

class Dialogs;
class QComboBox;
class QWidget;
class RichTextControl;

// Boilerplates: stock texts kept as RTF files in the folder "Boilerplates/", offered in a
// drop-down list. Choosing one replaces the note's text with it after filling in its macros;
// the note's text can be saved as a new one.
class BoilerplateCommands : public QObject
{
    Q_OBJECT
public:
    // fileName gives the path of the open notebook; dialogs are shown over window.
    BoilerplateCommands(RichTextControl &reEdit, QComboBox &cboBoilerPlates, Dialogs &dialogs,
                        QWidget &window, ContentFolders folders, std::function<QString()> fileName,
                        QObject *parent = nullptr);

    void cboBoilerPlatesDropDown(); // fills the list
    // Puts the chosen boilerplate in place of the note's text; false when nothing changed (the
    // user cancelled a field's question).
    bool cboBoilerPlatesChange(int index);
    void btnExport2Click(); // saves the note's text as a boilerplate

    // What the macros expand to now, asking for fields with input boxes.
    MacroValues macroValues() const;

    // The product and version "$Version$" stands for.
    static QString versionText();

    // The clock the date and time macros read; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    RichTextControl &m_reEdit;
    QComboBox &m_list;
    Dialogs &m_dialogs;
    QWidget &m_window;
    ContentFolders m_folders;
    std::function<QString()> m_fileName;
};
