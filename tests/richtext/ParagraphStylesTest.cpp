// Paragraph styles: how the settings file keeps them, the style editor, and applying a style to
// the selection of the editor.
#include "AppError.h"
#include "ColorButton.h"
#include "FileIO.h"
#include "IniFile.h"
#include "ParagraphStyle.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "StyleCommands.h"
#include "TfrmStyleEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Gives each test a fresh temporary directory. path() names the settings file inside it, which
// does not exist until something writes it.
class StyleFile : public ::testing::Test
{
protected:
    // Every test relies on the directory, so a failure to create it stops the test here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("test.settings")); }
    // Writes raw file contents, so a test can start from hand-written settings text, including odd
    // letter case and malformed values.
    void write(const QByteArray &text) { FileIO::writeAtomically(path(), text); }
    QByteArray text() const { return FileIO::readAll(path()); }

    QTemporaryDir dir;
};

// The editor with a styles list, as the main window holds them.
class StyleCommandsTest : public StyleFile
{
protected:
    // The path is passed as a function and read when StyleCommands needs it. commands is declared
    // last, so dialogs, window, reEdit and list are built before it takes them.
    StyleCommandsTest() : commands(reEdit, list, dialogs, window, [this] { return path(); }) { }
    void SetUp() override
    {
        StyleFile::SetUp();
        // Sets a known starting format before any text goes in, so the tests can tell which values
        // a style actually changed.
        reEdit.applyDefaultFormat();
        // Two paragraphs, so paragraph settings cover more than one block once everything is
        // selected.
        reEdit.insertPlainText(QStringLiteral("first paragraph\nsecond paragraph"));
    }
    void TearDown() override
    {
        // Any entry left in dialogs.unexpected fails the test here, after its own checks have run.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    void selectAll() { reEdit.SelectAll(); }
    // Clicks the row of that name.
    void apply(const QString &name)
    {
        // Reloads the list from the file on every apply, so the rows match what the test has just
        // written.
        commands.LoadStyleList();
        const QList<QListWidgetItem *> rows = list.findItems(name, Qt::MatchExactly);
        // An ASSERT in a void helper only returns from apply. The test then goes on and checks the
        // editor in its unchanged state.
        ASSERT_FALSE(rows.isEmpty()) << name.toStdString();
        list.setCurrentItem(rows.first());
        // The click handler works on the current row, so the row must be set first.
        commands.lvStylesClick();
    }

    ScriptedDialogs dialogs;
    QWidget window;
    RichTextControl reEdit;
    QListWidget list;
    StyleCommands commands;
};

} // namespace

// Colours are stored as eight hex digits in the order 00BBGGRR, with red in the low byte. For
// example, QColor(0x12, 0x34, 0xAB) is written as 00AB3412. Reading each text back must give the
// same colour, not the green default.
TEST(StyleSettingsTest, ColoursAreWindowsColourValuesInHexadecimal)
{
    const struct
    {
        QColor color;
        const char *text;
    } cases[] = {
        {Qt::black, "00000000"},
        {Qt::white, "00FFFFFF"},
        {Qt::red, "000000FF"},
        {Qt::blue, "00FF0000"},
        {QColor(0x12, 0x34, 0xAB), "00AB3412"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StyleSettings::colorText(c.color), QString::fromLatin1(c.text)) << c.text;
        IniFile settings(QString {});
        settings.writeString(QStringLiteral("S"), QStringLiteral("Fore"),
                             QString::fromLatin1(c.text));
        EXPECT_EQ(StyleSettings::readColor(settings, QStringLiteral("S"), QStringLiteral("Fore"),
                                           Qt::green),
                  c.color)
            << c.text;
    }
}

// Digits are read as hexadecimal in either case, fewer than eight are allowed, and the top byte is
// ignored, so FF0000FF still gives red. Empty, non-hex, prefixed, overlong, signed or spaced text
// throws AppError. Only an absent key falls back to the default.
TEST(StyleSettingsTest, ColourValuesAreReadAsHexadecimalOrRefused)
{
    IniFile settings(QString {});
    const QString s = QStringLiteral("Style_x");
    const auto read = [&](const QString &value) {
        settings.writeString(s, QStringLiteral("Back"), value);
        return StyleSettings::readColor(settings, s, QStringLiteral("Back"), Qt::white);
    };
    EXPECT_EQ(read(QStringLiteral("ff")), QColor(Qt::red)) << "fewer digits, lower case";
    EXPECT_EQ(read(QStringLiteral("0000ff00")), QColor(Qt::green));
    EXPECT_EQ(read(QStringLiteral("FF0000FF")), QColor(Qt::red)) << "the high byte is no colour";
    for (const char *bad : {"", "red", "0x000000FF", "000000FFF", "-1", "12 34"})
        EXPECT_THROW(read(QString::fromLatin1(bad)), AppError) << bad;
    EXPECT_EQ(StyleSettings::readColor(settings, s, QStringLiteral("Fore"), Qt::black),
              QColor(Qt::black))
        << "a missing key gives the default";
}

// Names are refused when empty, when they have leading or trailing blanks, or when they hold ], =,
// a line feed or a carriage return, since those would change how section headers and key lines
// read. A lone [ and non-ASCII letters are accepted.
TEST(StyleSettingsTest, NamesThatWouldBreakTheFileAreRefused)
{
    for (const char *bad : {"", " Heading", "Heading ", "a]b", "[a]", "a=b", "a\nb", "a\rb"})
        EXPECT_FALSE(StyleSettings::nameProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    for (const char *good :
         {"Heading 1", "Quote (small)", "x.y", "[draft", "a[1", "\xc3\x9cberschrift"})
        EXPECT_EQ(StyleSettings::nameProblem(QString::fromUtf8(good)), QString()) << good;
    IniFile settings(QString {});
    // A refused name throws from add before anything is written, which isChanged confirms.
    EXPECT_THROW(StyleSettings::add(settings, QStringLiteral("a=b"), {}), AppError);
    EXPECT_FALSE(settings.isChanged()) << "a refused name writes nothing";
}

// The saved file lists styles under [Styles] as Count plus numbered entries, and each style in a
// Style_<name> section with keys in a fixed order. Colours use the hex form, flags are 0 or 1, and
// justify is written as 3.
TEST_F(StyleFile, AStyleIsWrittenInTheKeyOrderAndValueForms)
{
    ParagraphStyle style;
    style.fontName = QStringLiteral("Courier New");
    style.fontSize = 14;
    style.fore = Qt::red;
    style.back = QColor(0x10, 0x20, 0x30);
    style.align = ParagraphStyle::AlignJustify;
    style.bold = true;
    style.bullets = true;
    style.firstIndent = -10;
    style.leftIndent = 20;
    IniFile settings(path());
    StyleSettings::add(settings, QStringLiteral("Code"), style);
    settings.save();
    // contains is used rather than equality, so other sections don't matter. Each block's keys
    // must still be adjacent and in this order.
    EXPECT_TRUE(text().contains("[Styles]\nCount=1\n1=Code\n"));
    EXPECT_TRUE(text().contains("[Style_Code]\nFontName=Courier New\nFontSize=14\nFore=000000FF\n"
                                "Back=00302010\nAlign=3\nBold=1\nItalic=0\nUnderline=0\nBullets=1\n"
                                "FirstIndent=-10\nLeftIndent=20\n"))
        << text().toStdString();
}

// Names that pass nameProblem, including a leading [ and non-ASCII letters, must survive a save
// and a fresh load, both in the list and as section names.
TEST_F(StyleFile, AcceptedNamesComeBackFromTheFile)
{
    const QStringList names {QStringLiteral("[draft"), QStringLiteral("a[1"),
                             QStringLiteral("Quote (small)"),
                             QString::fromUtf8("\xc3\x9cberschrift")};
    ParagraphStyle bold;
    bold.bold = true;
    {
        IniFile settings(path());
        for (const QString &name : names)
            StyleSettings::add(settings, name, bold);
        settings.save();
    }
    const IniFile settings(path());
    EXPECT_EQ(StyleSettings::readList(settings), names);
    for (const QString &name : names)
        EXPECT_TRUE(
            settings.readBool(StyleSettings::sectionName(name), QStringLiteral("Bold"), false))
            << name.toStdString();
}

// The list is read from entries 1 to Count, with section and key names matched in any case. A
// missing number gives an empty name, an entry above Count is ignored, and a repeated name is
// kept.
TEST_F(StyleFile, TheListKeepsOrderEmptyEntriesAndOneEntryPerName)
{
    write("[styles]\ncount=4\n1=Body\n3=Quote\n4=Body\n5=Stale\n[style_quote]\nBold=1\n");
    IniFile settings(path());
    EXPECT_EQ(StyleSettings::readList(settings),
              (QStringList {QStringLiteral("Body"), QString(), QStringLiteral("Quote"),
                            QStringLiteral("Body")}))
        << "a missing number reads as an empty name";

    ParagraphStyle italic;
    italic.italic = true;
    // add finds QUOTE as the existing Quote and keeps the list length. It writes the whole new
    // style into the section, so Bold now reads 0 even though the reader's default is true, and
    // Italic is set.
    StyleSettings::add(settings, QStringLiteral("QUOTE"), italic);
    EXPECT_EQ(StyleSettings::readList(settings).size(), 4) << "a known name is replaced in place";
    EXPECT_FALSE(settings.readBool(QStringLiteral("Style_Quote"), QStringLiteral("Bold"), true));
    EXPECT_TRUE(settings.readBool(QStringLiteral("Style_Quote"), QStringLiteral("Italic"), false));

    // Removing body drops only the first Body entry and moves the later ones down, leaving three.
    // Keys 4 and the stale 5 are gone afterwards. remove returns false for a name it doesn't know.
    EXPECT_TRUE(StyleSettings::remove(settings, QStringLiteral("body")));
    EXPECT_EQ(StyleSettings::readList(settings),
              (QStringList {QString(), QStringLiteral("Quote"), QStringLiteral("Body")}))
        << "only the first entry of a name goes";
    EXPECT_FALSE(settings.valueExists(QStringLiteral("Styles"), QStringLiteral("4")));
    EXPECT_FALSE(settings.valueExists(QStringLiteral("Styles"), QStringLiteral("5")));
    EXPECT_FALSE(StyleSettings::remove(settings, QStringLiteral("Nothing")));
}

// With no section for the style, every value falls back to a default: Arial 12, black on white, no
// font styles with strike-out cleared too, left aligned and zero indents. Bullets are left as they
// were instead of being turned off.
TEST_F(StyleCommandsTest, AMissingSectionAppliesTheDefaultsAndKeepsBullets)
{
    write("[Styles]\nCount=1\n1=Ghost\n");
    selectAll();
    reEdit.setSelFontName(QStringLiteral("Courier New"));
    reEdit.setSelFontSize(20);
    reEdit.setSelStyle(RichTextControl::Bold | RichTextControl::StrikeOut);
    reEdit.setSelColor(Qt::blue);
    reEdit.setParaAlignment(RichTextControl::AlignRight);
    reEdit.setNumbering(RichTextControl::Bullets);
    reEdit.setLeftIndent(30);
    reEdit.setFirstIndent(12);
    apply(QStringLiteral("Ghost"));
    EXPECT_EQ(reEdit.selFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(reEdit.selFontSize(), 12);
    EXPECT_EQ(reEdit.selColor(), QColor(Qt::black));
    EXPECT_EQ(reEdit.selBackColor(), QColor(Qt::white));
    EXPECT_EQ(reEdit.selStyle(), RichTextControl::FontStyles()) << "strike-out goes too";
    EXPECT_EQ(reEdit.paraAlignment(), RichTextControl::AlignLeft);
    EXPECT_EQ(reEdit.numbering(), RichTextControl::Bullets);
    EXPECT_EQ(reEdit.leftIndent(), 0);
    EXPECT_EQ(reEdit.firstIndent(), 0);
}

// Every key is applied. FontSize=0x10 gives 16, Back=0000FFFF is yellow in the red-low-byte order,
// Italic=5 counts as true and Align=1 centres.
TEST_F(StyleCommandsTest, AppliesEveryValueOfTheSection)
{
    write("[Styles]\nCount=1\n1=Loud\n[Style_Loud]\nFontName=Courier "
          "New\nFontSize=0x10\nFore=000000FF\n"
          "Back=0000FFFF\nAlign=1\nBold=1\nItalic=5\nUnderline=1\nBullets=1\nFirstIndent=-6\n"
          "LeftIndent=24\n");
    selectAll();
    apply(QStringLiteral("Loud"));
    EXPECT_EQ(reEdit.selFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(reEdit.selFontSize(), 16);
    EXPECT_EQ(reEdit.selColor(), QColor(Qt::red));
    EXPECT_EQ(reEdit.selBackColor(), QColor(Qt::yellow));
    EXPECT_EQ(reEdit.paraAlignment(), RichTextControl::AlignCenter) << "1 is centred";
    EXPECT_EQ(reEdit.selStyle(),
              RichTextControl::Bold | RichTextControl::Italic | RichTextControl::Underline);
    EXPECT_EQ(reEdit.numbering(), RichTextControl::Bullets);
    EXPECT_EQ(reEdit.leftIndent(), 24);
    EXPECT_EQ(reEdit.firstIndent(), -6);
}

// Align values 0 to 3 give left, centre, right and justify. Any other number, negative included,
// gives justify, and text that is no number gives left.
TEST_F(StyleCommandsTest, AlignmentValuesMapToTheEditorsAlignments)
{
    const struct
    {
        const char *align;
        int expected;
    } cases[] = {{"0", RichTextControl::AlignLeft},     {"1", RichTextControl::AlignCenter},
                 {"2", RichTextControl::AlignRight},    {"3", RichTextControl::AlignJustify},
                 {"-1", RichTextControl::AlignJustify}, {"7", RichTextControl::AlignJustify},
                 {"word", RichTextControl::AlignLeft}};
    for (const auto &c : cases) {
        // The whole file is rewritten each round, so the previous case's section is gone.
        write("[Styles]\nCount=1\n1=A\n[Style_A]\nAlign=" + QByteArray(c.align) + "\n");
        selectAll();
        // Justify is set before each apply, so the left and centre results can only come from the
        // style.
        reEdit.setParaAlignment(RichTextControl::AlignJustify);
        apply(QStringLiteral("A"));
        EXPECT_EQ(reEdit.paraAlignment(), c.expected) << "Align=" << c.align;
    }
}

// Values are applied as they are read, in key order. Fore=zz throws AppError after the font name
// and size reach the selection and before Bold does.
TEST_F(StyleCommandsTest, ABadColourStopsTheStyleWithTheEarlierValuesApplied)
{
    write("[Styles]\nCount=1\n1=Bad\n[Style_Bad]\nFontName=Courier "
          "New\nFontSize=20\nFore=zz\nBold=1\n");
    selectAll();
    commands.LoadStyleList();
    list.setCurrentRow(0);
    EXPECT_THROW(commands.lvStylesClick(), AppError);
    EXPECT_EQ(reEdit.selFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(reEdit.selFontSize(), 20);
    EXPECT_FALSE(reEdit.selStyle().testFlag(RichTextControl::Bold))
        << "what follows is not applied";
}

// The new-style editor opens filled from the current selection, with an empty name. Rejecting it
// leaves the settings file unwritten, and a background the text doesn't have shows as white.
TEST_F(StyleCommandsTest, TheEditorStartsFromTheSelectionAndWritesOnlyOnOk)
{
    selectAll();
    reEdit.setSelFontName(QStringLiteral("Courier New"));
    reEdit.setSelFontSize(18);
    reEdit.setSelStyle(RichTextControl::Italic | RichTextControl::Underline);
    reEdit.setSelColor(Qt::darkGreen);
    reEdit.setParaAlignment(RichTextControl::AlignRight);
    reEdit.setLeftIndent(15);
    reEdit.setFirstIndent(-5);
    ParagraphStyle shown;
    // The scripted answer copies the style and checks the name field while the dialog is open,
    // then returns Rejected as Close would.
    dialogs.dialogAnswers.enqueue([&](QDialog &dialog) {
        auto &editor = dynamic_cast<TfrmStyleEdit &>(dialog);
        shown = editor.style();
        EXPECT_TRUE(editor.txtName()->text().isEmpty());
        return int(QDialog::Rejected);
    });
    commands.ToolButton24Click();
    EXPECT_EQ(shown.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(shown.fontSize, 18);
    EXPECT_TRUE(shown.italic && shown.underline && !shown.bold && !shown.bullets);
    EXPECT_EQ(shown.fore, QColor(Qt::darkGreen));
    EXPECT_EQ(shown.back, QColor(Qt::white)) << "text without a background shows white";
    EXPECT_EQ(shown.align, ParagraphStyle::AlignRight);
    EXPECT_EQ(shown.leftIndent, 15);
    EXPECT_EQ(shown.firstIndent, -5);
    EXPECT_FALSE(QFile::exists(path())) << "Close writes nothing";
}

TEST_F(StyleCommandsTest, OkRefusesABadNameAndKeepsTheEditorOpen)
{
    // Built directly rather than through commands, so the test can press OK itself and read the
    // result.
    TfrmStyleEdit editor(dialogs);
    editor.txtName()->setText(QStringLiteral("Head]ing"));
    editor.BitBtn1()->click();
    EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    // A name holding ] shows exactly one message that quotes the character, and the dialog stays
    // unaccepted. A blank-padded name is then accepted in trimmed form.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("\"]\"")));
    editor.txtName()->setText(QStringLiteral("  Heading  "));
    editor.BitBtn1()->click();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(editor.styleName(), QStringLiteral("Heading")) << "surrounding blanks are dropped";
}

TEST_F(StyleCommandsTest, AddedStylesAreListedAndDeletedStylesGo)
{
    // Each add queues an answer that fills the name and the Bold box and presses OK, then runs the
    // command that opens the editor.
    const auto add = [&](const QString &name, bool bold) {
        dialogs.dialogAnswers.enqueue([=](QDialog &dialog) {
            auto &editor = dynamic_cast<TfrmStyleEdit &>(dialog);
            editor.txtName()->setText(name);
            editor.chkBold()->setChecked(bold);
            editor.BitBtn1()->click();
            return editor.result();
        });
        commands.ToolButton24Click();
    };
    add(QStringLiteral("Plain"), false);
    add(QStringLiteral("Strong"), true);
    // A name differing only in case replaces the existing Plain instead of adding a row. Three
    // adds therefore leave two rows, and Plain's section now has Bold set.
    add(QStringLiteral("plain"), true);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Plain"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Strong"));
    // Rows are shown with 32 by 32 icons, and the first row has one.
    EXPECT_EQ(list.iconSize(), QSize(32, 32));
    EXPECT_FALSE(list.item(0)->icon().isNull());
    EXPECT_TRUE(
        IniFile(path()).readBool(QStringLiteral("Style_Plain"), QStringLiteral("Bold"), false))
        << "the second Plain replaced the first";

    // With no current row, delete does nothing. After row 0 is selected, it removes both the row
    // and the Style_Plain section, leaving only Strong in the file's list.
    commands.ToolButton25Click();
    EXPECT_EQ(list.count(), 2) << "nothing selected, nothing deleted";
    list.setCurrentRow(0);
    commands.ToolButton25Click();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Strong"));
    const IniFile settings(path());
    EXPECT_FALSE(settings.sectionExists(QStringLiteral("Style_Plain")));
    EXPECT_EQ(StyleSettings::readList(settings), QStringList {QStringLiteral("Strong")});
}
