#include "PdfExport.h"

#include "DocumentPictures.h"
#include "NoteDocument.h"
#include "PdfOutline.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace PdfExport {

namespace {

constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 18;
constexpr double kFooterMm = 8; // the strip at the foot of the body for the page number

void heading(QTextCursor &cursor, const QString &text, int depth, bool newPage)
{
    QTextBlockFormat block;
    block.setTopMargin(newPage ? 0 : 12);
    block.setBottomMargin(8);
    if (newPage)
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCharFormat chars;
    chars.setFontFamilies({QStringLiteral("Arial")});
    chars.setFontPointSize(std::max(12, 20 - 2 * depth));
    chars.setFontWeight(QFont::Bold);
    if (cursor.document()->isEmpty()) { // the first heading takes the document's first block
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(chars);
    } else {
        cursor.insertBlock(block, chars);
    }
    cursor.insertText(text, chars);
}

QTextTable *insertTable(QTextCursor &cursor, int rows, int columns)
{
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorder(0.5);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setTopMargin(8);
    return cursor.insertTable(rows, columns, format);
}

void sheetTable(QTextCursor &cursor, const QList<QStringList> &rows)
{
    if (rows.isEmpty() || rows.first().isEmpty())
        return;
    QTextTable *table = insertTable(cursor, int(rows.size()), int(rows.first().size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            table->cellAt(int(r), int(c)).firstCursorPosition().insertText(rows[r][c]);
    }
    cursor.movePosition(QTextCursor::End);
}

void taskTable(QTextCursor &cursor, const QList<TaskRecord> &tasks)
{
    if (tasks.isEmpty())
        return;
    QTextTable *table = insertTable(cursor, int(tasks.size()) + 1, 7);
    const QStringList headers
        = {QStringLiteral("Done"), QStringLiteral("Task"),     QStringLiteral("Start"),
           QStringLiteral("Due"),  QStringLiteral("Priority"), QStringLiteral("Notes"),
           QStringLiteral("Time")};
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < 7; ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(headers[c], bold);
    for (qsizetype r = 0; r < tasks.size(); ++r) {
        const TaskRecord &task = tasks[r];
        const QStringList cells
            = QStringList {task.checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
                           task.caption}
            + task.subItems;
        for (int c = 0; c < 7; ++c)
            table->cellAt(int(r) + 1, c).firstCursorPosition().insertText(cells.value(c));
    }
    cursor.movePosition(QTextCursor::End);
}

// The size a picture is placed at, in the layout's units (1/96 inch, which Qt scales to the
// device): its own size at its own resolution, 96 dpi when it carries none, made smaller to fit
// room and never larger, so that it is neither cut at the page's edge nor split over two pages.
QSizeF placedSize(const QSizeF &size, const QSizeF &room)
{
    if (size.isEmpty())
        return size;
    const double scale
        = std::min({1.0, room.width() / size.width(), room.height() / size.height()});
    return size * scale;
}

QSizeF ownSize(const QImage &picture)
{
    const auto inches = [](int pixels, int dotsPerMeter) {
        // QImage gives 96 dpi (3780 dots a metre) to pictures that say nothing.
        return dotsPerMeter > 0 ? pixels / (dotsPerMeter * 0.0254) : pixels / 96.0;
    };
    return QSizeF(inches(picture.width(), picture.dotsPerMeterX()) * 96,
                  inches(picture.height(), picture.dotsPerMeterY()) * 96);
}

// Makes every picture of the text fit room, keeping its proportions.
void fitPictures(QTextDocument &text, const QSizeF &room)
{
    DocumentPictures::change(text, [&](QTextImageFormat &format) {
        const QImage image
            = text.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        QSizeF size(format.width(), format.height());
        if (!image.isNull() && (size.width() <= 0 || size.height() <= 0)) {
            const QSizeF own = ownSize(image);
            size = size.width() > 0
                ? QSizeF(size.width(), size.width() * own.height() / own.width())
                : size.height() > 0
                ? QSizeF(size.height() * own.width() / own.height(), size.height())
                : own;
        }
        const QSizeF placed = placedSize(size, room);
        if (placed == size && format.width() > 0 && format.height() > 0)
            return false;
        format.setWidth(placed.width());
        format.setHeight(placed.height());
        return true;
    });
}

} // namespace

QList<int> paint(const QList<ExportNote> &notes, const QString &title, QPagedPaintDevice &device,
                 const ExportProgress &progress)
{
    const double dotsPerMm = device.logicalDpiY() / 25.4;
    const QRectF body(0, 0, device.width(), device.height() - kFooterMm * dotsPerMm);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    document.setPageSize(body.size());
    // The room a picture has, in the layout's units: the text's width, and the page's height
    // less a line for the text around it.
    const QSizeF room(body.width() * 96 / device.logicalDpiX(),
                      body.height() * 96 / device.logicalDpiY() - 48);
    QTextCursor cursor(&document);
    // A single note starts with its own text; more start with a page of contents.
    const bool contentsPage = notes.size() > 1;
    if (contentsPage) {
        heading(cursor, title, 0, false);
        for (const ExportNote &note : notes) {
            QTextBlockFormat line;
            line.setIndent(note.depth + 1);
            cursor.insertBlock(line, QTextCharFormat());
            cursor.insertText(note.title);
        }
    }
    QList<QTextBlock> headings;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        progress.report(int(i), int(notes.size()) * 2);
        const ExportNote &note = notes[i];
        heading(cursor, note.title, note.depth, contentsPage);
        headings.append(cursor.block());
        QTextDocument text;
        NoteDocument::load(note.rtf, text);
        fitPictures(text, room);
        if (!text.isEmpty()) {
            NoteDocument::movePicturesTo(text, QStringLiteral("note%1-").arg(note.nodeId),
                                         document);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertFragment(QTextDocumentFragment(&text));
        }
        const QImage picture = QImage::fromData(note.picture);
        if (!picture.isNull()) {
            const QString name = QStringLiteral("picture%1").arg(note.nodeId);
            document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
            QTextImageFormat image;
            image.setName(name);
            const QSizeF size = placedSize(ownSize(picture), room);
            image.setWidth(size.width());
            image.setHeight(size.height());
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertImage(image);
        }
        taskTable(cursor, note.tasks);
        sheetTable(cursor, note.sheet);
    }

    QList<int> pages;
    for (const QTextBlock &block : headings)
        pages.append(
            int(document.documentLayout()->blockBoundingRect(block).top() / body.height()));
    const int pageCount = document.pageCount();
    QPainter painter(&device);
    const QFont footerFont(QStringLiteral("Arial"), 9);
    for (int page = 0; page < pageCount; ++page) {
        progress.report(int(notes.size()) + int(notes.size()) * page / std::max(1, pageCount),
                        int(notes.size()) * 2);
        if (page > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -page * body.height());
        // The margin to the left is drawn into too: the numbers and bullets of lists stand
        // left of their text and would be cut off at the text's edge.
        const double margin = kMarginMm * dotsPerMm;
        const QRectF clip(-margin, page * body.height(), body.width() + 2 * margin, body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        painter.setClipRect(clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, body.height(), body.width(), kFooterMm * dotsPerMm),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount));
    }
    painter.end();
    progress.report(int(notes.size()) * 2, int(notes.size()) * 2);
    return pages;
}

QByteArray pdf(const QList<ExportNote> &notes, const QString &title, const ExportProgress &progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QList<int> pages;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Mindquill Prime"));
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        pages = paint(notes, title, writer, progress);
    }
    QList<PdfOutline::Entry> outline;
    for (qsizetype i = 0; i < notes.size(); ++i)
        outline.append({notes[i].title, notes[i].depth, pages.value(i)});
    return PdfOutline::add(bytes, outline);
}

} // namespace PdfExport
