#include "ToolStates.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

void ToolStates::enable(const char *objectName, bool enabled)
{
    const QString name = QString::fromLatin1(objectName);
    if (auto *menu = m_window.findChild<QMenu *>(name))
        menu->menuAction()->setEnabled(enabled); // the entry that opens it, too
    if (auto *widget = m_window.findChild<QWidget *>(name))
        widget->setEnabled(enabled);
    else if (auto *action = m_window.findChild<QAction *>(name))
        action->setEnabled(enabled);
}

const QStringList &ToolStates::lockedWhileTiming()
{
    static const QStringList names {
        QStringLiteral("tvNotesMaster"),    QStringLiteral("ToolBar4"),
        QStringLiteral("ToolButton3"),      QStringLiteral("ToolButton5"),
        QStringLiteral("ToolButton7"),      QStringLiteral("ToolButton8"),
        QStringLiteral("ToolButton16"),     QStringLiteral("MenuItem11"),
        QStringLiteral("MenuItem12"),       QStringLiteral("btnNew"),
        QStringLiteral("btnOpen"),          QStringLiteral("mnuMoveUp"),
        QStringLiteral("mnuMoveDown"),      QStringLiteral("mnuIndent"),
        QStringLiteral("mnuOutdent"),       QStringLiteral("mnuSortChildren"),
        QStringLiteral("edtSearch"),        QStringLiteral("dockSearch"),
        QStringLiteral("mnuFindNextMatch"), QStringLiteral("mnuImportFolder"),
        QStringLiteral("mnuReopen"),        QStringLiteral("mnuSaveToTemplate"),
        QStringLiteral("mnuOpenBackup"),    QStringLiteral("mnuImport"),
        QStringLiteral("mnuImportRtf"),     QStringLiteral("ToolButton12"),
        QStringLiteral("grpEditors"),       QStringLiteral("btnImport1")};
    return names;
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
    enable("btnImport1", page != 3 && noteOnShow);

    // Editing a note needs a note on show.
    for (const char *name :
         {"nbEditors",         "grpEditing",        "grpFormat",       "mnuCut",
          "mnuPaste",          "mnuFind",           "mnuReplace",      "mnuBold",
          "mnuItalic",         "mnuUnderline",      "mnuLeft",         "mnuCentre",
          "mnuRight",          "mnuJustify",        "mnuBullets",      "mnuFont",
          "actSpell",          "mnuExportRtf",      "mnuPasteSpecial", "mnuInsertLink",
          "mnuIncreaseIndent", "mnuDecreaseIndent", "mnuFindPrevious"})
        enable(name, noteOnShow);
    enable("mnuImportRtf", noteOnShow);
    enable("ToolButton12", noteOnShow);
    enable("grpEditors", noteOnShow);
    if (auto *hint = m_window.findChild<QWidget *>(QStringLiteral("frmNoNoteHint")))
        hint->setVisible(!noteOnShow);

    // Changing the note on show, or the notebook, waits for the stopwatch. The commands whose
    // state depends on the page or the note on show too have been set above.
    static const QStringList setAbove {QStringLiteral("mnuImportRtf"),
                                       QStringLiteral("ToolButton12"), QStringLiteral("grpEditors"),
                                       QStringLiteral("btnImport1")};
    for (const QString &name : lockedWhileTiming()) {
        if (timing || !setAbove.contains(name))
            enable(name.toLatin1().constData(), !timing);
    }
}

void ToolStates::applyHistory(bool canUndo, bool canRedo)
{
    for (const char *name : {"mnuUndo", "btnUndo"})
        enable(name, canUndo);
    for (const char *name : {"mnuRedo", "btnRedo"})
        enable(name, canRedo);
}
