#pragma once

#include "RichTextControl.h"

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

class Dialogs;
class QMenu;
class SheetFormatting;
class TextFormatPage;

// The text formatting commands: character style, font, colours, paragraph alignment, bullets,
// the clipboard and zoom of the rich text editor, with the format controls on TextFormatPage
// kept in step with the selection.
class FormattingCommands : public QObject
{
    Q_OBJECT
public:
    // pageIndex tells which editor is on show: 0 rich text, 1 picture, 2 sheet, 3 tasks.
    // Dialogs are shown over window.
    FormattingCommands(RichTextControl &reEdit, TextFormatPage &page,
                       std::function<int()> pageIndex, Dialogs &dialogs, QWidget &window,
                       QObject *parent = nullptr);
    ~FormattingCommands() override;

    void tbBoldClick();
    void tbItalicClick();
    void tbUnderlineClick();
    void tbLeftAlignClick();
    void tbCenterAlignClick();
    void tbRightAlignClick();
    void tbJustifyClick();
    void miBulletsClick();
    void tbIndentClick();  // the selected paragraphs one tab width to the right
    void tbOutdentClick(); // and back to the left
    void undoClick();
    void redoClick();
    void pastePlainClick(); // Paste Special: the clipboard's text without its formatting
    void insertLinkClick(); // makes the selection a link to an address the user gives
    void cboFontChange();
    void seFontSizeChange();
    void cbForeColorColorChanged();
    void cbBackColorColorChanged();
    void btnFontClick();
    void btnCutClick();
    void btnCopyClick();
    void btnPasteClick();
    void MenuItem68Click(); // Select All

    // Shows the selection's format in the page's controls. The colour buttons change without
    // colouring the text: their handlers see FFormatEventsEnabled false meanwhile.
    void UpdateFormatControls();

    // The zoom ratio of a percentage: the ratio of the nearest zoom step, the smaller step on a
    // tie; 1/1 for zero or less.
    static std::pair<int, int> zoomRatio(int percent);
    void ApplyZoom(int percent);
    void MenuItem1Click(int percent); // a zoom menu entry: remembers the zoom and applies it

    // The zoom menu: 10% to 300%, each entry's data its percentage.
    QMenu *popZoom() const { return m_popZoom.get(); }

    // Whether a change of the colour buttons colours the text.
    bool FFormatEventsEnabled = false;
    int FZoom = 100;
    // Called after a command changed the text's format, to mark the note as changed.
    std::function<void()> markChanged;
    // Runs a handler called from a control or the zoom menu, so that the program can show what
    // the handler throws; without it the handlers are called directly.
    std::function<void(const std::function<void()> &handler)> runCommand;
    // The sheet's branch of the shared handlers, used while the sheet is on show.
    SheetFormatting *sheet = nullptr;

private:
    // Connects the page's controls to the handlers and the colour buttons to the colour dialog.
    void connectPage();
    void toggleStyle(RichTextControl::FontStyle style);
    void align(int alignment, int sheetTag);
    bool onSheetPage() const;
    void changed();
    void run(const std::function<void()> &handler);
    void runHandler(void (FormattingCommands::*handler)());
    bool onTextPage() const;
    void returnFocusToText(QWidget *box);
    void buildZoomMenu();

    RichTextControl &m_reEdit;
    TextFormatPage &m_page;
    std::function<int()> m_pageIndex;
    Dialogs &m_dialogs;
    QWidget &m_window;
    std::unique_ptr<QMenu> m_popZoom;
    bool m_updatingControls = false;
};
