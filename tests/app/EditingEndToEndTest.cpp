// Editing the text of a note as people expect it from a word processor, driven through the real
// main window: the font boxes, the clipboard, undo and redo per note, find next, indenting, the
// spell panel's Replace, field prompts, focus after adding a note and the start-up question.
#include "AppPaths.h"
#include "FileIO.h"
#include "FindDialog.h"
#include "FindReplace.h"
#include "FormattingCommands.h"
#include "IniFile.h"
#include "KeepPicture.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "QtDialogs.h"
#include "RichTextControl.h"
#include "ScopedEnvironment.h"
#include "ScriptedDialogs.h"
#include "SpellChecker.h"
#include "SpellPanel.h"
#include "SpellingAsYouType.h"
#include "TextFormatPage.h"
#include "TfrmMain.h"
#include "TfrmSplash.h"
#include "TreeRecords.h"
#include "UrlRecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class Editing : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    // Without a notebook named, one with a single empty note: text is typed into a note.
    void start(QStringList arguments = {})
    {
        if (arguments.isEmpty())
            arguments = {notebookFile({QStringLiteral("Note")}, {QString()})};
        window = std::make_unique<TfrmMain>(dialogs);
        window->FormCreate({arguments, 0});
        window->resize(1019, 700); // the window's designed size
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A notebook with one note per title, each holding the text given.
    QString notebookFile(const QStringList &titles, const QStringList &texts)
    {
        NotebookXml xml;
        QList<TreeEntry> entries;
        for (int i = 0; i < titles.size(); ++i) {
            entries.append({titles[i], 0, i + 1, 1, 0}); // level, id, icon, owner
            NoteRecords::writeNote(xml, i + 1, "{\\rtf1\\ansi " + texts[i].toUtf8() + "}");
        }
        TreeRecords::write(xml, int(titles.size()) + 1, entries);
        const QString path = home.filePath(QStringLiteral("notes.mqdPrime"));
        NotebookFile::save(path, xml);
        return path;
    }
    RichTextControl &edit() const { return *window->reEdit(); }
    void type(const QString &text)
    {
        edit().setFocus();
        QTest::keyClicks(&edit(), text);
    }
    void selectNote(int row)
    {
        QTreeWidgetItem *item = window->tvNotesMaster()->topLevelItem(row);
        window->tvNotesMaster()->setCurrentItem(item);
        if (window->notebook().FCurrentNodeId != Notebook::nodeId(item))
            window->runCommand([this] { window->notebook().LoadSelectedNode(); });
        ASSERT_EQ(window->notebook().FCurrentNodeId, Notebook::nodeId(item))
            << dialogs.errors.join(u'\n').toStdString();
    }
    // The periodic refresh runs as it does every 150 ms while the user works.
    void refreshTicks(int ticks = 3)
    {
        for (int i = 0; i < ticks; ++i)
            window->Timer1Timer();
    }
    void trigger(const char *name)
    {
        QAction *action = window->action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        window->Timer1Timer(); // enables what the editor's state allows
        action->trigger();
    }

    QTemporaryDir home;
    const ScopedEnvironment dataHome {"MQ_DATA_HOME", home.path()};
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(Editing, TheFontNameBoxKeepsWhatIsTypedUntilEnterAndThenAppliesIt)
{
    start();
    type(QStringLiteral("Heading"));
    edit().SelectAll();
    refreshTicks(); // shows the text formatting page
    TextFormatPage &page = window->textFormatPage();

    QString family; // a family the editor names as the list does (no foundry in brackets)
    for (int i = page.cboFont()->count() - 1; i >= 0 && family.isEmpty(); --i) {
        if (!page.cboFont()->itemText(i).contains(u'['))
            family = page.cboFont()->itemText(i);
    }
    ASSERT_FALSE(family.isEmpty());
    page.cboFont()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.cboFont()->hasFocus());
    page.cboFont()->lineEdit()->selectAll();
    for (const QChar c : family) {
        QTest::keyClicks(page.cboFont(), QString(c));
        refreshTicks(1);
    }
    EXPECT_EQ(page.cboFont()->currentText(), family) << "the refresh must not put Arial back";
    QTest::keyClick(page.cboFont(), Qt::Key_Return);
    EXPECT_EQ(edit().selFontName(), family);
    refreshTicks();
    EXPECT_EQ(page.cboFont()->currentText(), family);
}

TEST_F(Editing, CopyOffersRtfAndPastePrefersRtfThenHtmlThenText)
{
    start();
    edit().insertHtml(QStringLiteral("plain <b>bold</b>"));
    edit().SelectAll();
    trigger("mnuCopy");
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
    EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).contains("\\b"));
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_EQ(copied->text(), QStringLiteral("plain bold"));

    struct Case
    {
        const char *what;
        QStringList types; // each gets its own content below
        QString expectedText;
        bool expectedBold; // the last word
    };
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 from {\\b rtf}\\par}";
    const Case cases[] = {
        {"RTF alone, as some programs offer it",
         {QStringLiteral("text/rtf")},
         QStringLiteral("from rtf"),
         true},
        {"RTF under its other name, beside plain text",
         {QStringLiteral("application/rtf"), QStringLiteral("text/plain")},
         QStringLiteral("from rtf"),
         true},
        {"HTML beside plain text",
         {QStringLiteral("text/html"), QStringLiteral("text/plain")},
         QStringLiteral("from html"),
         true},
        {"plain text", {QStringLiteral("text/plain")}, QStringLiteral("from text"), false},
        {"HTML tables 50 deep, too deep to lay out: its text",
         {QStringLiteral("deep/html")},
         QStringLiteral("from deep"),
         false},
        {"HTML lists 12,000 deep, too deep for Qt's reader: its text",
         {QStringLiteral("deep-lists/html")},
         QStringLiteral("from & lists"),
         false},
    };
    for (const Case &c : cases) {
        auto *data = new QMimeData;
        for (const QString &type : c.types) {
            if (type.endsWith(QLatin1String("rtf")))
                data->setData(type, rtf);
            else if (type == QLatin1String("text/html"))
                data->setHtml(QStringLiteral("<p>from <b>html</b></p>"));
            else if (type == QLatin1String("deep-lists/html"))
                data->setHtml(QStringLiteral("<ul><li>").repeated(12000)
                              + QStringLiteral("from &amp; lists"));
            else if (type == QLatin1String("deep/html"))
                data->setHtml(QStringLiteral("<b>") + QStringLiteral("<table><tr><td>").repeated(50)
                              + QStringLiteral("from deep"));
            else
                data->setText(QStringLiteral("from text"));
        }
        QGuiApplication::clipboard()->setMimeData(data);
        edit().clearContent();
        edit().setSelStyle({}); // what was pasted before leaves no bold behind
        trigger("mnuPaste");
        EXPECT_EQ(edit().plainText().trimmed(), c.expectedText) << c.what;
        edit().setSelStart(int(c.expectedText.size()) - 1);
        EXPECT_EQ(edit().selStyle().testFlag(RichTextControl::Bold), c.expectedBold)
            << c.what << " " << edit().rtf().constData();
    }

    auto *both = new QMimeData;
    both->setData(QStringLiteral("text/rtf"), rtf);
    both->setText(QStringLiteral("the plain words"));
    QGuiApplication::clipboard()->setMimeData(both);
    edit().clearContent();
    trigger("mnuPasteSpecial");
    EXPECT_EQ(edit().plainText(), QStringLiteral("the plain words"));
    EXPECT_EQ(window->action(QStringLiteral("mnuPasteSpecial"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

TEST_F(Editing, PastedHeadingsAndListsKeepTheirFormAfterLeavingTheNote)
{
    start({notebookFile({QStringLiteral("First"), QStringLiteral("Second")},
                        {QString(), QStringLiteral("two")})});
    selectNote(0);
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<h1>Title</h1><ul><li>one</li><li>two</li></ul>"
                                 "<ol><li>first</li></ol><p>after</p>"));
    QGuiApplication::clipboard()->setMimeData(data);
    trigger("mnuPaste");
    const auto shown = [this] {
        struct Paragraph
        {
            QString text;
            double size;
            bool bold;
            int numbering;
            double indent;
        };
        QList<Paragraph> paragraphs;
        for (QTextBlock block = edit().document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            edit().setSelStart(block.position() + 1);
            const QTextList *list = block.textList();
            const double listIndent
                = list ? list->format().indent() * edit().document()->indentWidth() : 0;
            // The size as the editor lays it out: the height of the first line.
            edit().document()->documentLayout()->blockBoundingRect(block);
            const double lineHeight
                = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).height() : 0;
            paragraphs.append({block.text(), lineHeight,
                               edit().selStyle().testFlag(RichTextControl::Bold),
                               edit().numbering(), edit().leftIndent() + listIndent});
        }
        return paragraphs;
    };
    const auto before = shown();
    ASSERT_EQ(before.size(), 5);
    selectNote(1);
    selectNote(0);
    const auto after = shown();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString what = before[i].text;
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_NEAR(after[i].size, before[i].size, 1.5) << what.toStdString();
        EXPECT_EQ(after[i].bold, before[i].bold) << what.toStdString();
        EXPECT_EQ(after[i].numbering, before[i].numbering) << what.toStdString();
        EXPECT_GT(after[i].indent + 1, before[i].numbering ? 1 : 0) << what.toStdString();
    }
    EXPECT_GT(after[0].size, 1.5 * after[4].size) << "the heading stays large";
    EXPECT_TRUE(after[0].bold);
    EXPECT_EQ(after[1].numbering, RichTextControl::Bullets);
    EXPECT_EQ(after[3].numbering, RichTextControl::Numbers);
    EXPECT_GT(after[1].indent, 0) << "list items stay indented";
}

TEST_F(Editing, EachNoteKeepsItsOwnUndoHistory)
{
    start({notebookFile({QStringLiteral("First"), QStringLiteral("Second")},
                        {QStringLiteral("one"), QStringLiteral("two")})});
    selectNote(0);
    ASSERT_EQ(edit().plainText(), QStringLiteral("one"));
    window->Timer1Timer();
    EXPECT_FALSE(window->action(QStringLiteral("mnuUndo"))->isEnabled()) << "a loaded note";

    edit().moveCursor(QTextCursor::End);
    type(QStringLiteral(" alpha"));
    selectNote(1);
    ASSERT_EQ(edit().plainText(), QStringLiteral("two"));
    window->Timer1Timer();
    EXPECT_FALSE(window->action(QStringLiteral("mnuUndo"))->isEnabled())
        << "the first note's history must not reach the second";
    edit().moveCursor(QTextCursor::End);
    type(QStringLiteral(" beta"));

    selectNote(0);
    EXPECT_EQ(edit().plainText(), QStringLiteral("one alpha"));
    trigger("mnuUndo");
    EXPECT_EQ(edit().plainText(), QStringLiteral("one")) << "typing is undone as one step";
    trigger("mnuRedo");
    EXPECT_EQ(edit().plainText(), QStringLiteral("one alpha"));
    trigger("mnuUndo");

    selectNote(1);
    EXPECT_EQ(edit().plainText(), QStringLiteral("two beta"));
    trigger("mnuUndo");
    EXPECT_EQ(edit().plainText(), QStringLiteral("two"));
    selectNote(0);
    EXPECT_EQ(edit().plainText(), QStringLiteral("one")) << "the undone edit was stored";
    EXPECT_TRUE(window->notebook().FChanged);

    QAction *redo = window->action(QStringLiteral("mnuRedo"));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_EQ(window->action(QStringLiteral("mnuUndo"))->shortcut(), QKeySequence::Undo);
}

TEST_F(Editing, FindNextAndPreviousWrapAroundTheNote)
{
    start();
    type(QStringLiteral("cat dog cat bird"));
    FindDialog &find = window->findReplace().FindDlg();
    edit().setSelStart(0);
    dialogs.dialogAnswers.clear();
    trigger("mnuFindNext");
    EXPECT_TRUE(find.isVisible()) << "with nothing to look for, F3 opens the dialog";
    find.hide();
    find.setFindText(QStringLiteral("cat"));

    struct Step
    {
        const char *action;
        int expectedStart;
        QString expectedNote;
    };
    const Step steps[] = {
        {"mnuFindNext", 0, {}},
        {"mnuFindNext", 8, {}},
        {"mnuFindNext", 0, QStringLiteral("Search wrapped to the top")},
        {"mnuFindPrevious", 8, QStringLiteral("Search wrapped to the bottom")},
        {"mnuFindPrevious", 0, {}},
    };
    for (const Step &step : steps) {
        trigger(step.action);
        EXPECT_EQ(edit().selStart(), step.expectedStart) << step.action;
        EXPECT_EQ(edit().selLength(), 3) << step.action;
        EXPECT_EQ(window->statusText(2), step.expectedNote) << step.action;
    }
    EXPECT_EQ(window->action(QStringLiteral("mnuFindNext"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(window->action(QStringLiteral("mnuFindPrevious"))->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::Key_F3));

    find.setSearchUp(true); // the dialog's direction is honoured
    edit().setSelStart(7);
    edit().setSelLength(0);
    window->findReplace().FindDlgFind(find);
    EXPECT_EQ(edit().selStart(), 0);
    find.setFindText(QStringLiteral("zebra"));
    window->findReplace().FindDlgFind(find);
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Text not found")});
}

TEST_F(Editing, IndentMovesParagraphsAndListItemsByTheTabWidth)
{
    start();
    type(QStringLiteral("a"));
    QTest::keyClick(&edit(), Qt::Key_Return);
    type(QStringLiteral("b"));
    edit().SelectAll();
    const double before = edit().leftIndent();
    trigger("mnuIncreaseIndent");
    EXPECT_DOUBLE_EQ(edit().leftIndent(), before + RichTextControl::kIndentStep);
    window->textFormatPage().tbIndent()->click();
    EXPECT_DOUBLE_EQ(edit().leftIndent(), before + 2 * RichTextControl::kIndentStep);
    edit().setSelStart(0);
    EXPECT_DOUBLE_EQ(edit().leftIndent(), before + 2 * RichTextControl::kIndentStep)
        << "every selected paragraph moved";
    edit().SelectAll();
    trigger("mnuDecreaseIndent");
    trigger("mnuDecreaseIndent");
    trigger("mnuDecreaseIndent");
    EXPECT_DOUBLE_EQ(edit().leftIndent(), 0) << "never left of the margin";

    window->formatting().miBulletsClick();
    const double listIndent = edit().leftIndent();
    trigger("mnuIncreaseIndent");
    EXPECT_EQ(edit().numbering(), RichTextControl::Bullets) << "still a list item";
    EXPECT_DOUBLE_EQ(edit().leftIndent(), listIndent + RichTextControl::kIndentStep);
    EXPECT_EQ(window->action(QStringLiteral("mnuIncreaseIndent"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(window->action(QStringLiteral("mnuDecreaseIndent"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    trigger("mnuUndo");
    EXPECT_DOUBLE_EQ(edit().leftIndent(), listIndent) << "an indent is one undo step";
}

TEST_F(Editing, SpellReplaceSwapsTheWholeWordAndLeavesTheClipboardAlone)
{
    QFile list(home.filePath(QStringLiteral("english.dict")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("spelling\nthe\n");
    list.close();
    start();
    window->spelling().LoadDictionary(home.path());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    type(QStringLiteral("the speling test"));
    edit().setSelStart(6); // inside the word
    trigger("actSpell");
    auto *panel = window->findChild<SpellPanel *>(QStringLiteral("pnlSpell"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->txtReplace->text(), QStringLiteral("spelling"));
    panel->btnReplace->click();
    EXPECT_EQ(edit().plainText(), QStringLiteral("the spelling test"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    trigger("mnuUndo");
    EXPECT_EQ(edit().plainText(), QStringLiteral("the speling test")) << "one undo step";

    edit().setSelStart(11); // right after the word, as after typing it
    panel->btnReplace->click();
    EXPECT_EQ(edit().plainText(), QStringLiteral("the spelling test"));
}

TEST_F(Editing, UnknownWordsAreUnderlinedAndOfferedForCorrection)
{
    QFile list(home.filePath(QStringLiteral("english.dict")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("spelling\nthe\ntest\nworld\n");
    list.close();
    start();
    window->spelling().LoadDictionary(home.path());
    SpellingAsYouType &checker = window->spelling().asYouType();
    const auto underlined = [this] {
        QStringList words;
        for (const QTextCursor &mark : edit().underlinedWords())
            words.append(mark.selectedText());
        return words;
    };
    // Red pixels along the bottom of the text from one position to another, as shown.
    const auto redUnder = [this](int from, int to) {
        const QImage shown = edit().viewport()->grab().toImage();
        QTextCursor at(edit().document());
        at.setPosition(from);
        const QRect left = edit().cursorRect(at);
        at.setPosition(to);
        const QRect right = edit().cursorRect(at);
        int red = 0;
        for (int x = left.left() + 1; x < right.left(); ++x) {
            for (int y = left.bottom() - 4; y <= left.bottom() + 4; ++y) {
                const QColor pixel = shown.pixelColor(x, y);
                red += pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110;
            }
        }
        return red;
    };

    type(QStringLiteral("the speling test wrold Mindquill's 42nd"));
    EXPECT_TRUE(underlined().isEmpty()) << "checked after a pause, not on every key";
    checker.checkVisibleText();
    EXPECT_EQ(underlined(),
              (QStringList {QStringLiteral("speling"), QStringLiteral("wrold"),
                            QStringLiteral("Mindquill's")}));
    EXPECT_GT(redUnder(4, 11), 6) << "a wave under \"speling\"";
    EXPECT_EQ(redUnder(0, 3), 0) << "nothing under \"the\"";
    edit().setSelStart(3);
    QTest::keyClick(&edit(), Qt::Key_X); // the marks follow the text they mark
    EXPECT_EQ(underlined().value(0), QStringLiteral("speling"));
    QTest::keyClick(&edit(), Qt::Key_Backspace);

    edit().setSelStart(0);
    trigger("actSpell"); // F7 goes to the next unknown word
    EXPECT_EQ(edit().selText(), QStringLiteral("speling"));
    edit().setSelStart(edit().selStart() + edit().selLength());
    trigger("actSpell");
    EXPECT_EQ(edit().selText(), QStringLiteral("wrold"));

    std::unique_ptr<QMenu> menu(checker.menuAt(6));
    ASSERT_GE(menu->actions().size(), 4);
    if (!qEnvironmentVariableIsEmpty("MQ_SCREENSHOTS")) {
        QTextCursor misspelt(edit().document());
        misspelt.setPosition(6);
        menu->popup(edit().viewport()->mapToGlobal(edit().cursorRect(misspelt).bottomLeft()));
        keepPicture(*window, "spelling-as-you-type.png", menu.get());
        menu->hide();
    }
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("spelling"));
    window->notebook().FChanged = false;
    menu->actions().first()->trigger();
    EXPECT_TRUE(edit().plainText().startsWith(QStringLiteral("the spelling test")));
    EXPECT_TRUE(window->notebook().FChanged);

    const auto command = [](QMenu &menu, const QString &text) {
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << text.toStdString();
        return new QAction(&menu);
    };
    const int mindquill = int(edit().plainText().indexOf(QStringLiteral("Mindquill"))) + 2;
    menu.reset(checker.menuAt(mindquill));
    command(*menu, QStringLiteral("Add to dictionary"))->trigger();
    const int wrold = int(edit().plainText().indexOf(QStringLiteral("wrold"))) + 1;
    menu.reset(checker.menuAt(wrold));
    command(*menu, QStringLiteral("Ignore"))->trigger();
    EXPECT_TRUE(underlined().isEmpty());
    EXPECT_EQ(FileIO::readAll(AppPaths::dataFolder() + QStringLiteral("user.dict")),
              QByteArray("mindquill\n"))
        << "the user's own list keeps the word for the next run";
    menu.reset(checker.menuAt(wrold));
    EXPECT_NE(menu->actions().first()->text(), QStringLiteral("Ignore"))
        << "a known word gets the editor's menu only";

    type(QStringLiteral(" anothr"));
    window->action(QStringLiteral("mnuSpellAsYouType"))->trigger(); // off
    checker.checkVisibleText();
    EXPECT_TRUE(underlined().isEmpty());
}

TEST_F(Editing, LinksAreMadeShownOpenedWithCtrlClickAndKeptWithTheNote)
{
    start({notebookFile({QStringLiteral("First"), QStringLiteral("Second")},
                        {QStringLiteral("visit here or there"), QStringLiteral("two")})});
    selectNote(0);
    edit().setSelStart(6);
    edit().setSelLength(4);
    dialogs.inputAnswers.enqueue(QStringLiteral("https://example.org/page"));
    trigger("mnuInsertLink");
    EXPECT_EQ(window->action(QStringLiteral("mnuInsertLink"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_K));
    // What is no web, mail or file address is refused, and the user told why.
    edit().setSelStart(14);
    edit().setSelLength(5);
    for (const char *wrong : {"javascript:alert(1)", "not an address", "example.org"}) {
        dialogs.messages.clear();
        dialogs.inputAnswers.enqueue(QString::fromLatin1(wrong));
        trigger("mnuInsertLink");
        ASSERT_EQ(dialogs.messages.size(), 1) << wrong;
        EXPECT_TRUE(dialogs.messages.first().contains(QString::fromLatin1(wrong)));
        EXPECT_FALSE(edit().textCursor().charFormat().isAnchor()) << wrong;
    }
    // A link that came in another way (pasted HTML) may still hold such an address.
    QTextCursor there = edit().textCursor();
    QTextCharFormat script;
    script.setAnchor(true);
    script.setAnchorHref(QStringLiteral("javascript:alert(1)"));
    there.mergeCharFormat(script);

    selectNote(1); // the links go through the note's RTF
    selectNote(0);
    const auto pointAt = [this](int position) {
        QTextCursor cursor(edit().document());
        cursor.setPosition(position);
        return edit().cursorRect(cursor).center() + QPoint(2, 0);
    };
    EXPECT_EQ(edit().linkAt(pointAt(7)), QStringLiteral("https://example.org/page"));
    EXPECT_EQ(edit().linkAt(pointAt(2)), QString());

    // Resting the mouse on the link names its address.
    const QPoint onLink = edit().viewport()->mapTo(&edit(), pointAt(7));
    QHelpEvent hover(QEvent::ToolTip, onLink, edit().mapToGlobal(onLink));
    QApplication::sendEvent(&edit(), &hover);
    QWidget *tip = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(
        tip->property("text").toString().contains(QStringLiteral("https://example.org/page")));
    keepPicture(*window, "link-tooltip.png", tip);

    UrlRecorder desktop({QStringLiteral("https"), QStringLiteral("javascript")});
    QTest::mouseClick(edit().viewport(), Qt::LeftButton, {}, pointAt(7));
    EXPECT_TRUE(desktop.opened.isEmpty()) << "a plain click places the caret";
    QTest::mouseClick(edit().viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(7));
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("https://example.org/page"))});
    dialogs.errors.clear();
    QTest::mouseClick(edit().viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(16));
    EXPECT_EQ(desktop.opened.size(), 1) << "only web, mail and file addresses open";
    ASSERT_EQ(dialogs.errors.size(), 1) << "and the user is told why the link does nothing";
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("javascript:alert(1)")));

    // Without a selection the address goes in as the link's text; typing on is plain text.
    edit().moveCursor(QTextCursor::End);
    dialogs.inputAnswers.enqueue(QStringLiteral("https://example.org/new"));
    trigger("mnuInsertLink");
    EXPECT_TRUE(edit().plainText().endsWith(QStringLiteral("therehttps://example.org/new")))
        << edit().plainText().toStdString();
    const int end = int(edit().plainText().size());
    EXPECT_EQ(edit().linkAt(pointAt(end - 3)), QStringLiteral("https://example.org/new"));
    type(QStringLiteral(" more"));
    EXPECT_FALSE(edit().textCursor().charFormat().isAnchor());
}

TEST_F(Editing, CancellingAFieldPromptLeavesTheNoteUnchanged)
{
    const QString folder = AppPaths::dataFolder() + QStringLiteral("Boilerplates/");
    QDir().mkpath(folder);
    FileIO::writeAtomically(folder + QStringLiteral("Letter.rtf"),
                            "{\\rtf1 Dear @[Client]@ of @[Firm]@\\par}");
    start();
    type(QStringLiteral("my own words"));
    window->notebook().FChanged = false;
    auto *list = window->findChild<QComboBox *>(QStringLiteral("cboBoilerPlates"));
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 1);
    dialogs.inputAnswers.enqueue(std::nullopt); // Cancel (or Escape) on the first field
    emit list->activated(0);
    EXPECT_EQ(dialogs.prompts, QStringList {QStringLiteral("Client")}) << "asked once, not again";
    EXPECT_EQ(edit().plainText(), QStringLiteral("my own words"));
    EXPECT_FALSE(window->notebook().FChanged);
}

TEST_F(Editing, AfterAddingANoteTypingGoesIntoIt)
{
    start();
    for (const char *command : {"ToolButton5", "ToolButton3"}) {
        window->tvNotesMaster()->setFocus();
        dialogs.inputAnswers.enqueue(QStringLiteral("Note from %1").arg(command));
        trigger(command);
        EXPECT_TRUE(edit().hasFocus()) << command;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
        EXPECT_EQ(edit().plainText(), QStringLiteral("xyz")) << command;
    }
}

// A Dialogs that notes, at each question, whether a splash window is on the screen.
class SplashWatchingDialogs : public ScriptedDialogs
{
public:
    bool askYesNo(QWidget *parent, const QString &question) override
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfrmSplash *>(top) && top->isVisible())
                splashVisibleAtQuestion = true;
        }
        return ScriptedDialogs::askYesNo(parent, question);
    }
    bool splashVisibleAtQuestion = false;
};

TEST(StartUp, TheSplashShowsItsStatusAndNeverCoversTheQuestion)
{
    TfrmSplash splash;
    QLabel *status = splash.lblStatusText();
    splash.setStatusText(QStringLiteral("Loading settings..."));
    EXPECT_EQ(splash.childAt(status->geometry().center()), status)
        << "the status line must not lie beneath the picture";

    QTemporaryDir home;
    const ScopedEnvironment dataHome {"MQ_DATA_HOME", home.path()};
    const QString notebook = home.filePath(QStringLiteral("last.mqdPrime"));
    NotebookXml xml;
    TreeRecords::write(xml, 1, {});
    NotebookFile::save(notebook, xml);
    QDir().mkpath(AppPaths::dataFolder());
    FileIO::writeAtomically(AppPaths::settingsFile(),
                            "[Files]\nLastProj=" + notebook.toUtf8() + "\n");
    SplashWatchingDialogs dialogs;
    dialogs.yesNoAnswers.enqueue(false);
    TfrmMain window(dialogs);
    window.FormCreate({{}, 0});
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(dialogs.splashVisibleAtQuestion);
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
}

// A notebook named relative to the folder the program was started in is remembered by its whole
// path, so that a start from another folder opens it again.
TEST(StartUp, TheLastNotebookIsRememberedByItsWholePath)
{
    QTemporaryDir home;
    const ScopedEnvironment dataHome {"MQ_DATA_HOME", home.path()};
    QDir().mkpath(home.filePath(QStringLiteral("work")));
    const QString notebook = home.filePath(QStringLiteral("work/a.mqdPrime"));
    NotebookXml xml;
    TreeRecords::write(xml, 1, {});
    NotebookFile::save(notebook, xml);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    {
        ScriptedDialogs dialogs;
        TfrmMain window(dialogs);
        window.FormCreate({{QStringLiteral("work/a.mqdPrime")}, 0});
        EXPECT_TRUE(window.FormClose());
    }
    QDir::setCurrent(before);
    IniFile settings(AppPaths::settingsFile());
    EXPECT_EQ(settings.readString(QStringLiteral("Files"), QStringLiteral("LastProj"), {}),
              QFileInfo(notebook).absoluteFilePath());
}

TEST(FileDialogs, StartInTheNotebooksFolderThenTheLastOneUsed)
{
    QTemporaryDir notebookFolder;
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath()) << "no notebook, nothing used yet";
    QString open = notebookFolder.path();
    dialogs.notebookFolder = [&open] { return open; };
    EXPECT_EQ(dialogs.startFolder(), notebookFolder.path());
    open.clear(); // an untitled notebook
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath());
    open = notebookFolder.filePath(QStringLiteral("gone")); // a folder that no longer exists
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath());
}

} // namespace
