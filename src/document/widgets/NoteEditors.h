#pragma once

#include <QByteArray>
#include <QString>

class ImageView;
class RichTextControl;
class TaskListView;

// What the notebook needs of the main window's editors to store a note and to show one.
class NoteEditors
{
public:
    virtual ~NoteEditors() = default;
    virtual RichTextControl &richText() = 0; // reEdit
    virtual RichTextControl &scratchText() = 0; // reEditor
    virtual ImageView &picture() = 0;
    virtual TaskListView &taskList() = 0;
    virtual int pageIndex() const = 0; // 0 rich text, 1 picture, 2 sheet, 3 tasks
    virtual void setPageIndex(int page) = 0;
    virtual int sheetColumnCount() const = 0;
    virtual int sheetRowCount() const = 0;
    virtual void clearSheet() = 0; // the empty sheet of a new note
    // The sheet as its record stores it; empty when the sheet holds nothing.
    virtual QByteArray sheetRecord() = 0;
    virtual void loadSheetRecord(const QByteArray &record) = 0;
    // Writes what is being typed into an editor and not yet entered (a sheet cell before Enter)
    // as Enter would, so that saving, closing or leaving the note keeps it.
    virtual void commitPendingEdits() = 0;
    virtual int treePanelWidth() const = 0;
    virtual void setTreePanelWidth(int width) = 0;
    virtual void applyZoom() = 0; // the rich text zoom again after new content
    virtual void reapplyPictureMode() = 0; // the picture's sizing mode again
    virtual void forgetShownTask() = 0; // the task detail panel shows no task any more
    virtual QString today() const = 0; // today's date as the task list writes dates
};
