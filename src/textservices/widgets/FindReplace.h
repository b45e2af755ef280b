#pragma once

#include <QObject>

#include <functional>

class Dialogs;
class FindDialog;
class QWidget;
class RichTextControl;

// Find and replace in the rich text editor through two modeless dialogs that live as long as the
// window. A search runs forward from the end of the selection (from the start of the note when
// nothing is selected), selects the match and never wraps around.
class FindReplace : public QObject
{
    Q_OBJECT
public:
    // The dialogs belong to window, which FindDlgClose brings to the front.
    FindReplace(RichTextControl &reEdit, Dialogs &dialogs, QWidget &window,
                QObject *parent = nullptr);
    ~FindReplace() override;

    FindDialog &FindDlg() const { return *m_findDlg; }
    FindDialog &ReplaceDialog() const { return *m_replaceDialog; }

    void ToolButton86Click(); // Find: shows the find dialog
    void btnSearchReplaceClick(); // Replace: shows the replace dialog
    // Find next with the text and options of the dialog that asked; "Text not found" when there
    // is no further match, and the selection then stays.
    void FindDlgFind(const FindDialog &dialog);
    void FindDlgClose();
    // Replaces the selection when it is a match of the replace dialog's text, then finds the
    // next match after it.
    void ReplaceDialogReplace();
    // Replaces every match from the start of the note, as one undo step, and tells how many.
    void ReplaceDialogReplaceAll();

    // Called after a replacement changed the text, to mark the note as changed.
    std::function<void()> markChanged;
    // Runs a handler called from a dialog button, so that the program can show what it throws;
    // without it the handlers are called directly.
    std::function<void(const std::function<void()> &handler)> runCommand;

private:
    void showDialog(FindDialog &dialog);
    void findFrom(const FindDialog &dialog, int start);
    void run(const std::function<void()> &handler);

    RichTextControl &m_reEdit;
    Dialogs &m_dialogs;
    QWidget &m_window;
    FindDialog *m_findDlg;
    FindDialog *m_replaceDialog;
};
