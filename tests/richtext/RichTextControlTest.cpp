// The editor's operations as the rest of the program uses them.
#include "RichTextControl.h"
#include "AppError.h"
#include "TestData.h"
#include "TestPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class RichTextControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.resize(600, 400);
        edit.show();
        edit.applyDefaultFormat();
    }
    void setText(const QString &text)
    {
        edit.clearContent();
        edit.insertPlainText(text);
    }
    void select(int start, int length)
    {
        edit.setSelStart(start);
        edit.setSelLength(length);
    }
    RichTextControl edit;
};

// HTML's ways of saying "no background" stay no background after a save and in a copy; a colour
// that is half transparent is kept as it shows over white.
TEST_F(RichTextControlTest, PastedTransparentBackgroundsAreNoBackground)
{
    const struct
    {
        const char *html;
        const char *rtfColors; // the colour table the saved note must have, "" for none
    } cases[] = {
        {"<p style=\"background: transparent\">Hello</p>", ""},
        {"<span style=\"background-color:transparent\">Hello</span>", ""},
        {"<span style=\"background-color:inherit\">Hello</span>", ""},
        {"<span style=\"background-color:initial\">Hello</span>", ""},
        {"<span style=\"background-color:rgba(255,0,0,0)\">Hello</span>", ""},
        {"<span style=\"color:transparent\">Hello</span>", ""},
        {"<span style=\"background-color:rgba(255,0,0,0.5)\">Hello</span>",
         "{\\colortbl ;\\red255\\green128\\blue128;}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        auto *data = new QMimeData;
        data->setHtml(QString::fromUtf8(c.html));
        QGuiApplication::clipboard()->setMimeData(data);
        edit.clearContent();
        edit.paste();
        EXPECT_EQ(edit.plainText(), QStringLiteral("Hello"));
        const QByteArray rtf = edit.rtf();
        EXPECT_FALSE(rtf.contains("\\red0\\green0\\blue0")) << rtf.toStdString();
        if (*c.rtfColors)
            EXPECT_TRUE(rtf.contains(c.rtfColors)) << rtf.toStdString();
        else
            EXPECT_FALSE(rtf.contains("\\colortbl")) << rtf.toStdString();
        EXPECT_FALSE(edit.selBackColor().isValid() && edit.selBackColor().alpha() == 255
                     && edit.selBackColor().lightness() == 0);
        // A copy for another program carries no black either.
        edit.selectAll();
        edit.copy();
        const QString html = QGuiApplication::clipboard()->mimeData()->html();
        EXPECT_FALSE(html.contains(QStringLiteral("#000000"))) << html.toStdString();
        EXPECT_FALSE(QGuiApplication::clipboard()
                         ->mimeData()
                         ->data(QStringLiteral("text/rtf"))
                         .contains("\\red0\\green0\\blue0"));
    }
}

// The pictures of the document in the order of the text, as its resources hold them.
QList<QImage> picturesOf(QTextDocument &document)
{
    QList<QImage> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                pictures.append(
                    document
                        .resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                        .value<QImage>());
        }
    }
    return pictures;
}

// A picture pasted in RTF (as LibreOffice copies it) or in HTML (as a data: address or a local
// file) is kept: shown, written back as \pict, and there after reopening, beside the note's own.
TEST_F(RichTextControlTest, PastedPicturesAreKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("blue.png"));
    QFile blue(file);
    ASSERT_TRUE(blue.open(QIODevice::WriteOnly));
    blue.write(pictureBytes(5, 4, Qt::blue, "PNG"));
    blue.close();
    const auto rtfWith = [](const QByteArray &png) {
        return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A{\\pict\\pngblip\\picw4\\pich3 "
            + png.toHex() + "}B\\par}";
    };
    const struct
    {
        const char *type;
        QByteArray data;
        QColor colour;
    } cases[] = {
        {"text/rtf", rtfWith(pictureBytes(4, 3, Qt::green, "PNG")), Qt::green},
        {"text/html",
         "<p>A<img src=\"data:image/png;base64," + pictureBytes(4, 3, Qt::yellow, "PNG").toBase64()
             + "\">B</p>",
         Qt::yellow},
        {"text/html", "<p>A<img src=\"" + QUrl::fromLocalFile(file).toEncoded() + "\">B</p>",
         Qt::blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The note already holds a picture, which the reader names as it names pasted ones.
        edit.loadRtf(rtfWith(pictureBytes(4, 3, Qt::red, "PNG")));
        edit.moveCursor(QTextCursor::End);
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(c.type), c.data);
        QGuiApplication::clipboard()->setMimeData(data);
        edit.paste();
        const QByteArray saved = edit.rtf();
        EXPECT_EQ(saved.count("\\pict"), 2) << saved.left(300).toStdString();
        RichTextControl reopened;
        reopened.loadRtf(saved);
        const QList<QImage> pictures = picturesOf(*reopened.document());
        ASSERT_EQ(pictures.size(), 2);
        EXPECT_EQ(pictures[0].pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(pictures[1].pixelColor(0, 0), c.colour);
        // A copy for another program carries both pictures in its RTF.
        edit.selectAll();
        edit.copy();
        EXPECT_EQ(QGuiApplication::clipboard()
                      ->mimeData()
                      ->data(QStringLiteral("text/rtf"))
                      .count("\\pict"),
                  2);
    }
}

TEST_F(RichTextControlTest, WordAtPosFollowsWordBreakClasses)
{
    setText(QStringLiteral("Hello, world  again\nnext-line\tx caf\u00e9s"));
    struct Case
    {
        int position;
        const char *word;
    };
    const Case cases[] = {
        {0, "Hello"}, {4, "Hello"},  {5, ","},           {6, ""},      {7, "world"}, {11, "world"},
        {12, ""},     {14, "again"}, {19, ""},           {20, "next"}, {24, "-"},    {25, "line"},
        {29, ""},     {30, "x"},     {32, "caf\u00e9s"}, {999, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(edit.GetWordAtPos(c.position), QString::fromUtf8(c.word)) << "at " << c.position;
}

TEST_F(RichTextControlTest, FindTextHonoursOptionsAndRange)
{
    setText(QStringLiteral("Cat scatter cat\nCAT cat"));
    struct Case
    {
        const char *text;
        int start, length, options, found;
    };
    const Case cases[] = {
        {"cat", 0, -1, 0, 0},
        {"cat", 1, -1, 0, 5},
        {"cat", 1, -1, RichTextControl::WholeWord, 12},
        {"cat", 0, -1, RichTextControl::MatchCase, 5},
        {"cat", 0, -1, RichTextControl::MatchCase | RichTextControl::WholeWord, 12},
        {"CAT", 13, -1, RichTextControl::MatchCase, 16},
        {"cat", 13, 6, RichTextControl::WholeWord, 16},
        {"cat", 13, 5, RichTextControl::WholeWord, -1}, // the match would end past the range
        {"cat", 21, -1, 0, -1},
        {"cat", 17, -1, RichTextControl::WholeWord, 20}, // a match that ends the note
        {"cat", 20, 3, 0, 20},
        {"dog", 0, -1, 0, -1},
        {"", 0, -1, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(edit.FindText(QString::fromLatin1(c.text), c.start, c.length, c.options), c.found)
            << c.text << " from " << c.start << " options " << c.options;
}

TEST_F(RichTextControlTest, CaretCoordinatesCountLinesAndColumnsFromZero)
{
    setText(QStringLiteral("first\nsecond line\nthird"));
    struct Case
    {
        int position, line, column;
    };
    for (const Case &c : {Case {0, 0, 0}, Case {3, 0, 3}, Case {6, 1, 0}, Case {13, 1, 7},
                          Case {18, 2, 0}, Case {23, 2, 5}}) {
        select(c.position, 0);
        const auto at = edit.GetCaretCoordinates();
        EXPECT_EQ(at.line, c.line) << "position " << c.position;
        EXPECT_EQ(at.column, c.column) << "position " << c.position;
    }
}

TEST_F(RichTextControlTest, CaretCoordinatesCountWrappedLines)
{
    edit.resize(200, 300);
    setText(QString(QStringLiteral("word ")).repeated(40) + QStringLiteral("\nlast"));
    QApplication::processEvents();
    select(edit.textLength(), 0);
    const int wrappedLines = edit.document()->begin().layout()->lineCount();
    ASSERT_GT(wrappedLines, 1);
    EXPECT_EQ(edit.GetCaretCoordinates().line, wrappedLines);
    EXPECT_EQ(edit.GetCaretCoordinates().column, 4);
}

TEST_F(RichTextControlTest, CharacterFormatAppliesToSelectionOrNextTyping)
{
    setText(QStringLiteral("abcdef"));
    select(2, 2);
    edit.setSelFontName(QStringLiteral("Courier New"));
    edit.setSelFontSize(20);
    edit.setSelColor(QColor(255, 0, 0));
    edit.setSelBackColor(QColor(0, 255, 0));
    edit.setSelStyle(RichTextControl::Bold | RichTextControl::Underline);

    select(0, 1);
    EXPECT_EQ(edit.selFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(edit.selFontSize(), 12);
    EXPECT_EQ(edit.selColor(), QColor(Qt::black));
    EXPECT_FALSE(edit.selBackColor().isValid());
    EXPECT_EQ(edit.selStyle(), RichTextControl::FontStyles());

    select(2, 4); // the read reports the selection's first character
    EXPECT_EQ(edit.selFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(edit.selFontSize(), 20);
    EXPECT_EQ(edit.selColor(), QColor(255, 0, 0));
    EXPECT_EQ(edit.selBackColor(), QColor(0, 255, 0));
    EXPECT_EQ(edit.selStyle(), RichTextControl::Bold | RichTextControl::Underline);

    // No selection: the format is for what is typed next.
    select(6, 0);
    edit.setSelStyle(RichTextControl::Italic);
    QTest::keyClicks(&edit, QStringLiteral("gh"));
    select(6, 2);
    EXPECT_EQ(edit.selStyle(), RichTextControl::Italic);
    EXPECT_EQ(edit.selText(), QStringLiteral("gh"));
    select(4, 1);
    EXPECT_EQ(edit.selStyle(), RichTextControl::FontStyles()) << "text before is untouched";
}

TEST_F(RichTextControlTest, IndentsMeanFirstLineAndFollowingLines)
{
    setText(QStringLiteral("para"));
    select(0, 0);
    edit.setLeftIndent(20);
    edit.setFirstIndent(6);
    EXPECT_EQ(edit.leftIndent(), 20);
    EXPECT_EQ(edit.firstIndent(), 6);
    const QTextBlockFormat block = edit.document()->begin().blockFormat();
    EXPECT_EQ(block.leftMargin(), 26); // following lines
    EXPECT_EQ(block.textIndent(), -6); // first line back at 20
    EXPECT_TRUE(edit.rtf().contains("\\fi-120\\li520")) << edit.rtf().toStdString();
    edit.setLeftIndent(4);
    EXPECT_EQ(edit.firstIndent(), 6) << "left indent keeps the first indent";
}

TEST_F(RichTextControlTest, BulletsRaiseLeftIndentAndRemovingThemResetsIt)
{
    setText(QStringLiteral("one\ntwo\nthree"));
    select(0, 7); // one and two
    edit.setLeftIndent(4);
    edit.setNumbering(RichTextControl::Bullets);
    EXPECT_EQ(edit.numbering(), RichTextControl::Bullets);
    EXPECT_EQ(edit.leftIndent(), 10);
    const QTextBlock first = edit.document()->begin();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList(), first.next().textList()) << "one list for the selection";
    EXPECT_EQ(first.next().next().textList(), nullptr);

    select(0, 0);
    edit.setLeftIndent(30);
    edit.setNumbering(RichTextControl::Bullets);
    EXPECT_EQ(edit.leftIndent(), 30) << "an indent above 10 points stays";
    edit.setNumbering(RichTextControl::NoNumbering);
    EXPECT_EQ(edit.numbering(), RichTextControl::NoNumbering);
    EXPECT_EQ(edit.leftIndent(), 0);
}

TEST_F(RichTextControlTest, AlignmentValues)
{
    setText(QStringLiteral("x"));
    for (int align : {1, 2, 3, 0}) {
        edit.setParaAlignment(align);
        EXPECT_EQ(edit.paraAlignment(), align);
    }
}

TEST_F(RichTextControlTest, DefaultFormatSequence)
{
    edit.clearContent();
    edit.applyDefaultFormat();
    EXPECT_EQ(edit.selLength(), 0);
    EXPECT_EQ(edit.selStart(), 0);
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    edit.SelectAll();
    EXPECT_EQ(edit.selFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(edit.selFontSize(), 12);
    EXPECT_EQ(edit.selColor(), QColor(Qt::black));
    EXPECT_EQ(edit.firstIndent(), 5);
    EXPECT_EQ(edit.leftIndent(), 0);
}

TEST_F(RichTextControlTest, TabInsertsATab)
{
    edit.clearContent();
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    EXPECT_EQ(edit.plainText(), QStringLiteral("a\tb"));
}

TEST_F(RichTextControlTest, MaxLengthLimitsTypingButNeverLoading)
{
    edit.clearContent();
    edit.setMaxLength(5);
    QTest::keyClicks(&edit, QStringLiteral("abcdefgh"));
    EXPECT_EQ(edit.plainText(), QStringLiteral("abcde"));
    edit.loadRtf("{\\rtf1 0123456789}");
    EXPECT_EQ(edit.plainText(), QStringLiteral("0123456789"));
    edit.setMaxLength(0);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.textLength(), 11);
}

TEST_F(RichTextControlTest, LoadFromFileChoosesRtfOnlyForRtfFilesThatSayRtf)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"note.rtf", "{\\rtf1 {\\b bold} text}", QStringLiteral("bold text")},
        {"NOTE.RTF", "{\\rtf1 upper}", QStringLiteral("upper")},
        {"note.txt", "{\\rtf1 not read as rtf}", QStringLiteral("{\\rtf1 not read as rtf}")},
        {"plain.rtf", "line one\r\nline two\r\n", QStringLiteral("line one\nline two")},
        {"latin.txt", "caf\xe9 \x93q\x94", QStringLiteral("caf\u00e9 \u201cq\u201d")},
        {"utf8.txt",
         "\xef\xbb\xbf"
         "caf\xc3\xa9",
         QStringLiteral("caf\u00e9")},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        edit.loadFromFile(path);
        EXPECT_EQ(edit.plainText(), c.text) << c.name;
    }
}

TEST_F(RichTextControlTest, FailedLoadKeepsContentAndSaveRoundTrips)
{
    setText(QStringLiteral("keep me"));
    EXPECT_THROW(edit.loadFromFile(QStringLiteral("/no/such/file.rtf")), AppError);
    EXPECT_EQ(edit.plainText(), QStringLiteral("keep me"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.rtf"));
    select(0, 4);
    edit.setSelStyle(RichTextControl::Bold);
    edit.saveToFile(path);
    EXPECT_THROW(edit.saveToFile(dir.filePath(QStringLiteral("missing/out.rtf"))), AppError);
    edit.clearContent();
    edit.loadFromFile(path);
    EXPECT_EQ(edit.plainText(), QStringLiteral("keep me"));
    select(0, 1);
    EXPECT_EQ(edit.selStyle(), RichTextControl::Bold);
}

TEST_F(RichTextControlTest, ZoomScalesLayoutButNotFormats)
{
    setText(QStringLiteral("zoom zoom zoom"));
    const QByteArray before = edit.rtf();
    const double height = edit.document()->documentLayout()->documentSize().height();
    edit.SetZoomState(2, 1);
    const double zoomed = edit.document()->documentLayout()->documentSize().height();
    EXPECT_NEAR(zoomed / height, 2.0, 0.25);
    EXPECT_EQ(edit.rtf(), before);
    edit.SetZoomState(0, 0); // an empty ratio means no zoom
    EXPECT_DOUBLE_EQ(edit.zoomFactor(), 1.0);
    EXPECT_NEAR(edit.document()->documentLayout()->documentSize().height(), height, 1.0);
}

TEST_F(RichTextControlTest, EventsAreReported)
{
    QSignalSpy keys(&edit, &RichTextControl::keyDown);
    QSignalSpy downs(&edit, &RichTextControl::mouseDown);
    QSignalSpy clicks(&edit, &RichTextControl::clicked);
    QTest::keyClick(&edit, Qt::Key_A);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.first().at(0).toInt(), int(Qt::Key_A));
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace

// Leaving a note puts its text aside with its undo history; coming back to the same stored RTF
// brings both back, a changed record is loaded afresh.
TEST(RichTextControlHistory, ANoteComesBackWithItsUndoHistory)
{
    RichTextControl edit;
    edit.loadRtf("{\\rtf1 one}");
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" alpha"));
    const QByteArray first = edit.rtf(); // stored when the note is left
    edit.leaveNote(1);
    EXPECT_EQ(edit.plainText(), QString()) << "left empty";
    EXPECT_FALSE(edit.returnToNote(2, "{\\rtf1 two}")) << "no history for another note";
    edit.loadRtf("{\\rtf1 two}");
    EXPECT_EQ(edit.plainText(), QStringLiteral("two"));
    const QByteArray second = edit.rtf();
    edit.leaveNote(2);

    ASSERT_TRUE(edit.returnToNote(1, first));
    EXPECT_EQ(edit.plainText(), QStringLiteral("one alpha"));
    EXPECT_TRUE(edit.document()->isUndoAvailable());
    edit.undo();
    EXPECT_EQ(edit.plainText(), QStringLiteral("one"));

    edit.rtf();
    edit.leaveNote(1);
    EXPECT_FALSE(edit.returnToNote(2, "{\\rtf1 changed elsewhere}"))
        << "a record changed since is loaded afresh";
    edit.insertPlainText(QStringLiteral("typed after leaving"));
    edit.leaveNote(3); // not stored: nothing is kept
    EXPECT_FALSE(edit.returnToNote(3, edit.rtf()));
}
