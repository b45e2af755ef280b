#include "ExchangeCommands.h"

#include "AppError.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "Grid.h"
#include "ImageView.h"
#include "RichTextControl.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace {

enum Page { TextPage = 0, PicturePage = 1, SheetPage = 2 };

} // namespace

const QString ExchangeCommands::kRtfFilter = QStringLiteral("Rich Text Files (*.rtf)");
const QString ExchangeCommands::kPictureFilter = QStringLiteral("JPEG Images (*.jpg *.jpeg)");
// Descriptions that do not end in their own pattern get it appended, so that the dialog filters by
// the pattern and not by the text in the description's brackets.
const QString ExchangeCommands::kSheetFilter
    = QStringLiteral("Excel spreadsheet (*.xls);;"
                     "Excel XML spreadsheet (*.xlsx);;"
                     "LibreOffice/OpenOffice spreadsheet (*.ods);;"
                     "Comma-delimited files (*.csv);;"
                     "Wikitable (pipes) (.wikitable_pipes) (*.wikitable_pipes);;"
                     "All files (*.*) (*)");

ExchangeCommands::ExchangeCommands(RichTextControl &reEdit, ImageView &picture, Grid &grid,
                                   std::function<int()> pageIndex, Dialogs &dialogs,
                                   QWidget &window)
    : m_reEdit(reEdit), m_picture(picture), m_grid(grid), m_pageIndex(std::move(pageIndex)),
      m_dialogs(dialogs), m_window(window)
{
}

void ExchangeCommands::btnExport1Click()
{
    switch (m_pageIndex()) {
    case TextPage:
        exportRtf();
        break;
    case PicturePage:
        exportPicture();
        break;
    case SheetPage: {
        m_dlgSheetTitle = QStringLiteral("Save To File...");
        const QString path = m_dialogs.saveFileName(&m_window, m_dlgSheetTitle, kSheetFilter,
                                                    QStringLiteral("xls"));
        // Later imports show the load title, also when this export fails.
        m_dlgSheetTitle = QStringLiteral("Load From File...");
        if (!path.isEmpty())
            m_grid.saveToFile(path);
        break;
    }
    default:
        break;
    }
}

void ExchangeCommands::btnImport1Click()
{
    switch (m_pageIndex()) {
    case TextPage:
        importRtf();
        break;
    case PicturePage: {
        const QString path
            = m_dialogs.openFileName(&m_window, QStringLiteral("Import JPEG"), kPictureFilter);
        if (path.isEmpty())
            return;
        m_picture.loadBytes(FileIO::readAll(path));
        if (markChanged)
            markChanged();
        break;
    }
    case SheetPage: {
        const QString path = m_dialogs.openFileName(&m_window, m_dlgSheetTitle, kSheetFilter);
        if (path.isEmpty())
            break;
        if (const QString lost = m_grid.loadFromFile(path).message(); !lost.isEmpty())
            m_dialogs.showMessage(&m_window, lost);
        break;
    }
    default:
        break;
    }
}

void ExchangeCommands::importRtf()
{
    const QString path = m_dialogs.openFileName(&m_window, {}, kRtfFilter);
    if (!path.isEmpty())
        m_reEdit.loadFromFile(path);
}

void ExchangeCommands::exportRtf()
{
    const QString path = m_dialogs.saveFileName(&m_window, {}, kRtfFilter, QStringLiteral("rtf"));
    if (!path.isEmpty())
        m_reEdit.saveToFile(path);
}

// The picture is written in the format its file name asks for; a JPEG name gets the JPEG bytes
// the note holds, unchanged.
void ExchangeCommands::exportPicture()
{
    const QString path = m_dialogs.saveFileName(&m_window, QStringLiteral("Export JPEG To..."),
                                                kPictureFilter, QStringLiteral("jpg"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !m_dialogs.askYesNo(&m_window,
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(QDir::toNativeSeparators(path))))
        return;
    if (!m_picture.hasPicture())
        throw AppError(QStringLiteral("There is no picture to export."));
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || suffix == "jpg" || suffix == "jpeg") {
        FileIO::writeAtomically(path, m_picture.jpegBytes());
        return;
    }
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw AppError(QStringLiteral("Pictures cannot be saved as .%1 files.")
                           .arg(QString::fromLatin1(suffix)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_picture.image().save(&buffer, suffix.constData()))
        throw AppError(QStringLiteral("The picture cannot be saved as %1.")
                           .arg(QDir::toNativeSeparators(path)));
    FileIO::writeAtomically(path, bytes);
}
