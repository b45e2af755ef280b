// The text formatting commands driven through the controls of the formatting page, as the user
// drives them, with the dialogs answered from a script.
#include "FormattingCommands.h"
#include "ColorButton.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SheetFormatting.h"
#include "TextFormatPage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
// Prints colours as #AARRGGBB, so differences in alpha show in failure messages.
void PrintTo(const QColor &color, std::ostream *out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}

namespace {

using Styles = RichTextControl::FontStyles;
using ButtonOf = QToolButton *(TextFormatPage::*)() const;

// Builds the commands over one rich text control, one formatting page, scripted dialogs and a
// parent window. The shown page is read through a lambda at each use, so a test switches pages by
// assigning shownPage. Because members are built in declaration order, commands comes last and
// everything it is given already exists.
class FormattingCommandsTest : public ::testing::Test
{
protected:
    FormattingCommandsTest()
        : commands(
            reEdit, page, [this] { return shownPage; }, dialogs, window)
    {
        // Counts each report of a document change, so tests can check a command marks once or not
        // at all.
        commands.markChanged = [this] { ++marks; };
    }
    void SetUp() override
    {
        reEdit.resize(600, 400);
        reEdit.show();
        reEdit.applyDefaultFormat();
    }
    void TearDown() override
    {
        // Any dialog the script did not expect is listed in dialogs.unexpected and fails the test
        // after it ends.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    // Plain text in the document's default font, whatever was typed before.
    void setText(const QString &text)
    {
        // Resetting the current char format keeps the new text from taking formatting left at the
        // cursor by earlier text.
        reEdit.clearContent();
        reEdit.setCurrentCharFormat(QTextCharFormat());
        reEdit.insertPlainText(text);
    }
    void select(int start, int length)
    {
        reEdit.setSelStart(start);
        reEdit.setSelLength(length);
    }
    // Reads a property of the selection at another place, leaving the selection as it was.
    template<typename Read> auto at(int start, int length, Read read)
    {
        // The whole cursor is saved, selection included, so reading formats elsewhere does not
        // change what a later command acts on.
        const QTextCursor saved = reEdit.textCursor();
        select(start, length);
        auto value = read();
        reEdit.setTextCursor(saved);
        return value;
    }
    Styles styleAt(int position)
    {
        // Reads the style as a one-character selection at position.
        return at(position, 1, [this] { return reEdit.selStyle(); });
    }
    int alignmentOfParagraph(int number)
    {
        // A zero-length selection at the paragraph's first position reads that paragraph's value.
        const int start = reEdit.document()->findBlockByNumber(number).position();
        return at(start, 0, [this] { return reEdit.paraAlignment(); });
    }
    int numberingOfParagraph(int number)
    {
        const int start = reEdit.document()->findBlockByNumber(number).position();
        return at(start, 0, [this] { return reEdit.numbering(); });
    }

    QWidget window;
    RichTextControl reEdit;
    TextFormatPage page;
    ScriptedDialogs dialogs;
    int shownPage = 0;
    int marks = 0;
    FormattingCommands commands;
};

// Pairs a style flag with its page button and with a different flag that must survive the toggle.
struct StyleButton
{
    RichTextControl::FontStyle style;
    ButtonOf button;
    RichTextControl::FontStyle other; // a flag the toggle must keep
};

// Bold keeps italic, italic keeps underline, and underline keeps bold, so each style is tested
// next to another.
const StyleButton kStyleButtons[] = {
    {RichTextControl::Bold, &TextFormatPage::tbBold, RichTextControl::Italic},
    {RichTextControl::Italic, &TextFormatPage::tbItalic, RichTextControl::Underline},
    {RichTextControl::Underline, &TextFormatPage::tbUnderline, RichTextControl::Bold},
};

TEST_F(FormattingCommandsTest, StyleButtonsToggleTheWholeSelectionAsItsFirstCharacterSays)
{
    for (const StyleButton &b : kStyleButtons) {
        for (const bool firstHasIt : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "style " << b.style << " first has it " << firstHasIt);
            setText(QStringLiteral("abcdef"));
            // Flags every character carries: strike-out plus this case's other style.
            const Styles kept = Styles(b.other) | RichTextControl::StrikeOut;
            // a: with the style, b c d: the selection, mixed, e f: without the style.
            const bool has[] = {true, firstHasIt, !firstHasIt, !firstHasIt, false, false};
            for (int i = 0; i < 6; ++i) {
                select(i, 1);
                reEdit.setSelStyle(has[i] ? kept | b.style : kept);
            }
            // Selects b, c and d; whether b has the style decides the direction of the toggle.
            select(1, 3);
            marks = 0;
            (page.*b.button)()->click();

            // Worked case for bold with firstHasIt true: b is bold, so the click removes bold from
            // b, c and d, though c and d had none; with firstHasIt false, all three gain it.
            const Styles inSelection = firstHasIt ? kept : kept | b.style;
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(styleAt(i), inSelection) << "at " << i;
            // a and e lie outside the selection and keep what they had.
            EXPECT_EQ(styleAt(0), kept | b.style);
            EXPECT_EQ(styleAt(4), kept);
            // The button afterwards shows the new state of the selection.
            EXPECT_EQ((page.*b.button)()->isChecked(), !firstHasIt);
            EXPECT_TRUE(commands.FFormatEventsEnabled);
            EXPECT_EQ(marks, 1);
        }
    }
}

// Records what the shared handlers hand to the sheet.
class SheetRecorder : public SheetFormatting
{
public:
    // Each call is recorded as text, so the test can compare the exact order and arguments the
    // sheet receives.
    void setOneStyle(RichTextControl::FontStyle style) override
    {
        calls.append(QStringLiteral("style %1").arg(int(style)));
    }
    void alignByTag(int tag) override { calls.append(QStringLiteral("align %1").arg(tag)); }
    void cboFontChange() override { calls.append(QStringLiteral("font")); }
    void seFontSizeChange() override { calls.append(QStringLiteral("size")); }
    void btnFontClick() override { calls.append(QStringLiteral("font dialog")); }
    QStringList calls;
};

TEST_F(FormattingCommandsTest, SharedHandlersLeaveTheTextAloneOffTheTextPageAndServeTheSheet)
{
    SheetRecorder sheet;
    using Handler = void (FormattingCommands::*)();
    const Handler handlers[] = {
        &FormattingCommands::tbBoldClick,      &FormattingCommands::tbItalicClick,
        &FormattingCommands::tbUnderlineClick, &FormattingCommands::tbLeftAlignClick,
        &FormattingCommands::tbCenterAlignClick, &FormattingCommands::tbRightAlignClick,
        &FormattingCommands::cboFontChange,    &FormattingCommands::seFontSizeChange,
        &FormattingCommands::btnFontClick,
    };
    for (const bool withSheet : {false, true}) {
        // Runs once without a sheet and once with one attached; the text must stay unchanged
        // either way.
        commands.sheet = withSheet ? &sheet : nullptr;
        // Pages 1 to 3, none of them the text page 0.
        for (const int pageIndex : {1, 2, 3}) {
            setText(QStringLiteral("abc"));
            select(0, 1);
            reEdit.setSelStyle(RichTextControl::Bold);
            select(0, 3);
            const QByteArray before = reEdit.rtf();
            shownPage = pageIndex;
            for (const Handler handler : handlers)
                (commands.*handler)();
            // Compares the RTF of the whole document, so any change of formatting would show.
            EXPECT_EQ(reEdit.rtf(), before) << "page " << pageIndex;
        }
    }
    // Style 1, 2 and 4 come from the bold, italic and underline handlers in that order; 101 to 103
    // match the tags of the three alignment buttons.
    const QStringList expected = {QStringLiteral("style 1"), QStringLiteral("style 2"),
                                  QStringLiteral("style 4"), QStringLiteral("align 101"),
                                  QStringLiteral("align 102"), QStringLiteral("align 103"),
                                  QStringLiteral("font"), QStringLiteral("size"),
                                  QStringLiteral("font dialog")};
    EXPECT_EQ(sheet.calls, expected); // once, from the sheet page with the sheet attached
    // Nothing is marked as changed and no font dialog opens, even though the font dialog handler
    // ran.
    EXPECT_EQ(marks, 0);
    EXPECT_TRUE(dialogs.fontDialogs.isEmpty());
}

TEST_F(FormattingCommandsTest, AlignmentButtonsAlignTheTouchedParagraphs)
{
    struct Case
    {
        ButtonOf button;
        int alignment;
        // Whether the button also acts on pages other than the text page.
        bool onEveryPage;
    };
    const Case cases[] = {
        {&TextFormatPage::tbLeftAlign, RichTextControl::AlignLeft, false},
        {&TextFormatPage::tbCenterAlign, RichTextControl::AlignCenter, false},
        {&TextFormatPage::tbRightAlign, RichTextControl::AlignRight, false},
        {&TextFormatPage::tbJustify, RichTextControl::AlignJustify, true},
    };
    const ButtonOf allButtons[] = {&TextFormatPage::tbLeftAlign, &TextFormatPage::tbCenterAlign,
                                   &TextFormatPage::tbRightAlign, &TextFormatPage::tbJustify};
    for (const Case &c : cases) {
        for (const int pageIndex : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "alignment " << c.alignment << " page " << pageIndex);
            setText(QStringLiteral("one\ntwo\nthree"));
            // (alignment + 1) % 4 always differs from the target alignment, so a change is
            // visible.
            const int before = (c.alignment + 1) % 4;
            reEdit.SelectAll();
            reEdit.setParaAlignment(before);
            // Characters 1 to 5 of "one\ntwo\nthree" span the end of "one" and the start of "two";
            // "three" is not touched.
            select(1, 5); // from the first paragraph into the second
            shownPage = pageIndex;
            (page.*c.button)()->click();

            // Left, centre and right act only on page 0, and justify acts on every page.
            const bool acts = pageIndex == 0 || c.onEveryPage;
            EXPECT_EQ(alignmentOfParagraph(0), acts ? c.alignment : before);
            EXPECT_EQ(alignmentOfParagraph(1), acts ? c.alignment : before);
            EXPECT_EQ(alignmentOfParagraph(2), before);
            // After acting, the pressed button is the only checked alignment button.
            if (acts) {
                for (const ButtonOf other : allButtons)
                    EXPECT_EQ((page.*other)()->isChecked(), other == c.button);
            }
        }
    }
}

TEST_F(FormattingCommandsTest, BulletsButtonSwitchesBulletsOnAndAnyNumberingOff)
{
    // Bullets behave the same on the text page and on page 3.
    for (const int pageIndex : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "page " << pageIndex);
        shownPage = pageIndex;
        setText(QStringLiteral("one\ntwo\nthree"));
        select(1, 5);
        page.miBullets()->click();
        EXPECT_EQ(numberingOfParagraph(0), RichTextControl::Bullets);
        EXPECT_EQ(numberingOfParagraph(1), RichTextControl::Bullets);
        EXPECT_EQ(numberingOfParagraph(2), RichTextControl::NoNumbering);
        EXPECT_TRUE(page.miBullets()->isChecked());

        // A second click turns the bullets off again.
        page.miBullets()->click();
        EXPECT_EQ(numberingOfParagraph(0), RichTextControl::NoNumbering);
        EXPECT_EQ(numberingOfParagraph(1), RichTextControl::NoNumbering);
        EXPECT_FALSE(page.miBullets()->isChecked());

        // With numbers set, the click clears numbering instead of switching to bullets, and the
        // button stays unchecked.
        reEdit.setNumbering(RichTextControl::Numbers);
        page.miBullets()->click();
        EXPECT_EQ(numberingOfParagraph(0), RichTextControl::NoNumbering);
        EXPECT_EQ(numberingOfParagraph(1), RichTextControl::NoNumbering);
        EXPECT_FALSE(page.miBullets()->isChecked());
    }
}

TEST_F(FormattingCommandsTest, UpdateFormatControlsMirrorsTheSelectionWithoutColouringTheText)
{
    setText(QStringLiteral("styled\nplain"));
    select(0, 6);
    reEdit.setSelFontName(QStringLiteral("Liberation Serif"));
    reEdit.setSelFontSize(17);
    reEdit.setSelColor(Qt::red);
    reEdit.setSelBackColor(Qt::yellow);
    reEdit.setSelStyle(RichTextControl::Bold | RichTextControl::Underline);
    reEdit.setParaAlignment(RichTextControl::AlignCenter);
    reEdit.setNumbering(RichTextControl::Bullets);
    // Snapshot used to show that refreshing the controls changes no text.
    const QByteArray before = reEdit.rtf();
    // Setting a button to a different colour emits colorChanged, which these spies count.
    QSignalSpy foreChanges(page.cbForeColor(), &ColorButton::colorChanged);
    QSignalSpy backChanges(page.cbBackColor(), &ColorButton::colorChanged);

    select(1, 3);
    commands.UpdateFormatControls();
    EXPECT_EQ(page.cboFont()->currentText(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(page.seFontSize()->value(), 17);
    EXPECT_EQ(page.cbForeColor()->color(), QColor(Qt::red));
    EXPECT_EQ(page.cbBackColor()->color(), QColor(Qt::yellow));
    EXPECT_TRUE(page.tbBold()->isChecked());
    EXPECT_FALSE(page.tbItalic()->isChecked());
    EXPECT_TRUE(page.tbUnderline()->isChecked());
    EXPECT_FALSE(page.tbLeftAlign()->isChecked());
    EXPECT_TRUE(page.tbCenterAlign()->isChecked());
    EXPECT_FALSE(page.tbRightAlign()->isChecked());
    EXPECT_FALSE(page.tbJustify()->isChecked());
    EXPECT_TRUE(page.miBullets()->isChecked());
    EXPECT_TRUE(commands.FFormatEventsEnabled);

    // Events are enabled now: moving to text without a background must still only show it.
    select(8, 2);
    commands.UpdateFormatControls();
    // The plain paragraph shows the default family at 12 points, black on white, left aligned.
    EXPECT_EQ(page.cboFont()->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(page.seFontSize()->value(), 12);
    EXPECT_EQ(page.cbForeColor()->color(), QColor(Qt::black));
    EXPECT_EQ(page.cbBackColor()->color(), QColor(Qt::white));
    for (const ButtonOf b : {&TextFormatPage::tbBold, &TextFormatPage::tbUnderline,
                             &TextFormatPage::tbCenterAlign, &TextFormatPage::miBullets})
        EXPECT_FALSE((page.*b)()->isChecked());
    EXPECT_TRUE(page.tbLeftAlign()->isChecked());
    EXPECT_TRUE(commands.FFormatEventsEnabled);

    // Two emissions each, to the selection's colours and back to black and white; the unchanged
    // RTF shows that neither emission coloured the text.
    EXPECT_EQ(foreChanges.count(), 2);
    EXPECT_EQ(backChanges.count(), 2);
    EXPECT_EQ(reEdit.rtf(), before);
    EXPECT_EQ(marks, 0);
}

TEST_F(FormattingCommandsTest, ColourButtonsColourTheSelectionOnlyWhenFormatEventsAreEnabled)
{
    struct Case
    {
        ColorButton *(TextFormatPage::*button)() const;
        QColor (RichTextControl::*read)() const;
        QColor shown; // what the button shows for the plain text
    };
    const Case cases[] = {
        {&TextFormatPage::cbForeColor, &RichTextControl::selColor, Qt::black},
        {&TextFormatPage::cbBackColor, &RichTextControl::selBackColor, Qt::white},
    };
    for (const Case &c : cases) {
        for (const int pageIndex : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "page " << pageIndex << " button "
                                            << (page.*c.button)()->objectName().toStdString());
            ColorButton *button = (page.*c.button)();
            shownPage = pageIndex;
            setText(QStringLiteral("abc def"));
            select(0, 3);
            // Refreshes first, so the buttons show the plain text's colours.
            commands.UpdateFormatControls();
            const QColor plain = (reEdit.*c.read)();
            const QByteArray before = reEdit.rtf();

            // With format events off, a set colour is not applied; the controls are refreshed
            // instead and the events come back on.
            commands.FFormatEventsEnabled = false;
            button->setColor(Qt::blue);
            EXPECT_EQ(reEdit.rtf(), before);
            EXPECT_EQ(button->color(), c.shown); // the refresh shows the text's colour again
            EXPECT_TRUE(commands.FFormatEventsEnabled);

            marks = 0;
            // Events are now on: blue is applied to the three selected characters, and the
            // document is marked once.
            button->setColor(Qt::blue);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(at(i, 1, [&] { return (reEdit.*c.read)(); }), QColor(Qt::blue));
            // Position 4 lies in "def", outside the selection, and keeps its colour.
            EXPECT_EQ(at(4, 1, [&] { return (reEdit.*c.read)(); }), plain);
            EXPECT_EQ(button->color(), QColor(Qt::blue));
            EXPECT_EQ(marks, 1);

            // Clicking asks the scripted colour dialog, and its answer is applied to the
            // selection.
            dialogs.colorAnswers.enqueue(QColor(Qt::darkGreen));
            button->click();
            EXPECT_EQ(at(1, 1, [&] { return (reEdit.*c.read)(); }), QColor(Qt::darkGreen));

            const QByteArray chosen = reEdit.rtf();
            // Cancelling leaves both the text and the button as they were.
            dialogs.colorAnswers.enqueue(QColor()); // cancelled
            button->click();
            EXPECT_EQ(reEdit.rtf(), chosen);
            EXPECT_EQ(button->color(), QColor(Qt::darkGreen));
        }
    }
}

TEST_F(FormattingCommandsTest, FontDialogStartsFromTheSelectionAndAppliesTheChoice)
{
    setText(QStringLiteral("abc def"));
    select(0, 3);
    reEdit.setSelFontName(QStringLiteral("Liberation Mono"));
    reEdit.setSelFontSize(15);
    reEdit.setSelStyle(RichTextControl::Italic | RichTextControl::StrikeOut);
    reEdit.setSelColor(QColor(10, 120, 30));
    // A marker in the font box shows that applying the dialog's choice does not refresh the
    // controls.
    page.cboFont()->setEditText(QStringLiteral("untouched"));

    FontChoice choice;
    choice.font = QFont(QStringLiteral("Liberation Serif"));
    choice.font.setPointSize(21);
    choice.font.setBold(true);
    choice.font.setUnderline(true);
    choice.color = Qt::blue;
    dialogs.fontAnswers.enqueue(choice);
    page.btnFont()->click();

    // Exactly one font dialog opened, with this title.
    ASSERT_EQ(dialogs.fontDialogs, QStringList {QStringLiteral("Fonte")});
    const FontChoice &preset = dialogs.fontPresets.at(0);
    // The dialog is preset from the selection's family, size, styles and colour.
    EXPECT_EQ(preset.font.family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(preset.font.pointSizeF(), 15);
    EXPECT_FALSE(preset.font.bold());
    EXPECT_TRUE(preset.font.italic());
    EXPECT_FALSE(preset.font.underline());
    EXPECT_TRUE(preset.font.strikeOut());
    EXPECT_EQ(preset.color, QColor(10, 120, 30));

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(i, 1, [this] { return reEdit.selFontName(); }), "Liberation Serif");
        EXPECT_EQ(at(i, 1, [this] { return reEdit.selFontSize(); }), 21);
        EXPECT_EQ(styleAt(i), RichTextControl::Bold | RichTextControl::Underline);
        EXPECT_EQ(at(i, 1, [this] { return reEdit.selColor(); }), QColor(Qt::blue));
    }
    EXPECT_EQ(at(4, 1, [this] { return reEdit.selFontName(); }), "Arial");
    EXPECT_EQ(at(4, 1, [this] { return reEdit.selFontSize(); }), 12);
    // The controls are left as they were.
    EXPECT_EQ(page.cboFont()->currentText(), QStringLiteral("untouched"));
    // After the dialog, format events remain off.
    EXPECT_FALSE(commands.FFormatEventsEnabled);

    const QByteArray chosen = reEdit.rtf();
    // A cancelled dialog applies nothing.
    dialogs.fontAnswers.enqueue(std::nullopt);
    page.btnFont()->click();
    EXPECT_EQ(dialogs.fontDialogs.size(), 2);
    EXPECT_EQ(reEdit.rtf(), chosen);

    // The count stays at 2, so no dialog opens on pages 1 to 3.
    for (const int pageIndex : {1, 2, 3}) {
        shownPage = pageIndex;
        page.btnFont()->click();
    }
    EXPECT_EQ(dialogs.fontDialogs.size(), 2);
    EXPECT_EQ(reEdit.rtf(), chosen);
}

TEST_F(FormattingCommandsTest, ChoosingAFontNameAppliesItAndRefreshesTheControls)
{
    EXPECT_EQ(page.cboFont()->count(), 0); // filled on request only
    page.fillFonts();
    const QStringList families = QFontDatabase::families();
    // fillFonts lists every family known to QFontDatabase.
    ASSERT_EQ(page.cboFont()->count(), families.size());
    QStringList choices;
    for (const QString &name : families) {
        if (name != QStringLiteral("Arial"))
            choices.append(name);
    }
    // Two families other than the default are needed to tell applying a name from ignoring it.
    if (choices.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed besides Arial";
    const QString ignored = choices.at(0);
    const QString chosen = choices.at(1);
    // Types into the editable combo box and presses Return, as a user would.
    const auto typeFontName = [this](const QString &name) {
        QLineEdit *typing = page.cboFont()->lineEdit();
        typing->clear();
        QTest::keyClicks(typing, name);
        QTest::keyClick(typing, Qt::Key_Return);
    };
    const auto fontAt
        = [this](int position) { return at(position, 1, [this] { return reEdit.selFontName(); }); };
    setText(QStringLiteral("abc def"));
    select(0, 3);
    // An odd size of 99 shows whether a later refresh happened.
    page.seFontSize()->setValue(99);

    shownPage = 1;
    // On page 1 the typed name is ignored: the text keeps the default family and the size box is
    // not refreshed.
    typeFontName(ignored);
    EXPECT_EQ(fontAt(1), QStringLiteral("Arial"));
    EXPECT_EQ(page.seFontSize()->value(), 99);

    shownPage = 0;
    // On page 0 the name is applied and the controls are refreshed from the selection, so the size
    // box shows 12 again.
    typeFontName(chosen);
    EXPECT_EQ(fontAt(1), chosen);
    EXPECT_EQ(fontAt(4), QStringLiteral("Arial"));
    EXPECT_EQ(page.seFontSize()->value(), 12); // refreshed
    EXPECT_EQ(page.cboFont()->currentText(), chosen);

    // After showing an unlisted name, the same entry typed again is a new choice.
    select(4, 3);
    // Refreshing from "def" puts the default family back in the box.
    commands.UpdateFormatControls();
    EXPECT_EQ(page.cboFont()->currentText(), QStringLiteral("Arial"));
    typeFontName(chosen);
    EXPECT_EQ(fontAt(5), chosen);
    // Two names were applied, giving two marks; the name ignored on page 1 marked nothing.
    EXPECT_EQ(marks, 2);
}

TEST_F(FormattingCommandsTest, FontSizeAppliesWhenEditingEndsWithoutRefreshing)
{
    setText(QStringLiteral("abc def"));
    page.cboFont()->setEditText(QStringLiteral("untouched"));
    // Page 2 first, then page 0; only the text page applies the size.
    for (const int pageIndex : {2, 0}) {
        shownPage = pageIndex;
        select(0, 3);
        page.seFontSize()->setValue(30);
        // Return ends editing, and the size is applied then.
        QTest::keyClick(page.seFontSize(), Qt::Key_Return);
        EXPECT_EQ(at(1, 1, [this] { return reEdit.selFontSize(); }), pageIndex == 0 ? 30 : 12);
    }
    EXPECT_EQ(at(4, 1, [this] { return reEdit.selFontSize(); }), 12);
    // The font box keeps its marker, so applying the size refreshes no controls.
    EXPECT_EQ(page.cboFont()->currentText(), QStringLiteral("untouched"));
    EXPECT_FALSE(commands.FFormatEventsEnabled);
    EXPECT_EQ(marks, 1);
}

TEST_F(FormattingCommandsTest, ZoomTakesTheRatioOfTheNearestStep)
{
    struct Case
    {
        int percent, numerator, denominator;
    };
    // Exact steps map to fixed ratios, and other values go to the nearest step, ties taking the
    // lower one. Worked: 17 gives 10% and 18 gives 25%; 62 gives 50% and 63 gives 75%. The halfway
    // values 125, 175, 250 and 400 give 100, 150, 200 and 300. 401 gives 500, and values from 1 to
    // 9 or above 500 clamp to the end steps. Zero and negative values give 1/1.
    const Case cases[] = {
        {10, 1, 10},  {25, 16, 64}, {50, 32, 64}, {75, 48, 64}, {100, 1, 1}, {150, 48, 32},
        {200, 2, 1},  {300, 3, 1},  {500, 5, 1},  {1, 1, 10},   {17, 1, 10}, {18, 16, 64},
        {30, 16, 64}, {62, 32, 64}, {63, 48, 64}, {120, 1, 1},  {125, 1, 1}, {175, 48, 32},
        {250, 2, 1},  {400, 3, 1},  {401, 5, 1},  {9999, 5, 1}, {0, 1, 1},   {-5, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "%");
        EXPECT_EQ(FormattingCommands::zoomRatio(c.percent),
                  std::make_pair(c.numerator, c.denominator));
        // Starts from an unrelated zoom of 7/3, so the applied ratio is seen to replace it.
        reEdit.SetZoomState(7, 3);
        commands.ApplyZoom(c.percent);
        EXPECT_DOUBLE_EQ(reEdit.zoomFactor(), double(c.numerator) / c.denominator);
        // The menu handler stores the percent as given, even when it is not one of the steps.
        commands.MenuItem1Click(c.percent);
        EXPECT_EQ(commands.FZoom, c.percent);
    }
}

TEST_F(FormattingCommandsTest, ZoomMenuOffersTheStepsInOrder)
{
    const QList<QAction *> entries = commands.popZoom()->actions();
    QStringList captions;
    for (const QAction *entry : entries)
        captions.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    // Eight steps in rising order, with a separator between 100% and 150%.
    EXPECT_EQ(captions.join(u' '), QStringLiteral("10% 25% 50% 75% 100% - 150% 200% 300%"));
    for (QAction *entry : entries) {
        if (entry->isSeparator())
            continue;
        // Each entry's data holds the number in its caption, the % sign removed.
        const int percent = entry->text().chopped(1).toInt();
        EXPECT_EQ(entry->data().toInt(), percent);
        reEdit.SetZoomState(7, 3);
        entry->trigger();
        EXPECT_EQ(commands.FZoom, percent);
        const auto [numerator, denominator] = FormattingCommands::zoomRatio(percent);
        EXPECT_DOUBLE_EQ(reEdit.zoomFactor(), double(numerator) / denominator) << percent;
    }
}

TEST_F(FormattingCommandsTest, ClipboardCommandsWorkOnTheTextFromAnyPage)
{
    // Page 2 is not the text page, yet the clipboard commands still act on the text.
    shownPage = 2;
    setText(QStringLiteral("alpha beta"));
    select(0, 5);
    commands.btnCopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("alpha beta"));

    select(6, 4);
    commands.btnCutClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("alpha "));

    select(0, 0);
    commands.btnPasteClick();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("betaalpha "));

    select(2, 0);
    // This handler selects the whole text, wherever the cursor was.
    commands.MenuItem68Click();
    EXPECT_EQ(reEdit.selStart(), 0);
    EXPECT_EQ(reEdit.selLength(), reEdit.textLength());
}

TEST_F(FormattingCommandsTest, ControlsRunTheirHandlersThroughTheCommandRunner)
{
    int runs = 0;
    // Counts each run and then calls the handler directly, so each control's action is seen to
    // pass through the runner once.
    commands.runCommand = [&runs](const std::function<void()> &handler) {
        ++runs;
        handler();
    };
    setText(QStringLiteral("abc"));
    select(0, 3);
    page.tbBold()->click();
    EXPECT_EQ(styleAt(1), Styles(RichTextControl::Bold));
    EXPECT_EQ(runs, 1);
    // Entry 1 of the zoom menu is 25%, entry 0 being 10%.
    commands.popZoom()->actions().at(1)->trigger();
    EXPECT_EQ(commands.FZoom, 25);
    EXPECT_EQ(runs, 2);
    page.cbForeColor()->setColor(Qt::red);
    EXPECT_EQ(at(1, 1, [this] { return reEdit.selColor(); }), QColor(Qt::red));
    EXPECT_EQ(runs, 3);
}

TEST(ColorButtonTest, SignalsRealChangesAndAsksOnClick)
{
    ColorButton button;
    QSignalSpy changes(&button, &ColorButton::colorChanged);
    button.setColor(Qt::black); // the initial colour
    button.setColor(QColor());
    button.setColor(QColor::fromHsv(0, 0, 0)); // black again, in another model
    // None of the three emits: the first matches the initial black, the invalid colour is ignored,
    // and the HSV black equals it.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(button.color(), QColor(Qt::black));

    button.setColor(Qt::red);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QColor>(), QColor(Qt::red));

    button.click(); // nobody to ask: nothing happens
    QList<QColor> offered;
    QList<QColor> answers = {QColor(Qt::green), QColor(), QColor(Qt::green)};
    // The asker receives the current colour and returns the choice, with an invalid colour meaning
    // cancel.
    button.setColorAsker([&](QWidget *, const QColor &current) {
        offered.append(current);
        return answers.takeFirst();
    });
    for (int i = 0; i < 3; ++i)
        button.click();
    // Each ask is offered the colour of that moment: red, then green after the first answer, still
    // green after the cancel.
    EXPECT_EQ(offered, (QList<QColor> {Qt::red, Qt::green, Qt::green}));
    EXPECT_EQ(changes.count(), 2); // green once; the cancel and the same green change nothing
    EXPECT_EQ(button.color(), QColor(Qt::green));
}

// How many pixels of an icon are drawn at the size the page shows it.
int inkOf(const QIcon &icon)
{
    // Renders at 24 by 24 and counts pixels with alpha above 64, so faint edge pixels do not count
    // as ink.
    const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 64;
    return ink;
}

TEST(TextFormatPageTest, HoldsTheNamedControlsWithIconsAndTips)
{
    TextFormatPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("Page6"));
    EXPECT_EQ(page.findChildren<QToolBar *>().size(), 3);

    struct Button
    {
        ButtonOf get;
        const char *name;
        bool checkable;
        int tag; // 0: none
    };
    // Tags 101 to 103 are the numbers the sheet receives from the alignment handlers.
    const Button buttons[] = {
        {&TextFormatPage::btnFont, "btnFont", false, 0},
        {&TextFormatPage::tbBold, "tbBold", true, 0},
        {&TextFormatPage::tbItalic, "tbItalic", true, 0},
        {&TextFormatPage::tbUnderline, "tbUnderline", true, 0},
        {&TextFormatPage::miBullets, "miBullets", true, 0},
        {&TextFormatPage::tbLeftAlign, "tbLeftAlign", true, 101},
        {&TextFormatPage::tbCenterAlign, "tbCenterAlign", true, 102},
        {&TextFormatPage::tbRightAlign, "tbRightAlign", true, 103},
        {&TextFormatPage::tbJustify, "tbJustify", true, 0},
    };
    QList<QToolButton *> all;
    for (const Button &b : buttons) {
        QToolButton *button = (page.*b.get)();
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->objectName(), QString::fromLatin1(b.name));
        EXPECT_EQ(button->isCheckable(), b.checkable) << b.name;
        EXPECT_EQ(button->property("tag").toInt(), b.tag) << b.name;
        all.append(button);
    }
    all << page.cbForeColor() << page.cbBackColor();
    EXPECT_EQ(page.cbForeColor()->objectName(), QStringLiteral("cbForeColor"));
    EXPECT_EQ(page.cbBackColor()->objectName(), QStringLiteral("cbBackColor"));
    EXPECT_EQ(page.cbForeColor()->color(), QColor(Qt::black));
    EXPECT_EQ(page.cbBackColor()->color(), QColor(Qt::white));
    for (QToolButton *button : all) {
        const std::string name = button->objectName().toStdString();
        // More than 20 inked pixels shows that an icon is actually drawn.
        EXPECT_GT(inkOf(button->icon()), 20) << name << " shows no icon";
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        // Every button, the colour buttons included, is icon-only at 32 by 32 pixels and has a
        // tool tip.
        EXPECT_EQ(button->size(), QSize(32, 32)) << name;
    }

    EXPECT_EQ(page.cboFont()->objectName(), QStringLiteral("cboFont"));
    EXPECT_TRUE(page.cboFont()->isEditable());
    EXPECT_NE(page.cboFont()->completer(), nullptr);
    EXPECT_EQ(page.cboFont()->maxVisibleItems(), 25);
    EXPECT_EQ(page.cboFont()->width(), 175);
    EXPECT_EQ(page.seFontSize()->objectName(), QStringLiteral("seFontSize"));
    EXPECT_EQ(page.seFontSize()->value(), 12);
    // The spin box starts at 12 and steps by 2 within 1 to 1638.
    EXPECT_EQ(page.seFontSize()->singleStep(), 2);
    EXPECT_EQ(page.seFontSize()->minimum(), 1);
    EXPECT_EQ(page.seFontSize()->maximum(), 1638);
}

} // namespace
