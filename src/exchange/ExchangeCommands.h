#pragma once

#include <QString>

#include <functional>

class Dialogs;
class Grid;
class ImageView;
class QWidget;
class RichTextControl;

// Import and export of the editor page on show: RTF for the rich text, JPEG (or any picture)
// for the picture, spreadsheet files for the sheet; nothing for the task list.
class ExchangeCommands
{
public:
    // pageIndex tells which editor is on show: 0 rich text, 1 picture, 2 sheet, 3 tasks.
    ExchangeCommands(RichTextControl &reEdit, ImageView &picture, Grid &grid,
                     std::function<int()> pageIndex, Dialogs &dialogs, QWidget &window);

    void btnExport1Click();
    void btnImport1Click();
    // The rich text's import and export, whatever page is on show (the File menu's entries).
    void importRtf();
    void exportRtf();

    // The title the sheet's file dialog shows next; empty for the toolkit's own.
    QString dlgSheetTitle() const { return m_dlgSheetTitle; }

    // Called when an import changed the note (a new picture).
    std::function<void()> markChanged;

    static const QString kRtfFilter;
    static const QString kPictureFilter;
    static const QString kSheetFilter;

private:
    void exportPicture();

    RichTextControl &m_reEdit;
    ImageView &m_picture;
    Grid &m_grid;
    std::function<int()> m_pageIndex;
    Dialogs &m_dialogs;
    QWidget &m_window;
    QString m_dlgSheetTitle;
};
