// Import and export by editor page, with the file dialogs answered from a script.
#include "ExchangeCommands.h"

#include "AppError.h"
#include "Grid.h"
#include "ImageView.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here only returns from this helper, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Encodes a 30x20 picture of one colour in the given Qt image format, giving valid image bytes
// without fixture files.
QByteArray pictureBytes(const char *format, const QColor &color)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The expected filter of both sheet dialogs. Recorded dialogs compare as title, filter and, for
// saves, the default suffix, joined by '|'.
const QString kSheetFilter = QStringLiteral(
    "Excel spreadsheet (*.xls);;Excel XML spreadsheet (*.xlsx);;"
    "LibreOffice/OpenOffice spreadsheet (*.ods);;Comma-delimited files (*.csv);;"
    "Wikitable (pipes) (.wikitable_pipes) (*.wikitable_pipes);;All files (*.*) (*)");

class Exchange : public ::testing::Test
{
protected:
    // exchange is declared last, so every widget and the dialogs exist before it is built. The
    // page lambda reads shownPage on each call, so a test switches page just by setting the field
    // before clicking. markChanged counts calls into marks.
    Exchange()
        : exchange(
            reEdit, picture, grid, [this] { return shownPage; }, dialogs, window)
    {
        exchange.markChanged = [this] { ++marks; };
    }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        // Fails the test if the scripted dialogs recorded anything in unexpected, naming the
        // entries.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QWidget window;
    RichTextControl reEdit;
    ImageView picture;
    Grid grid;
    ScriptedDialogs dialogs;
    int shownPage = 0;
    int marks = 0;
    ExchangeCommands exchange;
};

TEST_F(Exchange, RichTextExportReplacesAFileWithoutAskingAndImportReadsRtfOnlyFromRtfFiles)
{
    reEdit.insertPlainText(QStringLiteral("exported words"));
    writeFile(path("old.rtf"), "old content");
    dialogs.fileAnswers.enqueue(path("old.rtf"));
    exchange.btnExport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("|Rich Text Files (*.rtf)|rtf"));
    EXPECT_TRUE(dialogs.questions.isEmpty());
    const QByteArray written = readFile(path("old.rtf"));
    EXPECT_TRUE(written.startsWith("{\\rtf"));
    EXPECT_TRUE(written.contains("exported words"));

    // The upper-case .RTF suffix is still parsed as RTF, while the same markup in a .txt file is
    // shown as literal text.
    const struct
    {
        const char *name;
        const char *shown;
    } imports[] = {
        {"upper.RTF", "bold words"},
        {"plain.txt", "{\\rtf1\\ansi {\\b bold words}\\par}"},
    };
    for (const auto &c : imports) {
        writeFile(path(c.name), "{\\rtf1\\ansi {\\b bold words}\\par}");
        dialogs.fileAnswers.enqueue(path(c.name));
        exchange.btnImport1Click();
        EXPECT_EQ(reEdit.plainText().trimmed(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("|Rich Text Files (*.rtf)"));
    }
    // An empty answer stands for a cancelled dialog: the editor keeps its text, and rich-text
    // import never calls markChanged.
    dialogs.fileAnswers.enqueue(QString()); // cancelled
    exchange.btnImport1Click();
    EXPECT_FALSE(reEdit.plainText().isEmpty());
    EXPECT_EQ(marks, 0) << "the next click in the editor marks the change";
}

TEST_F(Exchange, PictureImportMarksTheChangeAndExportAsksBeforeReplacing)
{
    writeFile(path("in.jpg"), pictureBytes("JPEG", Qt::blue));
    shownPage = 1;
    dialogs.fileAnswers.enqueue(path("in.jpg"));
    exchange.btnImport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("Import JPEG|JPEG Images (*.jpg *.jpeg)"));
    EXPECT_TRUE(picture.hasPicture());
    EXPECT_EQ(marks, 1);

    // A picture that fails to decode throws AppError and leaves the previous JPEG bytes in place.
    writeFile(path("broken.jpg"), "not a picture");
    dialogs.fileAnswers.enqueue(path("broken.jpg"));
    EXPECT_THROW(exchange.btnImport1Click(), AppError);
    EXPECT_EQ(picture.jpegBytes(), readFile(path("in.jpg"))) << "the picture is kept";

    writeFile(path("out.jpg"), "keep me");
    dialogs.fileAnswers.enqueue(path("out.jpg"));
    // Answering No to the replace question leaves the existing file untouched; the later Yes
    // writes the stored JPEG bytes unchanged.
    dialogs.yesNoAnswers.enqueue(false);
    exchange.btnExport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(),
              QStringLiteral("Export JPEG To...|JPEG Images (*.jpg *.jpeg)|jpg"));
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(readFile(path("out.jpg")), QByteArray("keep me"));

    dialogs.fileAnswers.enqueue(path("out.jpg"));
    dialogs.yesNoAnswers.enqueue(true);
    exchange.btnExport1Click();
    EXPECT_EQ(readFile(path("out.jpg")), readFile(path("in.jpg"))) << "the JPEG bytes as they are";

    // No answer is queued for a question because the file does not exist yet; the picture is
    // written as PNG, which the file signature confirms.
    dialogs.fileAnswers.enqueue(path("out.png"));
    exchange.btnExport1Click();
    EXPECT_TRUE(readFile(path("out.png")).startsWith("\x89PNG"));

    // With no picture, the export still asks for a file name, then throws without creating the
    // file.
    picture.clearPicture();
    dialogs.fileAnswers.enqueue(path("empty.jpg"));
    EXPECT_THROW(exchange.btnExport1Click(), AppError) << "the dialog opens, nothing is written";
    EXPECT_FALSE(QFile::exists(path("empty.jpg")));
}

TEST_F(Exchange, SheetFilesGoOutAndComeBackWithTheDialogTitlesOfEachDirection)
{
    shownPage = 2;
    grid.worksheet().setCellInput(0, 0, QStringLiteral("1.5"));
    grid.worksheet().setCellInput(0, 1, QStringLiteral("=A1*2"));
    grid.worksheet().setCellInput(1, 0, QStringLiteral("words, with a comma"));

    // Before any export, the import dialog has an empty title.
    dialogs.fileAnswers.enqueue(QString());
    exchange.btnImport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("|") + kSheetFilter)
        << "before any export: the toolkit's own title";

    dialogs.fileAnswers.enqueue(path("out.csv"));
    exchange.btnExport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(),
              QStringLiteral("Save To File...|") + kSheetFilter + QStringLiteral("|xls"));
    // After an export, the sheet import dialog title becomes "Load From File...".
    EXPECT_EQ(exchange.dlgSheetTitle(), QStringLiteral("Load From File..."));

    grid.clearGrid();
    dialogs.fileAnswers.enqueue(path("out.csv"));
    exchange.btnImport1Click();
    EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("Load From File...|") + kSheetFilter);
    // The formula cell comes back as its value, 1.5 * 2 = 3.0, and the quoted cell with a comma
    // stays one cell.
    EXPECT_EQ(grid.worksheet().value(0, 0), QVariant(1.5));
    EXPECT_EQ(grid.worksheet().value(0, 1), QVariant(3.0));
    EXPECT_EQ(grid.worksheet().value(1, 0), QVariant(QStringLiteral("words, with a comma")));
    EXPECT_EQ(grid.colCount(), 27);
    EXPECT_EQ(marks, 0);

    // A failed import leaves the sheet as it was.
    dialogs.fileAnswers.enqueue(path("missing.csv"));
    EXPECT_THROW(exchange.btnImport1Click(), AppError);
    EXPECT_EQ(grid.worksheet().value(0, 0), QVariant(1.5));
}

TEST_F(Exchange, FormattedSheetsComeBackFromTheSpreadsheetFormats)
{
    shownPage = 2;
    const struct
    {
        const char *name;
        bool keepsFormats;
    } cases[] = {{"out.xlsx", true},
                 {"out.ods", true},
                 {"out.xls", false},
                 {"out.csv", false},
                 {"out.wikitable_pipes", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clearGrid();
        Worksheet &sheet = grid.worksheet();
        sheet.setCellInput(1, 1, QStringLiteral("Total"));
        sheet.setCellInput(1, 2, QStringLiteral("=6*7"));
        CellFormat format;
        format.bold = true;
        format.background = 5;
        format.hAlign = 2;
        // The south border is set present with the double style; the third field is 0.
        format.border(BorderSide::South) = {true, LineStyle::Double, 0};
        sheet.setFormat(1, 1, format);

        dialogs.fileAnswers.enqueue(path(c.name));
        exchange.btnExport1Click();
        grid.clearGrid();
        dialogs.fileAnswers.enqueue(path(c.name));
        exchange.btnImport1Click();

        const Worksheet &loaded = grid.worksheet();
        EXPECT_EQ(loaded.value(1, 1), QVariant(QStringLiteral("Total")));
        EXPECT_EQ(loaded.value(1, 2), QVariant(42.0));
        // Each import leaves the row count at the grid's start value.
        EXPECT_EQ(grid.rowCount(), Grid::kStartRowCount);
        if (!c.keepsFormats)
            continue;
        EXPECT_EQ(loaded.formula(1, 2), QStringLiteral("6*7"));
        const CellFormat &back = loaded.format(1, 1);
        EXPECT_TRUE(back.bold);
        EXPECT_EQ(back.hAlign, 2);
        ASSERT_GE(back.background, 0);
        // The background index may differ after loading, so only the palette colour it points to
        // is compared.
        EXPECT_EQ(grid.workbook().palette().at(back.background).color, QColor(255, 255, 0));
        EXPECT_TRUE(back.border(BorderSide::South).present);
        EXPECT_EQ(back.border(BorderSide::South).style, LineStyle::Double);
    }
}

TEST_F(Exchange, TheTaskPageHasNothingToExchange)
{
    shownPage = 3;
    exchange.btnExport1Click();
    exchange.btnImport1Click();
    // On page 3 neither button opens a file dialog.
    EXPECT_TRUE(dialogs.fileDialogs.isEmpty());
}

} // namespace
