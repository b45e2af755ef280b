#include "RtfDocumentBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace rtf {

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document, int maxTableDepth)
    : m_document(document), m_cursor(&document),
      m_maxTableDepth(std::clamp(maxTableDepth, 1, kMaxTableDepth))
{
    m_cursor.movePosition(QTextCursor::End);
}

QUrl RtfDocumentBuilder::originalBytesUrl(const QString &imageName)
{
    return QUrl(imageName + QStringLiteral("/original"));
}

// Makes the paragraph a paragraph mark promised and moves into the cell content belongs to.
void RtfDocumentBuilder::beginContent(qsizetype characters)
{
    if (m_paragraphPending)
        startParagraph();
    if (!m_tables.empty())
        moveToPendingCell(m_tables.back());
    m_charactersByDepth[m_tables.size()] += characters;
}

// The new paragraph takes the last paragraph's formats: most paragraphs share them, and then
// ending the paragraph needs no further format change.
void RtfDocumentBuilder::startParagraph()
{
    m_paragraphPending = false;
    if (!m_blockFormatsKnown)
        m_blockFormat = QTextBlockFormat();
    m_cursor.insertBlock(m_blockFormat, m_pendingMark);
    m_blockMark = m_pendingMark;
    m_blockFormatsKnown = true;
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format)
{
    beginContent(text.size());
    m_cursor.insertText(text, format);
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &block, const QTextCharFormat &mark,
                                      const RtfListRequest &list, bool startNew)
{
    beginContent(1);
    if (!m_blockFormatsKnown || m_blockFormat != block) {
        m_cursor.setBlockFormat(block);
        m_blockFormat = block;
    }
    if (!m_blockFormatsKnown || m_blockMark != mark) {
        m_cursor.setBlockCharFormat(mark);
        m_blockMark = mark;
    }
    m_blockFormatsKnown = true;
    if (list.key != 0) {
        QTextList *textList = m_lists.value(list.key);
        if (list.restartsEachRun && m_lastListKey != list.key)
            textList = nullptr;
        if (textList) {
            textList->add(m_cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(list.style);
            format.setIndent(0);
            m_lists.insert(list.key, m_cursor.createList(format));
        }
    }
    m_lastListKey = list.key;
    if (startNew) {
        m_paragraphPending = true;
        m_pendingMark = mark;
    }
}

void RtfDocumentBuilder::insertPicture(const QByteArray &bytes, double widthPoints,
                                       double heightPoints, const QTextCharFormat &format)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return; // a picture we cannot decode is left out rather than shown as garbage
    beginContent(1);
    const QString name = QStringLiteral("rtfimage://%1").arg(++m_pictureCount);
    const QUrl url(name);
    m_document.addResource(QTextDocument::ImageResource, url, image);
    // Keep the original bytes so that saving writes the picture as it came in.
    m_document.addResource(QTextDocument::UserResource, originalBytesUrl(name), bytes);
    QTextImageFormat imageFormat;
    imageFormat.merge(format);
    imageFormat.setName(name);
    // Sizes in the document are pixels at 96 dpi.
    const double width = widthPoints > 0 ? widthPoints * 96.0 / 72.0 : image.width();
    const double height = heightPoints > 0 ? heightPoints * 96.0 / 72.0 : image.height();
    imageFormat.setWidth(width);
    imageFormat.setHeight(height);
    m_cursor.insertImage(imageFormat);
}

void RtfDocumentBuilder::setTableDepth(int depth)
{
    depth = std::clamp(depth, 0, m_maxTableDepth);
    while (static_cast<int>(m_tables.size()) > depth)
        closeTable();
    if (static_cast<int>(m_tables.size()) < depth && m_paragraphPending)
        startParagraph();
    while (static_cast<int>(m_tables.size()) < depth) {
        if (!m_tables.empty())
            moveToPendingCell(m_tables.back());
        openTable();
    }
    if (!m_tables.empty())
        moveToPendingCell(m_tables.back());
}

void RtfDocumentBuilder::endCell(int depth)
{
    setTableDepth(std::max(depth, 1));
    m_tables.back().cellEnded = true;
}

void RtfDocumentBuilder::endRow(int depth)
{
    depth = std::clamp(depth, 1, m_maxTableDepth);
    if (static_cast<int>(m_tables.size()) < depth)
        return; // a row end with no open row has nothing to end
    while (static_cast<int>(m_tables.size()) > depth)
        closeTable();
    OpenTable &open = m_tables.back();
    open.cellEnded = false;
    open.rowEnded = true;
}

void RtfDocumentBuilder::openTable()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    // A table is put into the empty paragraph that follows the text before it, and that
    // paragraph stays behind in front of the table; remove it so no blank line appears.
    const QTextBlock here = m_cursor.block();
    const QTextBlock previous = here.previous();
    bool dropEmptyParagraph = here.length() == 1 && previous.isValid()
                              && QTextCursor(previous).currentFrame() == m_cursor.currentFrame();
    if (dropEmptyParagraph) {
        if (QTextTable *outer = m_cursor.currentTable())
            dropEmptyParagraph = outer->cellAt(previous.position()) == outer->cellAt(here.position());
    }
    const int previousEnd = previous.isValid() ? previous.position() + previous.length() - 1 : 0;
    OpenTable open;
    open.table = m_cursor.insertTable(1, 1, format);
    m_blockFormatsKnown = false;
    m_tables.push_back(open);
    if (dropEmptyParagraph) {
        QTextCursor join(&m_document);
        join.setPosition(previousEnd);
        join.deleteChar();
    }
}

void RtfDocumentBuilder::closeTable()
{
    QTextTable *table = m_tables.back().table;
    m_tables.pop_back();
    m_cursor.setPosition(table->lastPosition() + 1);
    m_blockFormatsKnown = false;
    m_paragraphPending = false; // a paragraph promised inside the table ends with it
}

// Cells follow each other in the document, row by row, and the cursor always stands at the end
// of the cell being filled: the next cell begins one position further on.
void RtfDocumentBuilder::moveToPendingCell(OpenTable &open)
{
    if (open.rowEnded) {
        open.rowEnded = false;
        if (open.row + 1 >= kMaxRowsPerTable) {
            // Very long tables are split so that growing them stays cheap.
            const int depth = static_cast<int>(m_tables.size());
            closeTable();
            while (static_cast<int>(m_tables.size()) < depth)
                openTable();
            return;
        }
        open.table->appendRows(1);
        ++open.row;
        open.column = 0;
        m_cursor.setPosition(open.table->cellAt(open.row, 0).firstPosition());
        m_blockFormatsKnown = false;
        return;
    }
    if (!open.cellEnded)
        return;
    open.cellEnded = false;
    if (open.column + 1 >= kMaxColumns) {
        m_cursor.insertText(QStringLiteral("\t"));
        return; // cells past the column limit share the last cell, separated by tabs
    }
    if (open.column + 1 >= open.table->columns())
        open.table->appendColumns(1);
    ++open.column;
    m_cursor.setPosition(open.table->cellAt(open.row, open.column).firstPosition());
    m_blockFormatsKnown = false;
}

} // namespace rtf
