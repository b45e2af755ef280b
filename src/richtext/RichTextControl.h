#pragma once

#include <QColor>
#include <QImage>
#include <QTextEdit>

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
    QString plainText() const; // paragraphs separated by line feeds
    int textLength() const;
    // Limit on what the user may type or paste (0: none). Loading is never cut short.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = std::max(0, length); }

    // Selection.
    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void SelectAll();
    CaretCoordinates GetCaretCoordinates() const;
    QString GetWordAtPos(int position) const;
    int FindText(const QString &text, int start, int length, int options) const;
    // The same search in content, the editor's text as QTextDocument::toRawText gives it, so
    // that many searches can share one copy of the text.
    static int FindTextIn(const QString &content, const QString &text, int start, int length,
                          int options);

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

    void SetZoomState(int numerator, int denominator);
    double zoomFactor() const { return m_zoom; }

    // Select all; Arial, 12 points, black; the given first indent; caret at the start.
    void applyDefaultFormat(double firstIndentPoints = 5);

signals:
    void clicked();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void mouseDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    // The RTF of clipboard data to paste, or nothing when there is none or the data came from
    // an editor of ours (whose own formats keep everything).
    static QByteArray pastedRtf(const QMimeData *source);
    QTextCharFormat formatAtSelection() const;
    void mergeFormat(const QTextCharFormat &format);
    template<typename Change>
    void changeBlocks(Change change);
    template<typename Fill>
    void replaceContent(Fill fill);
    int roomLeft() const;
    void applyZoomDevice();

    int m_maxLength = 0;
    double m_zoom = 1.0;
    QImage m_zoomDevice; // the layout's paint device when zoomed; its resolution is the zoom
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RichTextControl::FontStyles)
