// RTF written by other programs (tests/data/rtf): the text and the formats each program's user
// sees must come out of the reader. Each NAME.rtf has a NAME.txt beside it with the text as the
// editor shows it, ending in one extra line feed.
#include "RichTextFile.h"
#include "RtfReader.h"
#include "TestData.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

const char *const kFixtures[] = {
    "richedit-wordpad",
    "dotnet-richtextbox",
    "word",
    "libreoffice",
    "libreoffice-nested-table",
    "abiword",
    "pandoc",
    "textedit",
    "cp1251",
    "cp1250",
    "shiftjis",
    "greek-ansicpg1253",
    "unicode",
    "trailing-nul",
    "unbalanced",
    "unbalanced-extra-brace",
    "bin",
};

QByteArray readFixture(const QString &relative)
{
    QFile file(testDataPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot open " << file.fileName().toStdString();
    return file.readAll();
}

void readRtf(const std::string &fixture, QTextDocument &document)
{
    rtf::RtfReader::read(readFixture(QString::fromStdString("rtf/" + fixture + ".rtf")), document);
}

std::string testName(std::string name)
{
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class RtfFixtureText : public ::testing::TestWithParam<const char *>
{
};

TEST_P(RtfFixtureText, ReadsTheTextTheWritingProgramShows)
{
    const std::string fixture = GetParam();
    QString expected
        = QString::fromUtf8(readFixture(QString::fromStdString("rtf/" + fixture + ".txt")));
    ASSERT_TRUE(expected.endsWith(u'\n')) << fixture << ".txt must end with a line feed";
    expected.chop(1);

    QTextDocument document;
    readRtf(fixture, document);
    EXPECT_EQ(RichTextFile::plainText(document).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureText, ::testing::ValuesIn(kFixtures),
                         [](const auto &info) { return testName(info.param); });

// What is checked at the spot a snippet marks.
enum class Prop {
    Weight, // "bold" or "normal"
    Italic, // "italic" or "upright"
    Underline, // "underline" or "none"
    StrikeOut, // "struck" or "none"
    Family, // first font family
    PointSize, // in points
    Foreground, // "#rrggbb" or "none"
    Background, // "#rrggbb" or "none"
    Vertical, // "super", "sub" or "baseline"
    Alignment, // "left", "right", "center" or "justify"
    LeftMargin, // points
    TextIndent, // points
    List, // "none" or the list style and the paragraph's number in the list: "disc 2"
    Table, // "none" or "ROWSxCOLUMNS" of the innermost table, with ", nested" inside another
    Picture, // first picture of the paragraph: "WxH px, image WxH, top-left #rrggbb" or "none"
};

struct FormatCase
{
    const char *fixture;
    // Text to find (UTF-8). The property is taken at its first character, or at the character
    // after '|' when there is one.
    const char *snippet;
    Prop prop;
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const FormatCase &c)
{
    return out << c.fixture << " \"" << c.snippet << "\"";
}

const FormatCase kFormatCases[] = {
    // WordPad: \pn bullets and numbers, \b0/\i0 toggles, colours, alignment
    {"richedit-wordpad", "Shopping list", Prop::Weight, "bold"},
    {"richedit-wordpad", "Shopping list", Prop::PointSize, "16"},
    {"richedit-wordpad", "Plain text", Prop::Weight, "normal"},
    {"richedit-wordpad", "Plain text", Prop::Family, "Calibri"},
    {"richedit-wordpad", "Plain text", Prop::PointSize, "11"},
    {"richedit-wordpad", "italic", Prop::Italic, "italic"},
    {"richedit-wordpad", "italic|, underline", Prop::Italic, "upright"},
    {"richedit-wordpad", "underline,", Prop::Underline, "underline"},
    {"richedit-wordpad", "struck", Prop::StrikeOut, "struck"},
    {"richedit-wordpad", "red", Prop::Foreground, "#ff0000"},
    {"richedit-wordpad", "red| words", Prop::Foreground, "none"},
    {"richedit-wordpad", "Milk", Prop::List, "disc 1"},
    {"richedit-wordpad", "Milk", Prop::LeftMargin, "36"},
    {"richedit-wordpad", "Milk", Prop::TextIndent, "-18"},
    {"richedit-wordpad", "Bread", Prop::List, "disc 2"},
    {"richedit-wordpad", "Wash the car", Prop::List, "decimal 1"},
    {"richedit-wordpad", "Walk the dog", Prop::List, "decimal 2"},
    {"richedit-wordpad", "Centred in Arial", Prop::Alignment, "center"},
    {"richedit-wordpad", "Centred in Arial", Prop::Family, "Arial"},
    {"richedit-wordpad", "Centred in Arial", Prop::Foreground, "#004dbb"},
    {"richedit-wordpad", "Centred in Arial", Prop::List, "none"},
    {"richedit-wordpad", "Right, 14 pt", Prop::Alignment, "right"},
    {"richedit-wordpad", "Right, 14 pt", Prop::PointSize, "14"},
    {"richedit-wordpad", "second line", Prop::Alignment, "left"},

    // .NET RichTextBox: \highlight, \up/\dn offsets, a Cyrillic font, \pn bullets
    {"dotnet-richtextbox", "Order 1042", Prop::Weight, "bold"},
    {"dotnet-richtextbox", "Order 1042", Prop::Family, "Microsoft Sans Serif"},
    {"dotnet-richtextbox", "Order 1042", Prop::PointSize, "8.5"},
    {"dotnet-richtextbox", "Shipped", Prop::Foreground, "#0000ff"},
    {"dotnet-richtextbox", "paid", Prop::Background, "#ffff00"},
    {"dotnet-richtextbox", "total", Prop::Family, "Courier New"},
    {"dotnet-richtextbox", "total", Prop::PointSize, "10"},
    {"dotnet-richtextbox", "total", Prop::Foreground, "#008000"},
    {"dotnet-richtextbox", "mc|2", Prop::Vertical, "super"},
    {"dotnet-richtextbox", "H|2O", Prop::Vertical, "sub"},
    {"dotnet-richtextbox", "H2|O", Prop::Vertical, "baseline"},
    {"dotnet-richtextbox", "Привет", Prop::Family, "Microsoft Sans Serif"},
    {"dotnet-richtextbox", "first item", Prop::List, "disc 1"},
    {"dotnet-richtextbox", "second item", Prop::List, "disc 2"},
    {"dotnet-richtextbox", "© 2024", Prop::Alignment, "center"},

    // Word: styles spelled out in every run, theme fonts, list table, tables, hyperlink, picture
    {"word", "Quarterly notes", Prop::Family, "Calibri Light"},
    {"word", "Quarterly notes", Prop::PointSize, "16"},
    {"word", "Quarterly notes", Prop::Foreground, "#2f5496"},
    {"word", "Ann", Prop::Family, "Calibri"},
    {"word", "Ann", Prop::PointSize, "11"},
    {"word", "12%", Prop::Weight, "bold"},
    {"word", "12%| and", Prop::Weight, "normal"},
    {"word", "costs fell", Prop::Italic, "italic"},
    {"word", "the report", Prop::Underline, "underline"},
    {"word", "the report", Prop::Foreground, "#0563c1"},
    {"word", "report| for details", Prop::Underline, "none"},
    {"word", "Centred summary line", Prop::Alignment, "center"},
    {"word", "Hanging indent", Prop::LeftMargin, "72"},
    {"word", "Hanging indent", Prop::TextIndent, "-36"},
    {"word", "Call the printer", Prop::List, "disc 1"},
    {"word", "Order paper", Prop::List, "disc 2"},
    {"word", "First point", Prop::List, "decimal 1"},
    {"word", "Sub point", Prop::List, "lower-alpha 1"},
    {"word", "Second point", Prop::List, "decimal 2"},
    {"word", "Budget:", Prop::Table, "none"},
    {"word", "Item", Prop::Table, "3x2"},
    {"word", "Item", Prop::Weight, "bold"},
    {"word", "12.50", Prop::Table, "3x2"},
    {"word", "12.50", Prop::Weight, "normal"},
    {"word", "Colours:", Prop::Table, "3x2"},
    {"word", "black", Prop::Table, "1x2, nested"},
    {"word", "4.00", Prop::Table, "1x2, nested"},
    {"word", "Logo:", Prop::Table, "none"},
    {"word", "Logo:", Prop::Picture, "10x10 px, image 2x2, top-left #ff0000"},
    {"word", "End of notes.", Prop::Picture, "none"},

    // LibreOffice: \loch runs, \listoverridetable without \*, a table, a hyperlink
    {"libreoffice", "Meeting notes", Prop::Family, "Liberation Sans"},
    {"libreoffice", "Meeting notes", Prop::PointSize, "14"},
    {"libreoffice", "Attendees", Prop::Family, "Liberation Serif"},
    {"libreoffice", "Attendees", Prop::PointSize, "12"},
    {"libreoffice", "Jo and", Prop::Weight, "bold"},
    {"libreoffice", "Jo| and", Prop::Weight, "normal"},
    {"libreoffice", "Sam,", Prop::Italic, "italic"},
    {"libreoffice", "Urgent:", Prop::Foreground, "#c9211e"},
    {"libreoffice", "book the room", Prop::Background, "#ffff00"},
    {"libreoffice", "room|.", Prop::Background, "none"},
    {"libreoffice", "Apples", Prop::List, "disc 1"},
    {"libreoffice", "Pears", Prop::List, "disc 2"},
    {"libreoffice", "Call Jo", Prop::List, "decimal 1"},
    {"libreoffice", "Email Sam", Prop::List, "decimal 2"},
    {"libreoffice", "Centred text", Prop::Alignment, "center"},
    {"libreoffice", "Line two", Prop::Table, "none"},
    {"libreoffice", "Day", Prop::Table, "2x2"},
    {"libreoffice", "Day", Prop::Weight, "bold"},
    {"libreoffice", "Review", Prop::Table, "2x2"},
    {"libreoffice", "libreoffice.org", Prop::Underline, "underline"},
    {"libreoffice", "libreoffice.org", Prop::Foreground, "#000080"},
    {"libreoffice", "See", Prop::Table, "none"},

    // LibreOffice: a table nested in a table cell (LibreOffice itself gives that row a third cell)
    {"libreoffice-nested-table", "Coronary", Prop::Table, "none"},
    {"libreoffice-nested-table", "Left main", Prop::Table, "4x3"},
    {"libreoffice-nested-table", "Proximal", Prop::Table, "2x2, nested"},
    {"libreoffice-nested-table", "17", Prop::Table, "2x2, nested"},
    {"libreoffice-nested-table", "Subtotal", Prop::Table, "4x3"},
    {"libreoffice-nested-table", "Right coronary", Prop::Table, "4x3"},
    {"libreoffice-nested-table", "Total score", Prop::Table, "none"},

    // AbiWord: colour table without the empty entry, \super/\sub, lists with \ls
    {"abiword", "Packing list", Prop::Weight, "bold"},
    {"abiword", "Packing list", Prop::Family, "Arial"},
    {"abiword", "Packing list", Prop::PointSize, "16"},
    {"abiword", "Take the", Prop::Alignment, "justify"},
    {"abiword", "Take the", Prop::Family, "Liberation Serif"},
    {"abiword", "blue", Prop::Weight, "bold"},
    {"abiword", "blue| bag", Prop::Weight, "normal"},
    {"abiword", "red", Prop::Foreground, "#ff0000"},
    {"abiword", "Tent", Prop::List, "disc 1"},
    {"abiword", "Stove", Prop::List, "disc 2"},
    {"abiword", "Check the weather", Prop::List, "decimal 1"},
    {"abiword", "Leave early", Prop::List, "decimal 2"},
    {"abiword", "H|2O", Prop::Vertical, "sub"},
    {"abiword", "x|2", Prop::Vertical, "super"},
    {"abiword", "Café", Prop::Italic, "italic"},
    {"abiword", "Café", Prop::LeftMargin, "36"},
    {"abiword", "old plan", Prop::StrikeOut, "struck"},
    {"abiword", "new plan", Prop::Underline, "underline"},

    // pandoc: list markers are text, not lists; formats in nested groups
    {"pandoc", "Trip report", Prop::Alignment, "center"},
    {"pandoc", "Trip report", Prop::Weight, "bold"},
    {"pandoc", "Trip report", Prop::PointSize, "18"},
    {"pandoc", "Trip report", Prop::Family, "Helvetica"},
    {"pandoc", "Ann Example", Prop::Weight, "normal"},
    {"pandoc", "Overview", Prop::Alignment, "left"},
    {"pandoc", "three", Prop::Italic, "italic"},
    {"pandoc", "many", Prop::Weight, "bold"},
    {"pandoc", "many| photos", Prop::Weight, "normal"},
    {"pandoc", "Paris", Prop::List, "none"},
    {"pandoc", "Paris", Prop::LeftMargin, "18"},
    {"pandoc", "Paris", Prop::TextIndent, "-18"},
    {"pandoc", "A quoted", Prop::LeftMargin, "36"},
    {"pandoc", "x = 1", Prop::Family, "Courier"},
    {"pandoc", "pandoc.org", Prop::Underline, "underline"},
    {"pandoc", "org|.", Prop::Underline, "none"},
    {"pandoc", "H|2O", Prop::Vertical, "sub"},
    {"pandoc", "mc|2", Prop::Vertical, "super"},
    {"pandoc", "gone", Prop::StrikeOut, "struck"},

    // TextEdit: font table without groups, a colour table starting with white, Cocoa lists
    {"textedit", "Hello", Prop::Family, "Helvetica"},
    {"textedit", "Hello", Prop::PointSize, "12"},
    {"textedit", "bold", Prop::Weight, "bold"},
    {"textedit", "bold", Prop::Family, "Helvetica-Bold"},
    {"textedit", ", this is", Prop::Weight, "normal"},
    {"textedit", "italic", Prop::Italic, "italic"},
    {"textedit", "underlined", Prop::Underline, "underline"},
    {"textedit", "lined|.", Prop::Underline, "none"},
    {"textedit", "Red words", Prop::Foreground, "#fb0207"},
    {"textedit", "Eggs", Prop::List, "disc 1"},
    {"textedit", "Eggs", Prop::LeftMargin, "36"},
    {"textedit", "Flour", Prop::List, "disc 2"},
    {"textedit", "Centred", Prop::Alignment, "center"},
    {"textedit", "Centred", Prop::List, "none"},
    {"textedit", "mono text", Prop::Family, "Courier"},
    {"textedit", "mono text", Prop::PointSize, "13"},

    // Font names decoded with their own code page; fonts switching code pages mid-paragraph
    {"cp1251", "Привет", Prop::Family, "Calibri"},
    {"cp1251", "Съешь", Prop::Family, "Arial"},
    {"cp1250", "Příliš", Prop::Family, "Arial CE"},
    {"cp1250", "Crème", Prop::Family, "Arial"},
    {"shiftjis", "こんにちは", Prop::Family, "ＭＳ ゴシック"},
    {"shiftjis", "東京", Prop::Family, "Yu Gothic"},
    {"shiftjis", "Tokyo", Prop::Family, "Calibri"},
    {"greek-ansicpg1253", "Γεια", Prop::Family, "Arial"},
    {"greek-ansicpg1253", "Γεια", Prop::PointSize, "10"},
    {"greek-ansicpg1253", "Ελληνικά", Prop::Foreground, "#ff0000"},
    {"greek-ansicpg1253", "€ 10", Prop::Family, "Tahoma"},
    {"unicode", "中文", Prop::Family, "SimSun"},
    {"unicode", "中文| and", Prop::Family, "Arial"},

    // Broken files keep the formats of the groups that were open
    {"unbalanced", "First paragraph", Prop::Weight, "normal"},
    {"unbalanced", "Bold group", Prop::Weight, "bold"},
    {"unbalanced", "Bold group", Prop::Italic, "upright"},
    {"unbalanced", "Still bold italic", Prop::Weight, "bold"},
    {"unbalanced", "Still bold italic", Prop::Italic, "italic"},
    {"unbalanced-extra-brace", "bold", Prop::Weight, "bold"},
    {"trailing-nul", "Second line", Prop::Family, "Arial"},
    {"bin", "Logo:", Prop::Picture, "20x20 px, image 2x2, top-left #7b5c7d"},
    {"bin", "Attachment", Prop::Picture, "none"},
};

QString colorName(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush ? QStringLiteral("none") : brush.color().name();
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString listDescription(const QTextBlock &block)
{
    static const QHash<int, QString> kStyleNames = {
        {QTextListFormat::ListDisc, QStringLiteral("disc")},
        {QTextListFormat::ListCircle, QStringLiteral("circle")},
        {QTextListFormat::ListSquare, QStringLiteral("square")},
        {QTextListFormat::ListDecimal, QStringLiteral("decimal")},
        {QTextListFormat::ListLowerAlpha, QStringLiteral("lower-alpha")},
        {QTextListFormat::ListUpperAlpha, QStringLiteral("upper-alpha")},
        {QTextListFormat::ListLowerRoman, QStringLiteral("lower-roman")},
        {QTextListFormat::ListUpperRoman, QStringLiteral("upper-roman")},
    };
    const QTextList *list = block.textList();
    if (!list)
        return QStringLiteral("none");
    const int style = list->format().style();
    return kStyleNames.value(style, QStringLiteral("style %1").arg(style)) + u' '
        + QString::number(list->itemNumber(block) + 1);
}

QString tableDescription(const QTextCursor &cursor)
{
    const QTextTable *table = cursor.currentTable();
    if (!table)
        return QStringLiteral("none");
    QString text = QStringLiteral("%1x%2").arg(table->rows()).arg(table->columns());
    if (qobject_cast<QTextTable *>(table->parentFrame()))
        text += QStringLiteral(", nested");
    return text;
}

QString pictureDescription(const QTextDocument &document, const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.isImageFormat())
            continue;
        const QTextImageFormat image = format.toImageFormat();
        // Decoded the way the layout does it: the resource may be an image or the file's bytes.
        const QVariant resource
            = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
        const QImage picture = resource.userType() == QMetaType::QByteArray
            ? QImage::fromData(resource.toByteArray())
            : resource.value<QImage>();
        return QStringLiteral("%1x%2 px, image %3x%4, top-left %5")
            .arg(qRound(image.width()))
            .arg(qRound(image.height()))
            .arg(picture.width())
            .arg(picture.height())
            .arg(picture.isNull() ? QStringLiteral("none") : picture.pixelColor(0, 0).name());
    }
    return QStringLiteral("none");
}

QString alignmentName(Qt::Alignment alignment)
{
    switch (alignment & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        return QStringLiteral("right");
    case Qt::AlignHCenter:
        return QStringLiteral("center");
    case Qt::AlignJustify:
        return QStringLiteral("justify");
    default:
        return QStringLiteral("left");
    }
}

QString describe(QTextDocument &document, const QTextCursor &at, Prop prop)
{
    const QTextCharFormat ch = at.charFormat(); // the format of the character before the cursor
    const QTextBlockFormat block = at.blockFormat();
    switch (prop) {
    case Prop::Weight:
        return ch.fontWeight() >= QFont::Bold ? QStringLiteral("bold") : QStringLiteral("normal");
    case Prop::Italic:
        return ch.fontItalic() ? QStringLiteral("italic") : QStringLiteral("upright");
    case Prop::Underline:
        return ch.fontUnderline() ? QStringLiteral("underline") : QStringLiteral("none");
    case Prop::StrikeOut:
        return ch.fontStrikeOut() ? QStringLiteral("struck") : QStringLiteral("none");
    case Prop::Family:
        return ch.fontFamilies().toStringList().value(0);
    case Prop::PointSize:
        return number(ch.fontPointSize());
    case Prop::Foreground:
        return colorName(ch.foreground());
    case Prop::Background:
        return colorName(ch.background());
    case Prop::Vertical:
        switch (ch.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            return QStringLiteral("super");
        case QTextCharFormat::AlignSubScript:
            return QStringLiteral("sub");
        default:
            return QStringLiteral("baseline");
        }
    case Prop::Alignment:
        return alignmentName(block.alignment());
    case Prop::LeftMargin:
        return number(block.leftMargin());
    case Prop::TextIndent:
        return number(block.textIndent());
    case Prop::List:
        return listDescription(at.block());
    case Prop::Table:
        return tableDescription(at);
    case Prop::Picture:
        return pictureDescription(document, at.block());
    }
    return {};
}

class RtfFixtureFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(RtfFixtureFormat, PutsTheFormatWhereTheWriterPutIt)
{
    const FormatCase &c = GetParam();
    QTextDocument document;
    readRtf(c.fixture, document);

    const QString marked = QString::fromUtf8(c.snippet);
    const qsizetype bar = marked.indexOf(u'|');
    QString snippet = marked;
    if (bar >= 0)
        snippet.remove(bar, 1);
    const QTextCursor found = document.find(snippet, 0, QTextDocument::FindCaseSensitively);
    ASSERT_FALSE(found.isNull()) << "\"" << c.snippet << "\" is not in the document";

    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + std::max<qsizetype>(bar, 0) + 1);
    EXPECT_EQ(describe(document, at, c.prop).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto &info) {
                             return testName(info.param.fixture) + "_" + std::to_string(info.index);
                         });

} // namespace
