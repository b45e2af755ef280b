#include "RichTextControl.h"

#include "AppError.h"
#include "BrushColor.h"
#include "FileIO.h"
#include "RichTextClipboard.h"
#include "RichTextFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QToolTip>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

enum class CharClass { Blank, Break, Word, Punctuation };

CharClass classOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0x0B || u == 0x0C)
        return CharClass::Break;
    if (u == u' ' || u == u'\t' || c.isSpace())
        return CharClass::Blank;
    if (c.isLetterOrNumber() || c.isMark() || u == u'_' || c.isSurrogate())
        return CharClass::Word;
    return CharClass::Punctuation;
}

bool isWordChar(QChar c)
{
    return classOf(c) == CharClass::Word;
}

} // namespace

RichTextControl::RichTextControl(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
}

void RichTextControl::loadFromStream(QIODevice &stream)
{
    loadRtf(stream.readAll());
}

void RichTextControl::loadRtf(const QByteArray &rtf)
{
    replaceContent([&](QTextDocument &doc) { RichTextFile::loadBytes(rtf, doc); });
}

void RichTextControl::saveToStream(QIODevice &stream) const
{
    const QByteArray bytes = rtf();
    if (stream.write(bytes) != bytes.size())
        throw AppError(tr("Cannot write the text: %1").arg(stream.errorString()));
}

QByteArray RichTextControl::rtf() const
{
    QByteArray bytes = rtf::RtfWriter::write(*document());
    m_lastWritten = {document(), document()->revision(), bytes};
    return bytes;
}

void RichTextControl::leaveNote(int key)
{
    QTextDocument *current = document();
    const bool stored
        = m_lastWritten.document == current && m_lastWritten.revision == current->revision();
    const int caret = textCursor().position();
    auto empty = std::make_unique<QTextDocument>(this);
    empty->setDefaultFont(current->defaultFont());
    if (stored && current->parent() == this) {
        setDocument(empty.release());
        m_histories.keep(key, std::unique_ptr<QTextDocument>(current),
                         NoteHistories::hashOf(m_lastWritten.rtf), caret);
    } else {
        takeDocument(empty.release());
    }
    m_lastWritten = {};
    applyZoomDevice();
}

bool RichTextControl::returnToNote(int key, const QByteArray &rtf)
{
    NoteHistories::Taken kept = m_histories.take(key, rtf);
    if (!kept.document)
        return false;
    kept.document->setParent(this);
    takeDocument(kept.document.release());
    applyZoomDevice();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(kept.caret, 0, textLength()));
    setTextCursor(cursor);
    return true;
}

void RichTextControl::forgetNoteHistories()
{
    m_histories.clear();
}

void RichTextControl::setUnderlinedWords(QList<QTextCursor> words)
{
    if (words.isEmpty() && m_underlines.ranges().isEmpty())
        return;
    m_underlines.setRanges(std::move(words));
    viewport()->update();
}

void RichTextControl::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (m_underlines.ranges().isEmpty())
        return;
    QPainter painter(viewport());
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scrolled);
    m_underlines.paint(painter, *document(), QRectF(event->rect()).translated(scrolled));
}

// Shows document, which is ours, and lets the one on show go.
void RichTextControl::takeDocument(QTextDocument *document)
{
    QTextDocument *old = this->document();
    const bool ours = old->parent() == this;
    setDocument(document);
    m_underlines.setRanges({}); // they mark the text of the document that goes
    if (ours)
        old->deleteLater();
}

void RichTextControl::saveToFile(const QString &path) const
{
    FileIO::writeAtomically(path, rtf());
}

void RichTextControl::loadFromFile(const QString &path)
{
    const QByteArray bytes = FileIO::readAll(path);
    replaceContent([&](QTextDocument &doc) { RichTextFile::loadFileBytes(path, bytes, doc); });
}

// Builds the new content in a document of its own and then hands it to the editor: Qt lays out
// a whole new document in steps, instead of the whole text at once after one large edit, and a
// fill that fails leaves the editor as it was.
template<typename Fill> void RichTextControl::replaceContent(Fill fill)
{
    auto fresh = std::make_unique<QTextDocument>(this);
    fresh->setDefaultFont(document()->defaultFont());
    fresh->setUndoRedoEnabled(false);
    fill(*fresh);
    fresh->setUndoRedoEnabled(true);
    // The editor deletes a document of its own making itself; ours go when replaced.
    takeDocument(fresh.release());
    applyZoomDevice();
    moveCursor(QTextCursor::Start);
    emit textChanged(); // the whole content is new, whatever the document swap told
}

void RichTextControl::clearContent()
{
    clear();
}

void RichTextControl::clearAsEdit()
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QString RichTextControl::plainText() const
{
    return RichTextFile::plainText(*document());
}

int RichTextControl::textLength() const
{
    return document()->characterCount() - 1;
}

int RichTextControl::selStart() const
{
    return textCursor().selectionStart();
}

void RichTextControl::setSelStart(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, textLength()));
    setTextCursor(cursor);
}

int RichTextControl::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextControl::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + std::max(0, length), 0, textLength()),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextControl::selText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void RichTextControl::SelectAll()
{
    selectAll();
}

RichTextControl::CaretCoordinates RichTextControl::GetCaretCoordinates() const
{
    const int position = selStart();
    const QTextBlock block = document()->findBlock(position);
    CaretCoordinates result;
    for (QTextBlock it = document()->begin(); it.isValid() && it != block; it = it.next()) {
        const int lines = it.layout() ? it.layout()->lineCount() : 0;
        result.line += std::max(1, lines);
    }
    int lineStart = block.position();
    if (QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid()) {
            result.line += line.lineNumber();
            lineStart += line.textStart();
        }
    }
    result.column = position - lineStart;
    return result;
}

std::optional<std::pair<int, int>> RichTextControl::wordBounds(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    const QString text = block.text();
    const int offset = position - block.position();
    if (offset < 0 || offset >= text.size())
        return std::nullopt; // the paragraph break
    const CharClass kind = classOf(text[offset]);
    if (kind == CharClass::Blank || kind == CharClass::Break)
        return std::nullopt;
    int start = offset;
    while (start > 0 && classOf(text[start - 1]) == kind)
        --start;
    int end = offset + 1;
    while (end < text.size() && classOf(text[end]) == kind)
        ++end;
    return std::pair(block.position() + start, block.position() + end);
}

QString RichTextControl::GetWordAtPos(int position) const
{
    const auto bounds = wordBounds(position);
    if (!bounds)
        return {};
    return document()->toRawText().mid(bounds->first, bounds->second - bounds->first);
}

bool RichTextControl::replaceWordAtCaret(const QString &replacement)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // The caret right after a word, as after typing it, stands on that word too.
        const int at = cursor.position();
        auto bounds = wordBounds(at);
        if (!bounds && at > 0)
            bounds = wordBounds(at - 1);
        if (!bounds || !isWordChar(document()->characterAt(bounds->first)))
            return false;
        cursor.setPosition(bounds->first);
        cursor.setPosition(bounds->second, QTextCursor::KeepAnchor);
    }
    cursor.insertText(replacement); // one edit, one undo step; the clipboard is not involved
    setTextCursor(cursor);
    return true;
}

int RichTextControl::FindText(const QString &text, int start, int length, int options) const
{
    return FindTextIn(document()->toRawText(), text, start, length, options);
}

namespace {

bool isWholeWordAt(const QString &content, qsizetype at, qsizetype length)
{
    const bool startsWord = at == 0 || !isWordChar(content[at - 1]);
    const qsizetype after = at + length;
    const bool endsWord = after >= content.size() || !isWordChar(content[after]);
    return startsWord && endsWord;
}

Qt::CaseSensitivity caseOf(int options)
{
    return (options & RichTextControl::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

int RichTextControl::FindTextIn(const QString &content, const QString &text, int start, int length,
                                int options)
{
    if (text.isEmpty())
        return -1;
    const int total = static_cast<int>(content.size()); // raw text has no final paragraph mark
    const int from = std::clamp(start, 0, std::max(0, total));
    const int to = length < 0 ? total : std::clamp(from + length, from, total);
    const Qt::CaseSensitivity cs = caseOf(options);
    for (qsizetype at = content.indexOf(text, from, cs); at >= 0 && at + text.size() <= to;
         at = content.indexOf(text, at + 1, cs)) {
        if ((options & WholeWord) && !isWholeWordAt(content, at, text.size()))
            continue;
        return static_cast<int>(at);
    }
    return -1;
}

int RichTextControl::FindTextBackIn(const QString &content, const QString &text, int end,
                                    int options)
{
    if (text.isEmpty())
        return -1;
    const qsizetype last = std::min<qsizetype>(end, content.size()) - text.size();
    const Qt::CaseSensitivity cs = caseOf(options);
    for (qsizetype at = last < 0 ? -1 : content.lastIndexOf(text, last, cs); at >= 0;
         at = at == 0 ? -1 : content.lastIndexOf(text, at - 1, cs)) {
        if ((options & WholeWord) && !isWholeWordAt(content, at, text.size()))
            continue;
        return static_cast<int>(at);
    }
    return -1;
}

QTextCharFormat RichTextControl::formatAtSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    QTextCursor probe(document());
    probe.setPosition(cursor.selectionStart());
    probe.movePosition(QTextCursor::NextCharacter);
    return probe.charFormat();
}

void RichTextControl::mergeFormat(const QTextCharFormat &format)
{
    mergeCurrentCharFormat(format);
}

QString RichTextControl::selFontName() const
{
    const QString family = rtf::formatFamily(formatAtSelection());
    return family.isEmpty() ? document()->defaultFont().family() : family;
}

void RichTextControl::setSelFontName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeFormat(format);
}

double RichTextControl::selFontSize() const
{
    const double size = formatAtSelection().fontPointSize();
    return size > 0 ? size : document()->defaultFont().pointSizeF();
}

void RichTextControl::setSelFontSize(double points)
{
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormat(format);
}

QColor RichTextControl::selColor() const
{
    const QTextCharFormat format = formatAtSelection();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        if (const std::optional<QColor> color = BrushColor::painted(format.foreground()))
            return *color;
    }
    return palette().color(QPalette::Text);
}

void RichTextControl::setSelColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    mergeFormat(format);
}

QColor RichTextControl::selBackColor() const
{
    const QTextCharFormat format = formatAtSelection();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        return BrushColor::painted(format.background()).value_or(QColor());
    return {};
}

void RichTextControl::setSelBackColor(const QColor &color)
{
    QTextCharFormat format;
    format.setBackground(color.isValid() ? QBrush(color) : QBrush());
    mergeFormat(format);
}

RichTextControl::FontStyles RichTextControl::selStyle() const
{
    const QTextCharFormat format = formatAtSelection();
    FontStyles styles;
    styles.setFlag(Bold, format.fontWeight() >= QFont::DemiBold);
    styles.setFlag(Italic, format.fontItalic());
    styles.setFlag(Underline, format.fontUnderline());
    styles.setFlag(StrikeOut, format.fontStrikeOut());
    return styles;
}

void RichTextControl::setSelStyle(FontStyles styles)
{
    QTextCharFormat format;
    format.setFontWeight(styles.testFlag(Bold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.testFlag(Italic));
    format.setFontUnderline(styles.testFlag(Underline));
    format.setFontStrikeOut(styles.testFlag(StrikeOut));
    mergeFormat(format);
}

int RichTextControl::paraAlignment() const
{
    const Qt::Alignment align = textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        return AlignRight;
    if (align & Qt::AlignHCenter)
        return AlignCenter;
    if (align & Qt::AlignJustify)
        return AlignJustify;
    return AlignLeft;
}

void RichTextControl::setParaAlignment(int alignment)
{
    static constexpr Qt::Alignment kAlign[]
        = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    QTextBlockFormat format;
    format.setAlignment(kAlign[std::clamp(alignment, 0, 3)]);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
    setTextCursor(cursor);
}

int RichTextControl::numbering() const
{
    const QTextList *list = textCursor().currentList();
    if (!list)
        return NoNumbering;
    const auto style = list->format().style();
    return (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare)
        ? Bullets
        : Numbers;
}

// Calls change(cursor, blockFormat) for every paragraph the selection touches.
template<typename Change> void RichTextControl::changeBlocks(Change change)
{
    QTextCursor selection = textCursor();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    const QTextBlock last = document()->findBlock(selection.selectionEnd());
    for (QTextBlock block = document()->findBlock(selection.selectionStart()); block.isValid();
         block = block.next()) {
        cursor.setPosition(block.position());
        change(cursor, block);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

void RichTextControl::setNumbering(int numbering)
{
    QTextList *shared = nullptr;
    changeBlocks([&](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        const double first = -format.textIndent();
        double left = format.leftMargin() + format.textIndent();
        if (numbering == NoNumbering) {
            if (QTextList *list = block.textList())
                list->remove(block);
            format = cursor.blockFormat();
            format.setObjectIndex(-1);
            left = 0;
        } else {
            left = std::max(left, 10.0);
        }
        format.setLeftMargin(left + first);
        format.setTextIndent(-first);
        cursor.setBlockFormat(format);
        if (numbering != NoNumbering) {
            if (!shared) {
                QTextListFormat listFormat;
                listFormat.setStyle(numbering == Bullets ? QTextListFormat::ListDisc
                                                         : QTextListFormat::ListDecimal);
                listFormat.setIndent(0);
                shared = cursor.createList(listFormat);
            } else {
                shared->add(cursor.block());
            }
        }
    });
}

double RichTextControl::leftIndent() const
{
    const QTextBlockFormat format = textCursor().blockFormat();
    return format.leftMargin() + format.textIndent();
}

void RichTextControl::setLeftIndent(double points)
{
    changeBlocks([&](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        const double first = -format.textIndent();
        format.setLeftMargin(points + first);
        cursor.setBlockFormat(format);
    });
}

void RichTextControl::indentBy(int steps)
{
    changeBlocks([&](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        const double first = -format.textIndent();
        const double left = format.leftMargin() + format.textIndent();
        const double moved = std::max(0.0, left + steps * kIndentStep);
        format.setLeftMargin(moved + first);
        cursor.setBlockFormat(format);
    });
}

double RichTextControl::firstIndent() const
{
    return -textCursor().blockFormat().textIndent();
}

void RichTextControl::setFirstIndent(double points)
{
    changeBlocks([&](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        const double left = format.leftMargin() + format.textIndent();
        format.setLeftMargin(left + points);
        format.setTextIndent(-points);
        cursor.setBlockFormat(format);
    });
}

void RichTextControl::SetZoomState(int numerator, int denominator)
{
    const double zoom
        = (numerator > 0 && denominator > 0) ? static_cast<double>(numerator) / denominator : 1.0;
    // The same zoom again (after every note load) needs no new layout of the whole text.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    applyZoomDevice();
}

// The layout measures text on a device of the screen's resolution times the zoom: everything is
// drawn larger or smaller, explicitly sized text included, while the formats stay as they are.
// At 100 % the layout uses the screen itself.
void RichTextControl::applyZoomDevice()
{
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    if (m_zoom == 1.0) {
        if (layout->paintDevice() == nullptr)
            return;
        layout->setPaintDevice(nullptr);
    } else {
        m_zoomDevice = QImage(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(logicalDpiY() * m_zoom / 0.0254);
        m_zoomDevice.setDotsPerMeterX(dotsPerMeter);
        m_zoomDevice.setDotsPerMeterY(dotsPerMeter);
        layout->setPaintDevice(&m_zoomDevice);
    }
    document()->markContentsDirty(0, document()->characterCount());
}

void RichTextControl::applyDefaultFormat(double firstIndentPoints)
{
    SelectAll();
    setSelFontName(QStringLiteral("Arial"));
    setSelFontSize(12);
    setSelColor(Qt::black);
    setFirstIndent(firstIndentPoints);
    setSelLength(0);
}

int RichTextControl::roomLeft() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    return std::max(0, m_maxLength - (textLength() - selLength()));
}

void RichTextControl::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    const bool inserts = (!event->text().isEmpty() && event->text()[0].isPrint())
        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Tab;
    if (inserts && !isReadOnly() && roomLeft() < 1) {
        QApplication::beep();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextControl::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown();
    QTextEdit::mousePressEvent(event);
}

void RichTextControl::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const QString address = linkAt(event->position().toPoint());
        if (!address.isEmpty())
            emit linkActivated(address);
    }
    emit clicked();
}

bool RichTextControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString address = linkAt(viewport()->mapFrom(this, help->pos()));
        if (!address.isEmpty()) {
            QToolTip::showText(help->globalPos(), address + tr("\nCtrl+click to open"), this);
            return true;
        }
    }
    return QTextEdit::event(event);
}

QString RichTextControl::linkAt(const QPoint &point) const
{
    return anchorAt(point);
}

bool RichTextControl::isOpenableLink(const QString &address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto") || scheme == QLatin1String("file");
}

bool RichTextControl::setLinkOnSelection(const QString &address)
{
    const QString target = address.trimmed();
    if (!isOpenableLink(target))
        return false;
    QTextCursor cursor = textCursor();
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(target);
    link.setFontUnderline(true);
    link.setForeground(QColor(0, 0, 238));
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(link);
        return true;
    }
    QTextCharFormat format = cursor.charFormat();
    format.merge(link);
    cursor.insertText(target, format);
    setTextCursor(cursor);
    // What is typed next is plain text again, not more of the link.
    QTextCharFormat after = format;
    after.clearProperty(QTextFormat::IsAnchor);
    after.clearProperty(QTextFormat::AnchorHref);
    after.setFontUnderline(false);
    after.clearForeground();
    setCurrentCharFormat(after);
    return true;
}

QMimeData *RichTextControl::createMimeDataFromSelection() const
{
    return RichTextClipboard::mimeDataFor(textCursor().selection(), *document());
}

bool RichTextControl::canInsertFromMimeData(const QMimeData *source) const
{
    return RichTextClipboard::canPaste(*source) || QTextEdit::canInsertFromMimeData(source);
}

// A paste is never cut short: the length limit holds for typing only, so nothing the user
// pasted is lost without a word.
void RichTextControl::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    if (const std::optional<QTextDocumentFragment> content
        = RichTextClipboard::formattedContent(*source, document())) {
        QTextCursor cursor = textCursor();
        cursor.insertFragment(*content);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    if (source->hasImage() && !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    textCursor().insertText(RichTextClipboard::plainText(*source));
}

void RichTextControl::pastePlainText()
{
    const QMimeData *source = QGuiApplication::clipboard()->mimeData();
    if (source && !isReadOnly())
        textCursor().insertText(RichTextClipboard::plainText(*source));
}
