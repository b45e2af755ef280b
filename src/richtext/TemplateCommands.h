#pragma once

#include "ContentFolders.h"

#include <QObject>

#include <functional>

class Dialogs;
class QWidget;

// What the template commands need of the open notebook.
struct TemplateNotebook
{
    std::function<void()> newDocument; // asks to save first where that applies
    std::function<bool()> askSaveFirst; // false: the user cancelled
    std::function<void(const QString &fileName)> openDocument;
    std::function<void(const QString &fileName)> saveDocumentCopy;
    // Keeps a copy of a notebook file that a new notebook is about to replace; throws when it
    // cannot.
    std::function<void(const QString &fileName)> keepReplaced;
};

// Templates: whole notebooks kept as ".MqdTem" files in the folder "Templates/". The New button
// offers a blank notebook or a copy of a template; the open notebook can be saved as a template.
class TemplateCommands : public QObject
{
    Q_OBJECT
public:
    // The chooser opens below btnNew; dialogs are shown over window.
    TemplateCommands(QWidget &window, QWidget &btnNew, Dialogs &dialogs, ContentFolders folders,
                     TemplateNotebook notebook, QObject *parent = nullptr);

    void btnNewClick();
    void mnuSaveToTemplateClick();

    // Copies a template byte for byte to fileName, replacing a file there and keeping the
    // template's modification time. Throws AppError naming the file that failed.
    static void copyTemplate(const QString &templateFile, const QString &fileName);

private:
    void newFromTemplate();

    QWidget &m_window;
    QWidget &m_btnNew;
    Dialogs &m_dialogs;
    ContentFolders m_folders;
    TemplateNotebook m_notebook;
};
