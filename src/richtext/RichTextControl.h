#pragma once

#include <QColor>
#include <QImage>
#include <QTextEdit>

#include "NoteHistories.h"
#include "WavyUnderlines.h"

#include <cstdint>
#include <optional>
#include <utility>

class QIODevice;

// The rich text editor of a note: a QTextEdit whose content goes in and out as RTF, with the
// selection, format, search and zoom operations the rest of the program relies on.
// Positions count characters from 0; a paragraph break counts as one character.
class RichTextControl : public QTextEdit
{
    Q_OBJECT
public:
    enum FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    Q_DECLARE_FLAGS(FontStyles, FontStyle)
    enum FindOption { WholeWord = 1, MatchCase = 2 };
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustify = 3 };
    enum Numbering { NoNumbering = 0, Bullets = 1, Numbers = 2 };
    struct CaretCoordinates
    {
        int line = 0;
        int column = 0;
    };

    explicit RichTextControl(QWidget *parent = nullptr);

    // Content.
    void loadFromStream(QIODevice &stream); // RTF from the current position; replaces everything
    void loadRtf(const QByteArray &rtf);
    void saveToStream(QIODevice &stream) const;
    QByteArray rtf() const;
    void saveToFile(const QString &path) const;
    // RTF when the file begins with "{\rtf" and is named *.rtf; otherwise lines of plain text.
    void loadFromFile(const QString &path);
    void clearContent();
    // Empties the text as one edit that Undo brings back (clearContent forgets the history).
    void clearAsEdit();
    QString plainText() const; // paragraphs separated by line feeds
    int textLength() const;
    // Limit on what the user may type (0: none). Loading and pasting are never cut short: a
    // paste may hold as much as a note can, so nothing pasted is lost.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = std::max(0, length); }

    // Selection.
    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void SelectAll();
    // Pastes the clipboard's text without its formatting.
    void pastePlainText();
    // Makes the selection a link to address, shown blue and underlined; without a selection the
    // address is put in at the caret as the link's text. False for an address that cannot be
    // opened (see isOpenableLink).
    bool setLinkOnSelection(const QString &address);
    // The link address at a point of the viewport, or an empty string.
    QString linkAt(const QPoint &point) const;
    // Whether a link may be opened: web and mail addresses and local files only, so a note
    // cannot start programs through other schemes.
    static bool isOpenableLink(const QString &address);
    CaretCoordinates GetCaretCoordinates() const;
    QString GetWordAtPos(int position) const;
    // Replaces the selection, or else the word at or just before the caret, by replacement, as
    // one undo step. False when there is neither.
    bool replaceWordAtCaret(const QString &replacement);
    int FindText(const QString &text, int start, int length, int options) const;
    // The same search in content, the editor's text as QTextDocument::toRawText gives it, so
    // that many searches can share one copy of the text.
    static int FindTextIn(const QString &content, const QString &text, int start, int length,
                          int options);
    // The last match in content that ends at or before end, or -1.
    static int FindTextBackIn(const QString &content, const QString &text, int end, int options);

    // Character format of the selection: read at the selection's first character (or what will
    // be typed next), written to the selection (or to what will be typed next).
    QString selFontName() const;
    void setSelFontName(const QString &name);
    double selFontSize() const;
    void setSelFontSize(double points);
    QColor selColor() const;
    void setSelColor(const QColor &color);
    QColor selBackColor() const; // invalid when the text has no background
    void setSelBackColor(const QColor &color);
    FontStyles selStyle() const;
    void setSelStyle(FontStyles styles);

    // Paragraph format of the selection. Left indent is where the first line starts; first
    // indent is where the following lines start, relative to the first line; both in points.
    int paraAlignment() const;
    void setParaAlignment(int alignment);
    int numbering() const;
    void setNumbering(int numbering);
    double leftIndent() const;
    void setLeftIndent(double points);
    double firstIndent() const;
    void setFirstIndent(double points);
    // Moves the selected paragraphs, list items among them, by steps tab widths to the right
    // (left for a negative count), never left of the margin. One undo step.
    void indentBy(int steps);
    static constexpr double kIndentStep = 36; // half an inch, the usual tab width

    void SetZoomState(int numerator, int denominator);
    double zoomFactor() const { return m_zoom; }

    // Select all; Arial, 12 points, black; the given first indent; caret at the start.
    void applyDefaultFormat(double firstIndentPoints = 5);

    // Each note keeps its own undo history while the notebook is open. leaveNote puts the
    // content aside as note key's, with its history, when it is what rtf() gave last (that is,
    // what was stored), and leaves the editor empty; returnToNote brings it back when the note's
    // record is still exactly that RTF, and is false otherwise (then load the RTF).
    void leaveNote(int key);
    bool returnToNote(int key, const QByteArray &rtf);
    void forgetNoteHistories();

    // Words marked with a red wave under them (unknown words); the marks follow edits.
    void setUnderlinedWords(QList<QTextCursor> words);
    const QList<QTextCursor> &underlinedWords() const { return m_underlines.ranges(); }

signals:
    void clicked();
    // Ctrl+click on a link, whether or not it may be opened.
    void linkActivated(const QString &address);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void mouseDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QTextCharFormat formatAtSelection() const;
    // Start and end of the run of word or punctuation characters at position.
    std::optional<std::pair<int, int>> wordBounds(int position) const;
    void mergeFormat(const QTextCharFormat &format);
    template<typename Change> void changeBlocks(Change change);
    template<typename Fill> void replaceContent(Fill fill);
    int roomLeft() const;
    void applyZoomDevice();

    void takeDocument(QTextDocument *document);

    // What rtf() wrote last: the document, its revision then and the hash of the bytes.
    struct Written
    {
        const QTextDocument *document = nullptr;
        int revision = -1;
        QByteArray rtf; // shared with what was stored; hashed only when the note is left
    };
    mutable Written m_lastWritten;
    NoteHistories m_histories;
    WavyUnderlines m_underlines;
    int m_maxLength = 0;
    double m_zoom = 1.0;
    QImage m_zoomDevice; // the layout's paint device when zoomed; its resolution is the zoom
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RichTextControl::FontStyles)
