#pragma once

#include <QObject>

#include <functional>

class Dialogs;
class FindDialog;
class QWidget;
class RichTextControl;

// Find and replace in the rich text editor through two modeless dialogs that live as long as the
// window. A search runs down from the end of the selection (up from its start when the dialog
// says Up), selects the match and wraps around the note's end once, saying so in the status bar.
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
    // Find next with the text and options of the dialog that asked; "Text not found" when the
    // note holds no match, and the selection then stays.
    void FindDlgFind(const FindDialog &dialog);
    // F3 and Shift+F3: the next match below or above with the find dialog's text and options,
    // without showing it; with no text yet the dialog opens.
    void findNext();
    void findPrevious();
    void FindDlgClose();
    // Replaces the selection when it is a match of the replace dialog's text, then finds the
    // next match after it.
    void ReplaceDialogReplace();
    // Replaces every match from the start of the note, as one undo step, and tells how many.
    void ReplaceDialogReplaceAll();

    // Called after a replacement changed the text, to mark the note as changed.
    std::function<void()> markChanged;
    // Shows a short note in the status bar, such as "Search wrapped to the top".
    std::function<void(const QString &note)> statusNote;
    // Runs a handler called from a dialog button, so that the program can show what it throws;
    // without it the handlers are called directly.
    std::function<void(const std::function<void()> &handler)> runCommand;

private:
    void showDialog(FindDialog &dialog);
    void find(const FindDialog &dialog, bool up);
    void findFrom(const FindDialog &dialog, int start, bool up = false);
    void note(const QString &text);
    void run(const std::function<void()> &handler);

    RichTextControl &m_reEdit;
    Dialogs &m_dialogs;
    QWidget &m_window;
    FindDialog *m_findDlg;
    FindDialog *m_replaceDialog;
};
