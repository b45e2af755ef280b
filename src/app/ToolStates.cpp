#include "ToolStates.h"

#include <QAction>
#include <QWidget>

void ToolStates::enable(const char *objectName, bool enabled)
{
    const QString name = QString::fromLatin1(objectName);
    if (auto *widget = m_window.findChild<QWidget *>(name))
        widget->setEnabled(enabled);
    else if (auto *action = m_window.findChild<QAction *>(name))
        action->setEnabled(enabled);
}

void ToolStates::apply(int page, bool noteOnShow, bool timing)
{
    // The Editing group's tools act on the rich text.
    for (const char *name : {"btnZoom", "btnFind", "btnSearchReplace1", "btnCut", "btnCopy",
                             "btnPaste", "cboBoilerPlates", "btnSaveAsBoiler"})
        enable(name, page == 0);
    enable("btnStartExternalEdit1", page == 0 && noteOnShow);
    enable("MenuItem27", page == 0 && noteOnShow);
    enable("grpStyles", page == 0 && noteOnShow);
    enable("btnExport1", page != 3 && noteOnShow);
    enable("btnImport1", page != 3 && noteOnShow && !timing);

    // Editing a note needs a note on show.
    for (const char *name :
         {"nbEditors", "grpEditing", "grpFormat", "mnuCut", "mnuPaste", "mnuFind", "mnuReplace",
          "mnuBold", "mnuItalic", "mnuUnderline", "mnuLeft", "mnuCentre", "mnuRight", "mnuJustify",
          "mnuBullets", "mnuFont", "actSpell", "mnuExportRtf", "mnuPasteSpecial", "mnuInsertLink",
          "mnuIncreaseIndent", "mnuDecreaseIndent", "mnuFindPrevious"})
        enable(name, noteOnShow);
    enable("mnuImportRtf", noteOnShow && !timing);
    enable("ToolButton12", noteOnShow && !timing);
    enable("grpEditors", noteOnShow && !timing);
    if (auto *hint = m_window.findChild<QWidget *>(QStringLiteral("frmNoNoteHint")))
        hint->setVisible(!noteOnShow);

    // Changing the note on show, or the notebook, waits for the stopwatch.
    for (const char *name :
         {"tvNotesMaster", "ToolBar4", "ToolButton3", "ToolButton5", "ToolButton7", "ToolButton8",
          "ToolButton16", "MenuItem11", "MenuItem12", "btnNew", "btnOpen", "mnuMoveUp",
          "mnuMoveDown", "mnuIndent", "mnuOutdent", "mnuSortChildren",
          "edtSearch", "dockSearch", "mnuFindNextMatch", "mnuImportFolder"})
        enable(name, !timing);
}

void ToolStates::applyHistory(bool canUndo, bool canRedo)
{
    for (const char *name : {"mnuUndo", "btnUndo"})
        enable(name, canUndo);
    for (const char *name : {"mnuRedo", "btnRedo"})
        enable(name, canRedo);
}
