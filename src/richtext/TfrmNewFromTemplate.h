#pragma once

#include "ContentFolders.h"

#include <QDialog>

class Dialogs;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The template chooser: the templates as large icons, and the file name of the new notebook,
// typed or chosen with the browse button.
class TfrmNewFromTemplate : public QDialog
{
    Q_OBJECT
public:
    TfrmNewFromTemplate(Dialogs &dialogs, const ContentFolders &templates,
                        QWidget *parent = nullptr);

    void FormCreate(const ContentFolders &templates); // fills the list
    void lvTemplatesClick();
    void browseClick();

    // The typed or chosen file name without surrounding blanks.
    QString newFileName() const;

    QListWidget *lvTemplates() const { return m_lvTemplates; }
    QLineEdit *feNewFilename() const { return m_feNewFilename; }
    // The new file name exists and the user already agreed to replace it.
    bool replaceConfirmed() const
    {
        return !newFileName().isEmpty() && m_replaceConfirmed == newFileName();
    }
    QToolButton *browseButton() const { return m_browse; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    QString FTemplateDir; // the program's template folder
    QString FTemplateFile; // the chosen template, empty until one is clicked

private:
    Dialogs &m_dialogs;
    QListWidget *m_lvTemplates;
    QLineEdit *m_feNewFilename;
    QString m_replaceConfirmed; // the existing file the user agreed to replace in Browse
    QToolButton *m_browse;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
