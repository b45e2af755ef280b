#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextListFormat>
#include <QUrl>

#include "TableNesting.h"

#include <vector>

class QTextDocument;
class QTextTable;
class QTextList;

namespace rtf {

// Which list a paragraph belongs to. Paragraphs with equal keys share one QTextList, so numbering
// continues across them; key 0 means "not in a list".
struct RtfListRequest
{
    quint64 key = 0;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    bool restartsEachRun = false; // old-style numbering restarts after a paragraph outside the list
};

// Appends text, paragraphs, tables and pictures to a QTextDocument in reading order.
class RtfDocumentBuilder
{
public:
    // Tables nested deeper than maxTableDepth are merged into that level.
    RtfDocumentBuilder(QTextDocument &document, int maxTableDepth);

    void insertText(const QString &text, const QTextCharFormat &format);
    // Ends the current paragraph: gives it its formats and list. With startNew a new paragraph
    // follows, made once something comes to stand in it: a paragraph mark ends its paragraph,
    // so a document ending in \par has no empty paragraph after it.
    void endParagraph(const QTextBlockFormat &block, const QTextCharFormat &mark,
                      const RtfListRequest &list, bool startNew);
    // True after a paragraph mark that nothing has followed yet.
    bool paragraphPending() const { return m_paragraphPending; }
    // The URL under which a picture's original bytes are kept, beside the decoded image.
    static QUrl originalBytesUrl(const QString &imageName);
    // Inserts a picture given as PNG, JPEG or BMP bytes, sized in points (0 = natural size).
    void insertPicture(const QByteArray &bytes, double widthPoints, double heightPoints,
                       const QTextCharFormat &format);

    // Makes the cursor stand in a table cell nested depth levels deep (0: outside every table).
    void setTableDepth(int depth);
    void endCell(int depth);
    void endRow(int depth);

    // The characters put into the document so far, by the number of tables around them.
    const TableNesting::CharactersByDepth &charactersByDepth() const { return m_charactersByDepth; }

    static constexpr int kMaxTableDepth = TableNesting::kMaxDepth;
    static constexpr int kMaxColumns = 64;
    static constexpr int kMaxRowsPerTable = 2000;

private:
    struct OpenTable
    {
        QTextTable *table = nullptr;
        int row = 0;
        int column = 0;
        bool cellEnded = false;
        bool rowEnded = false;
    };
    void beginContent(qsizetype characters);
    void startParagraph();
    void openTable();
    void closeTable();
    void moveToPendingCell(OpenTable &open);

    QTextDocument &m_document;
    QTextCursor m_cursor;
    int m_maxTableDepth;
    TableNesting::CharactersByDepth m_charactersByDepth{};
    std::vector<OpenTable> m_tables;
    // Qt deletes a list when its last paragraph leaves it (an empty paragraph merged away, a
    // block format set again), so the pointers are guarded: a deleted list reads as none.
    QHash<quint64, QPointer<QTextList>> m_lists;
    quint64 m_lastListKey = 0;
    bool m_paragraphPending = false;
    QTextCharFormat m_pendingMark;
    // The formats the cursor's paragraph was made with, to skip setting them again; unknown
    // after the cursor moves to a paragraph the builder did not make.
    bool m_blockFormatsKnown = false;
    QTextBlockFormat m_blockFormat;
    QTextCharFormat m_blockMark;
    int m_pictureCount = 0;
};

} // namespace rtf
