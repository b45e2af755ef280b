/*
 * Underlines the words in the editor's visible paragraphs that the word list, the user's words and
 * the ignored words do not know. It offers suggestions and ways to add or ignore a word through
 * the context menu. Text changes, scrolling, resizing and showing restart one single-shot pause
 * timer, and only its timeout scans the text in view, so typing does not start a scan on every
 * key. Words are found per paragraph by forEachWord and judged by isKnown. The user's words are
 * read from their file at construction, and the whole file is written again on each addition.
 */
#include "SpellingAsYouType.h"

#include "AppError.h"
#include "FileIO.h"
#include "RichTextControl.h"
#include "SpellDictionary.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

constexpr int kMaxSuggestionsInMenu = 8;

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isWordLetter(QChar c)
{
    // Marks count as letters, so combining accents stay inside their word.
    return c.isLetterOrNumber() || c.isMark();
}

// Calls found(start, end) for each word of the paragraph: letters and digits, with apostrophes
// inside ("don't"), positions in the document.
template<typename Found> void forEachWord(const QTextBlock &block, Found found)
{
    const QString text = block.text();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isWordLetter(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // An apostrophe stays in a word only between two word letters: "don't" is one word, while
        // "'tis" gives "tis" and "dogs'" gives "dogs".
        while (end < size
               && (isWordLetter(text[end])
                   || (isApostrophe(text[end]) && end + 1 < size && isWordLetter(text[end + 1]))))
            ++end;
        // A false return from found stops the scan of the paragraph. Positions are absolute: the
        // block's position plus the offset within it.
        if (!found(block.position() + int(i), block.position() + int(end)))
            return;
        i = end;
    }
}

QString withoutPossessive(const QString &word)
{
    // Strips a final apostrophe and s from words longer than two characters: "cat's" gives "cat"
    // and "it's" gives "it", while "'s" stays as it is.
    if (word.size() > 2 && isApostrophe(word[word.size() - 2]) && word.back().toLower() == u's')
        return word.left(word.size() - 2);
    return word;
}

} // namespace

SpellingAsYouType::SpellingAsYouType(RichTextControl &edit, const SpellDictionary &dictionary,
                                     QString userListPath, QObject *parent)
    : QObject(parent), m_edit(edit), m_dictionary(dictionary),
      m_userListPath(std::move(userListPath))
{
    // As a single shot that each schedule call restarts, the timer checks the text kPauseMs after
    // the last change, once.
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SpellingAsYouType::checkVisibleText);
    connect(&m_edit, &QTextEdit::textChanged, this, &SpellingAsYouType::schedule);
    connect(m_edit.verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SpellingAsYouType::schedule);
    // The filter on the viewport catches its resize, show and context menu events.
    m_edit.viewport()->installEventFilter(this);
    readUserList();
}

void SpellingAsYouType::readUserList()
{
    // A missing path or file leaves the user's words empty.
    if (m_userListPath.isEmpty() || !QFileInfo(m_userListPath).isFile())
        return;
    try {
        const QString text = QString::fromUtf8(FileIO::readAll(m_userListPath));
        for (const QStringView line : QStringView(text).split(u'\n')) {
            const QString word = line.trimmed().toString();
            // Words are stored case-folded, one per line, with blank lines skipped, so looking
            // them up ignores case.
            if (!word.isEmpty())
                m_userWords.insert(word.toCaseFolded());
        }
    } catch (const AppError &) {
        // An unreadable list of the user's own words leaves them underlined, nothing more.
    }
}

void SpellingAsYouType::setEnabled(bool on)
{
    m_enabled = on;
    // Turning checking off removes every underline at once; while it is off, checkVisibleText
    // returns at once.
    if (on)
        schedule();
    else
        m_edit.setUnderlinedWords({});
}

void SpellingAsYouType::schedule()
{
    if (m_enabled)
        m_pause.start();
}

bool SpellingAsYouType::isKnown(const QString &word) const
{
    // One-character words, and every word while FDictionary() of the word list is empty, count as
    // known, so nothing is underlined before a list is loaded.
    if (word.size() <= 1 || m_dictionary.FDictionary().isEmpty())
        return true; // nothing to check against
    // Any word containing a digit is taken as known, though forEachWord keeps digits inside words.
    if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }))
        return true;
    const QString stem = withoutPossessive(word);
    const QString folded = stem.toCaseFolded();
    // The ignored words and the user's words hold case-folded stems, while the word list is asked
    // with the stem as written.
    return m_ignored.contains(folded) || m_userWords.contains(folded)
        || m_dictionary.contains(stem);
}

void SpellingAsYouType::checkVisibleText()
{
    // Stopping the timer lets a direct call, such as after Add to dictionary, take the place of a
    // pending check.
    m_pause.stop();
    if (!m_enabled)
        return;
    // The blocks in view are found from their own boxes: while Qt still lays out a long text
    // in the background, a point of the view can hit a place far away (the end of the text for
    // the bottom of the view, the middle of it for a corner), and a block with no layout yet
    // (no height) is not on screen.
    QTextDocument &document = *m_edit.document();
    QAbstractTextDocumentLayout &layout = *document.documentLayout();
    // The scroll bar's value is the top of the view, in the coordinates the block boxes use.
    const qreal top = m_edit.verticalScrollBar()->value();
    const qreal bottom = top + m_edit.viewport()->height();
    const auto meetsView = [&](const QRectF &box) {
        // A block with zero height has no layout yet, so it never counts as in view.
        return box.height() > 0 && box.bottom() >= top && box.top() <= bottom;
    };
    // Cells of a table row stand side by side: a cell's paragraph out of view does not end the
    // blocks in view while its table is in view.
    const auto mayBeInView = [&](const QTextBlock &block) {
        if (meetsView(layout.blockBoundingRect(block)))
            return true;
        QTextTable *table = QTextCursor(block).currentTable();
        return table && meetsView(layout.frameBoundingRect(table));
    };
    QTextBlock first = m_edit.textCursor().block(); // where the user types, most often in view
    if (!mayBeInView(first))
        first = m_edit.cursorForPosition(QPoint(m_edit.viewport()->width() / 2, 0)).block();
    QList<QTextCursor> marks;
    if (mayBeInView(first)) {
        // Walks back to the first paragraph in view, then forward to the first one out of view; a
        // paragraph of a table in view counts as in view.
        while (first.previous().isValid() && mayBeInView(first.previous()))
            first = first.previous();
        for (QTextBlock block = first; block.isValid() && mayBeInView(block);
             block = block.next()) {
            forEachWord(block, [&](int start, int stop) {
                const QString word = block.text().mid(start - block.position(), stop - start);
                if (!isKnown(word)) {
                    QTextCursor cursor(&document);
                    cursor.setPosition(start);
                    cursor.setPosition(stop, QTextCursor::KeepAnchor);
                    marks.append(cursor);
                }
                return true;
            });
        }
    }
    // The underlines are replaced as a whole, and an empty list clears them.
    m_edit.setUnderlinedWords(std::move(marks));
}

std::optional<std::pair<int, int>> SpellingAsYouType::nextUnknownWord(int position) const
{
    const QTextDocument &document = *m_edit.document();
    std::optional<std::pair<int, int>> found;
    // Searches from the paragraph holding position to the end of the document, without wrapping.
    // The first unknown word ending after position is returned as start and end, so a word that
    // position is inside or starts counts, and one ending at position does not.
    for (QTextBlock block = document.findBlock(position); block.isValid() && !found;
         block = block.next()) {
        forEachWord(block, [&](int start, int stop) {
            if (stop > position
                && !isKnown(block.text().mid(start - block.position(), stop - start))) {
                found = std::pair(start, stop);
                return false;
            }
            return true;
        });
    }
    return found;
}

QMenu *SpellingAsYouType::menuAt(int position)
{
    QMenu *menu = m_edit.createStandardContextMenu();
    const QTextBlock block = m_edit.document()->findBlock(position);
    std::optional<std::pair<int, int>> bounds;
    forEachWord(block, [&](int start, int stop) {
        // Position may sit at either end of a word, as a caret after its last letter does; the
        // first word that holds it ends the scan.
        if (start <= position && position <= stop)
            bounds = std::pair(start, stop);
        return !bounds;
    });
    // The standard menu is returned unchanged while checking is off, when no word holds the
    // position, or when the word is known.
    if (!m_enabled || !bounds)
        return menu;
    const QString word
        = block.text().mid(bounds->first - block.position(), bounds->second - bounds->first);
    if (isKnown(word))
        return menu;

    // Each new entry is inserted before the standard menu's first action, so the entries keep
    // their order above the standard items. With no standard actions, top is null and they are
    // appended.
    QAction *top = menu->actions().value(0);
    const auto insert = [&](QAction *action) { menu->insertAction(top, action); };
    const QStringList suggestions = m_dictionary.rankedSuggestionsFor(word);
    for (const QString &suggestion : suggestions.mid(0, kMaxSuggestionsInMenu)) {
        auto *action = new QAction(suggestion, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        // The action keeps the word's bounds from when the menu opened and replaces them through a
        // new cursor on the document, so the caret and selection are not used.
        connect(action, &QAction::triggered, this, [this, bounds, suggestion] {
            QTextCursor cursor(m_edit.document());
            cursor.setPosition(bounds->first);
            cursor.setPosition(bounds->second, QTextCursor::KeepAnchor);
            cursor.insertText(suggestion); // one undo step
            if (markChanged)
                markChanged();
        });
        insert(action);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("(no suggestions)"), menu);
        none->setEnabled(false);
        insert(none);
    }
    menu->insertSeparator(top);
    auto *add = new QAction(tr("Add to dictionary"), menu);
    connect(add, &QAction::triggered, this, [this, word] { addToDictionary(word); });
    insert(add);
    auto *skip = new QAction(tr("Ignore"), menu);
    connect(skip, &QAction::triggered, this, [this, word] { ignore(word); });
    insert(skip);
    menu->insertSeparator(top);
    return menu;
}

void SpellingAsYouType::addToDictionary(const QString &word)
{
    // The user's words hold the word without its possessive ending, case-folded. The file is
    // rewritten whole, sorted, one word per line with a final line feed.
    m_userWords.insert(withoutPossessive(word).toCaseFolded());
    if (!m_userListPath.isEmpty()) {
        QStringList words(m_userWords.cbegin(), m_userWords.cend());
        words.sort();
        FileIO::writeAtomically(m_userListPath, (words.join(u'\n') + u'\n').toUtf8());
    }
    // The text in view is checked again at once, without the pause, so the word's underline
    // disappears right away.
    checkVisibleText();
}

void SpellingAsYouType::ignore(const QString &word)
{
    // Ignored words are kept only in memory, for as long as this object lives.
    m_ignored.insert(withoutPossessive(word).toCaseFolded());
    checkVisibleText();
}

bool SpellingAsYouType::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing or showing the viewport changes which text is in view, so a check is scheduled, and
    // these events still go on to normal handling.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        schedule();
    if (event->type() != QEvent::ContextMenu || watched != m_edit.viewport())
        return QObject::eventFilter(watched, event);
    const auto *click = static_cast<QContextMenuEvent *>(event);
    QMenu *menu = menuAt(m_edit.cursorForPosition(click->pos()).position());
    // exec runs the menu until it closes. The menu is then deleted with the actions it owns, and
    // the event is consumed so that the editor shows no menu of its own.
    menu->exec(click->globalPos());
    delete menu;
    return true;
}
