/*
 * Connects two FindDialog instances to searches in the rich text editor and carries them out on
 * the editor's raw text. Every search ends in findFrom, which tries from a start position, then
 * once from the opposite end of the note, and selects what it finds. Replace and Replace All
 * change the text through text cursors and then call markChanged. Button handlers pass through run
 * so that runCommand, when set, can wrap them; each of the three optional callbacks is checked
 * before it is called.
 */
#include "FindReplace.h"

#include "Dialogs.h"
#include "FindDialog.h"
#include "RichTextControl.h"

#include <QTextCursor>
#include <QTextDocument>

#include <vector>

FindReplace::FindReplace(RichTextControl &reEdit, Dialogs &dialogs, QWidget &window,
                         QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_dialogs(dialogs), m_window(window),
      m_findDlg(new FindDialog(FindDialog::Find, &window)),
      m_replaceDialog(new FindDialog(FindDialog::Replace, &window))
{
    // Both dialogs send Find Next to the same handler with themselves as its source, so each
    // search uses the text and options of the dialog that was clicked.
    for (FindDialog *dialog : {m_findDlg, m_replaceDialog}) {
        connect(dialog, &FindDialog::findNext, this,
                [this, dialog] { run([this, dialog] { FindDlgFind(*dialog); }); });
    }
    connect(m_findDlg, &QDialog::finished, this, &FindReplace::FindDlgClose);
    connect(m_replaceDialog, &FindDialog::replace, this,
            [this] { run([this] { ReplaceDialogReplace(); }); });
    connect(m_replaceDialog, &FindDialog::replaceAll, this,
            [this] { run([this] { ReplaceDialogReplaceAll(); }); });
}

FindReplace::~FindReplace() = default;

void FindReplace::ToolButton86Click()
{
    showDialog(*m_findDlg);
}

void FindReplace::btnSearchReplaceClick()
{
    showDialog(*m_replaceDialog);
}

void FindReplace::showDialog(FindDialog &dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void FindReplace::FindDlgFind(const FindDialog &dialog)
{
    find(dialog, dialog.searchUp());
}

void FindReplace::findNext()
{
    if (m_findDlg->findText().isEmpty()) {
        ToolButton86Click();
        return;
    }
    find(*m_findDlg, false);
}

void FindReplace::findPrevious()
{
    if (m_findDlg->findText().isEmpty()) {
        ToolButton86Click();
        return;
    }
    find(*m_findDlg, true);
}

// Down from the end of the selection (from the start of the note when nothing is selected), or
// up from its start.
void FindReplace::find(const FindDialog &dialog, bool up)
{
    const int start = m_reEdit.selStart();
    const int length = m_reEdit.selLength();
    // With a selection at 10 of length 4, down starts at 14 and up at 10; with nothing selected,
    // down starts at 0 wherever the caret is.
    findFrom(dialog, up ? start : (length > 0 ? start + length : 0), up);
}

void FindReplace::findFrom(const FindDialog &dialog, int start, bool up)
{
    const QString text = dialog.findText();
    const int options = dialog.findOptions();
    const QString content = m_reEdit.document()->toRawText();
    // The first try runs from start to the end (-1) or back from start. Only when it fails does
    // the second cover the whole text from the opposite end, so any match is found and the wrap is
    // reported.
    int at = up ? RichTextControl::FindTextBackIn(content, text, start, options)
                : RichTextControl::FindTextIn(content, text, start, -1, options);
    if (at < 0) {
        at = up ? RichTextControl::FindTextBackIn(content, text, int(content.size()), options)
                : RichTextControl::FindTextIn(content, text, 0, -1, options);
        if (at >= 0)
            note(up ? QStringLiteral("Search wrapped to the bottom")
                    : QStringLiteral("Search wrapped to the top"));
    } else {
        // A search that did not wrap sends an empty note.
        note({});
    }
    if (at < 0) {
        m_dialogs.showMessage(&m_window, QStringLiteral("Text not found"));
        return;
    }
    m_reEdit.setFocus();
    m_reEdit.setSelStart(at);
    m_reEdit.setSelLength(static_cast<int>(text.size()));
}

void FindReplace::FindDlgClose()
{
    m_window.raise();
    m_window.activateWindow();
}

void FindReplace::ReplaceDialogReplace()
{
    const FindDialog &dialog = *m_replaceDialog;
    const QString text = dialog.findText();
    const int start = m_reEdit.selStart();
    const int length = m_reEdit.selLength();
    // The selection counts as a match only when it has the search text's length and a search over
    // it finds the text at its start. Otherwise Replace acts as Find Next, and nothing is
    // replaced.
    const bool selectionMatches = !text.isEmpty() && length == text.size()
        && m_reEdit.FindText(text, start, length, dialog.findOptions()) == start;
    if (!selectionMatches) {
        FindDlgFind(dialog);
        return;
    }
    QTextCursor cursor = m_reEdit.textCursor();
    // Inserting at the editor's own cursor replaces its selection; the caret then sits after the
    // inserted text.
    cursor.insertText(dialog.replaceText());
    m_reEdit.setTextCursor(cursor);
    if (markChanged)
        markChanged();
    // The next search runs down from the caret rather than through find, which with no selection
    // would start at 0.
    findFrom(dialog, cursor.position());
}

void FindReplace::ReplaceDialogReplaceAll()
{
    const FindDialog &dialog = *m_replaceDialog;
    const QString text = dialog.findText();
    const int options = dialog.findOptions();
    // The matches are found in the text as it was, left to right without overlapping, and
    // replaced from the last one back so that the positions of the others stay valid.
    const QString content = m_reEdit.document()->toRawText();
    std::vector<int> matches;
    // Each search begins after the previous match, so "aa" in "aaaa" matches at 0 and 2 only.
    for (int at = RichTextControl::FindTextIn(content, text, 0, -1, options); at >= 0;
         at = RichTextControl::FindTextIn(content, text, at + static_cast<int>(text.size()), -1,
                                          options))
        matches.push_back(at);
    if (matches.empty()) {
        m_dialogs.showMessage(&m_window, QStringLiteral("Text not found"));
        return;
    }
    QTextCursor cursor(m_reEdit.document());
    // The edit block makes all the replacements a single undo step.
    cursor.beginEditBlock();
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(dialog.replaceText());
    }
    cursor.endEditBlock();
    if (markChanged)
        markChanged();
    m_dialogs.showMessage(&m_window,
                          matches.size() == 1
                              ? QStringLiteral("1 occurrence replaced")
                              : QStringLiteral("%1 occurrences replaced").arg(matches.size()));
}

void FindReplace::note(const QString &text)
{
    if (statusNote)
        statusNote(text);
}

// Without runCommand the handler runs at once, and anything it throws goes to the caller.
void FindReplace::run(const std::function<void()> &handler)
{
    if (runCommand)
        runCommand(handler);
    else
        handler();
}
