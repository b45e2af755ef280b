#include "TemplateCommands.h"

#include "Dialogs.h"
#include "FileIO.h"
#include "TfrmNewFromTemplate.h"
#include "TfrmNewSelector.h"

#include <QFile>
#include <QFileInfo>

TemplateCommands::TemplateCommands(QWidget &window, QWidget &btnNew, Dialogs &dialogs,
                                   ContentFolders folders, TemplateNotebook notebook,
                                   QObject *parent)
    : QObject(parent), m_window(window), m_btnNew(btnNew), m_dialogs(dialogs),
      m_folders(std::move(folders)), m_notebook(std::move(notebook))
{
}

void TemplateCommands::btnNewClick()
{
    TfrmNewSelector chooser(&m_window);
    chooser.move(m_btnNew.mapToGlobal(QPoint(0, m_btnNew.height())));
    if (m_dialogs.execDialog(chooser) != QDialog::Accepted)
        return;
    if (chooser.FChoice == TfrmNewSelector::Blank)
        m_notebook.newDocument();
    else if (chooser.FChoice == TfrmNewSelector::FromTemplate)
        newFromTemplate();
}

void TemplateCommands::newFromTemplate()
{
    TfrmNewFromTemplate dialog(m_dialogs, m_folders, &m_window);
    if (m_dialogs.execDialog(dialog) != QDialog::Accepted)
        return;
    if (dialog.FTemplateFile.isEmpty()) {
        m_dialogs.showMessage(&m_window, QStringLiteral("No template Selected"));
        return;
    }
    const QString fileName = dialog.newFileName();
    if (fileName.isEmpty()) {
        m_dialogs.showMessage(&m_window, QStringLiteral("No new filename set"));
        return;
    }
    // A notebook of that name is replaced only when the user says so, and a copy of it is kept.
    const bool exists = QFileInfo::exists(fileName);
    if (exists && !dialog.replaceConfirmed()
        && !m_dialogs.askYesNo(&m_window,
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(QFileInfo(fileName).fileName())))
        return;
    // The open notebook is replaced: its unsaved changes are offered for saving first.
    if (!m_notebook.askSaveFirst())
        return;
    if (exists && m_notebook.keepReplaced)
        m_notebook.keepReplaced(fileName);
    copyTemplate(dialog.FTemplateFile, fileName);
    m_notebook.openDocument(fileName);
}

void TemplateCommands::copyTemplate(const QString &templateFile, const QString &fileName)
{
    const QByteArray bytes = FileIO::readAll(templateFile);
    FileIO::writeAtomically(fileName, bytes);
    const QDateTime modified = QFileInfo(templateFile).lastModified();
    QFile copy(fileName);
    // The time is a courtesy: a copy whose time cannot be set is still a good copy.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
}

void TemplateCommands::mnuSaveToTemplateClick()
{
    const QString name
        = m_dialogs.inputBox(&m_window, QStringLiteral("Enter Name For Note"), QString());
    if (name.isEmpty())
        return;
    m_notebook.saveDocumentCopy(m_folders.pathForSaving(name, QStringLiteral(".MqdTem")));
}
