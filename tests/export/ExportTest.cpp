// The exports without any window: the HTML page, the Markdown folder and the PDF with its
// outline, read back with the tools people open them with (pandoc, pdftotext).
#include "AppError.h"
#include "EditorLists.h"
#include "HtmlExport.h"
#include "MarkdownExport.h"
#include "PdfExport.h"
#include "PdfOutline.h"
#include "RtfWriter.h"
#include "TempFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A small tree: Home (text with bold and a list, picture, tasks) > Kitchen > Pantry; Garden.
QList<ExportNote> notes()
{
    ExportNote home {1,
                     QStringLiteral("Home & <Away>"),
                     0,
                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain {\\b bold} text\\par "
                     "Second paragraph\\par}",
                     pictureBytes(30, 20, QColor(200, 40, 40), "JPEG"),
                     {{true,
                       QStringLiteral("Pay | rent"),
                       {QStringLiteral("01/02/2026"), QStringLiteral("03/02/2026"),
                        QStringLiteral("High"), QStringLiteral("by cheque"), QStringLiteral("0")}},
                      {false, QStringLiteral("Paint"), {}}}};
    ExportNote kitchen {7, QStringLiteral("Kitchen"), 1, "{\\rtf1 Kitchen text\\par}", {}, {}};
    ExportNote pantry {9, QStringLiteral("Pantry"), 2, "{\\rtf1 Pantry text\\par}", {}, {}};
    ExportNote garden {3, QStringLiteral("Garden/Shed"), 0, {}, {}, {}};
    ExportNote garden2 {4, QStringLiteral("garden_shed"), 0, "{\\rtf1 Second garden\\par}", {}, {}};
    return {home, kitchen, pantry, garden, garden2};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool; its standard output, or nothing when it is not installed or fails.
QByteArray runTool(const QString &program, const QStringList &arguments,
                   QByteArray *errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    if (errors)
        *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

// What a strict HTML parser (html5lib, the parser of the HTML standard) finds wrong with the
// page; empty when nothing. Skips the test when html5lib is missing.
QString html5Errors(const QByteArray &page)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("page.html"), page);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import html5lib, sys\n"
                                 "p = html5lib.HTMLParser(strict=False)\n"
                                 "p.parse(open(sys.argv[1], 'rb'))\n"
                                 "print('\\n'.join(f'{e[1]} at {e[0]}' for e in p.errors))"),
                  path});
    python.waitForFinished(60000);
    if (python.exitCode() != 0)
        return QStringLiteral("html5lib could not run: ")
            + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

bool haveHtml5lib()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import html5lib")});
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

// A note whose text Qt's HTML writer gets wrong: list items ending in bold, a list inside a list,
// a javascript: link.
ExportNote listNote()
{
    QTextDocument document;
    document.setHtml(QStringLiteral(
        "<ul><li>one <b>bold end</b></li><li>two<ul><li>inner <b>x</b></li><li>inner2</li></ul>"
        "</li><li>three</li></ul><p><a href=\"javascript:alert(1)\">js link</a> and "
        "<a href=\" JavaScript:alert(2)\">other</a> and <a href=\"https://x.org/a?b=1&amp;c=2\">"
        "ok</a></p>"));
    return {5, QStringLiteral("Lists"), 0, rtf::RtfWriter::write(document), {}, {}, {}};
}

TEST(HtmlExport, EveryPageReadsWithoutErrorsAndListsNest)
{
    if (!haveHtml5lib())
        GTEST_SKIP() << "python3-html5lib is not installed";
    QList<ExportNote> all = notes();
    all.append(listNote());
    const QByteArray page = HtmlExport::page(all, QStringLiteral("House"));
    EXPECT_EQ(html5Errors(page), QString());
    QTemporaryDir dir;
    HtmlExport::writeFolder(all, dir.path(), QStringLiteral("House"));
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(html5Errors(readFile(QDir(dir.path()).filePath(name))), QString());
    }
    const QString html = HtmlExport::noteBody(listNote().rtf);
    // The inner list is inside the item "two"; no item is all bold; the javascript: links are
    // text, the web link stays.
    static const QRegularExpression nested(
        QStringLiteral("<li[^>]*>two<ul[^>]*>\\s*<li[^>]*>inner "));
    EXPECT_TRUE(nested.match(html).hasMatch()) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("font-weight:700;\" style="))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("js link")) && html.contains(QStringLiteral("other")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://x.org/a?b=1&amp;c=2\">")))
        << html.toStdString();
    // The contents list keeps one line per note: white space is kept in the text only.
    EXPECT_TRUE(page.contains("div.text p, div.text li { white-space: pre-wrap; }"));
}

TEST(HtmlExport, OnePageWithContentsTextPictureAndTasks)
{
    const QString html = QString::fromUtf8(HtmlExport::page(notes(), QStringLiteral("House")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // The contents mirror the tree: Kitchen inside Home's item, Pantry inside Kitchen's.
    const qsizetype nav = html.indexOf(QStringLiteral("<nav"));
    const QString contents = html.mid(nav, html.indexOf(QStringLiteral("</nav>")) - nav);
    EXPECT_TRUE(contents.contains(
        QStringLiteral("<li><a href=\"#note-1\">Home &amp; &lt;Away&gt;</a><ul>\n"
                       "<li><a href=\"#note-7\">Kitchen</a><ul>\n"
                       "<li><a href=\"#note-9\">Pantry</a></li>\n</ul></li>\n</ul></li>\n"
                       "<li><a href=\"#note-3\">")))
        << contents.toStdString();
    EXPECT_EQ(contents.count(QStringLiteral("<ul>")), contents.count(QStringLiteral("</ul>")));
    for (const char *id : {"note-1", "note-7", "note-9", "note-3", "note-4"})
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:700;\">bold</span>")))
        << "formatting kept";
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/jpeg;base64,")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<td class=\"done\">&#x2611;</td><td>Pay | rent</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"done\">&#x2610;</td><td>Paint</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("qrichtext"))) << "only the body of the text";
}

TEST(MarkdownExport, FolderMirrorsTheTreeAndReadsAsCommonMark)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("export"));
    MarkdownExport::write(notes(), out);
    // Each name begins with the note's place among the notes beside it.
    const QString home = QStringLiteral("1 Home & _Away_");
    for (const QString &file :
         {home + QStringLiteral(".md"), home + QStringLiteral(".jpg"),
          home + QStringLiteral("/1 Kitchen.md"), home + QStringLiteral("/1 Kitchen/1 Pantry.md"),
          QStringLiteral("2 Garden_Shed.md"), QStringLiteral("3 garden_shed.md")})
        EXPECT_TRUE(QFile::exists(QDir(out).filePath(file))) << file.toStdString();
    const QString md
        = QString::fromUtf8(readFile(QDir(out).filePath(home + QStringLiteral(".md"))));
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Home &amp; &lt;Away>\n\nPlain **bold** text")))
        << md.toStdString();
    EXPECT_TRUE(md.contains(QStringLiteral("![Home &amp; &lt;Away>](<1 Home & _Away_.jpg>)")));
    EXPECT_TRUE(md.contains(QStringLiteral("| \u2611 | Pay \\| rent | 01/02/2026 |")));

    // pandoc reads it as GitHub Markdown without a warning: the table and the picture come out.
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    QByteArray warnings;
    const QByteArray html = runTool(QStringLiteral("pandoc"),
                                    {QStringLiteral("--from=gfm"), QStringLiteral("--to=html"),
                                     QDir(out).filePath(home + QStringLiteral(".md"))},
                                    &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    EXPECT_TRUE(html.contains("<table>"));
    EXPECT_TRUE(html.contains("<img src=\"1") && html.contains("_Away_.jpg\""))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<strong>bold</strong>"));
}

TEST(FolderExports, CancelTakesAwayWhatWasWritten)
{
    const std::function<void(const QString &, const ExportProgress &)> exports[] = {
        [](const QString &folder, const ExportProgress &progress) {
            MarkdownExport::write(notes(), folder, progress);
        },
        [](const QString &folder, const ExportProgress &progress) {
            HtmlExport::writeFolder(notes(), folder, QStringLiteral("House"), progress);
        },
    };
    for (const auto &write : exports) {
        for (const bool newFolder : {false, true}) {
            QTemporaryDir dir;
            const QString keep = dir.filePath(QStringLiteral("keep.txt"));
            QFile(keep).open(QIODevice::WriteOnly);
            std::atomic<bool> cancel(false);
            ExportProgress progress;
            progress.cancel = &cancel;
            progress.step = [&](int done, int) { cancel = done >= 2; };
            const QString folder = newFolder ? dir.filePath(QStringLiteral("new")) : dir.path();
            EXPECT_THROW(write(folder, progress), ExportCancelled);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList {QStringLiteral("keep.txt")});
        }
    }
}

// The addresses of the links of a page, decoded, without the fragment.
QStringList linksOf(const QString &html)
{
    QStringList links;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &match : href.globalMatch(html))
        links.append(QUrl::fromPercentEncoding(match.captured(1).toUtf8()));
    return links;
}

TEST(HtmlExport, FolderOfPagesWithAnIndex)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("site"));
    QList<ExportNote> tree = notes();
    // Titles that are no safe file names: paths, the index's own name, a device name of
    // Windows, dots only, a hidden file's name.
    for (const char *title : {"../../escape", "index", "Con", "..", ".profile", "100% & more"})
        tree.append(
            {int(tree.size()) + 20, QString::fromUtf8(title), 0, "{\\rtf1 x\\par}", {}, {}, {}});
    tree[3].sheet = {{QStringLiteral("Item"), QStringLiteral("Cost")},
                     {QStringLiteral("Saw"), QStringLiteral("12")}};
    HtmlExport::writeFolder(tree, out, QStringLiteral("House"));

    const QStringList names = HtmlExport::pageNames(tree);
    EXPECT_EQ(names,
              QStringList({"Home & _Away_.html", "Kitchen.html", "Pantry.html", "Garden_Shed.html",
                           "garden_shed (2).html", "_.._escape.html", "index (2).html", "Con_.html",
                           "Untitled.html", "profile.html", "100% & more.html"}));
    QStringList files = names;
    files.append(QStringLiteral("index.html"));
    files.sort(Qt::CaseInsensitive);
    QStringList written
        = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    written.sort(Qt::CaseInsensitive);
    EXPECT_EQ(written, files) << "one page per note and the index, nothing else";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("site")})
        << "nothing outside the folder";

    // The index lists every page, mirroring the tree, and every link leads to a page there.
    const QString index
        = QString::fromUtf8(readFile(QDir(out).filePath(QStringLiteral("index.html"))));
    EXPECT_TRUE(index.contains(
        QStringLiteral("<li><a href=\"Home%20%26%20_Away_.html\">Home &amp; &lt;Away&gt;</a><ul>\n"
                       "<li><a href=\"Kitchen.html\">Kitchen</a><ul>\n")))
        << index.toStdString();
    EXPECT_EQ(linksOf(index), names);

    // Each page: its own content only, self-contained, links to the index, the notes above and
    // below it and its neighbours, every one to a file of the folder.
    struct PageCase
    {
        int at;
        QStringList links; // in the order of the page
        QStringList has;
    };
    const PageCase pages[] = {
        {0,
         {"index.html", "Kitchen.html", "Kitchen.html"},
         {"font-weight:700;\">bold</span>", "src=\"data:image/jpeg;base64,",
          "<td class=\"done\">&#x2611;</td><td>Pay | rent</td>",
          "<h1>Home &amp; &lt;Away&gt;</h1>"}},
        {2,
         {"index.html", "Home & _Away_.html", "Kitchen.html", "Kitchen.html", "Garden_Shed.html"},
         {"Pantry text", "<h1>Pantry</h1>"}},
        {3,
         {"index.html", "Pantry.html", "garden_shed (2).html"},
         {"<table class=\"sheet\">", "<td>Saw</td><td>12</td>"}},
        {10, {"index.html", "profile.html"}, {"<h1>100% &amp; more</h1>"}},
    };
    for (const PageCase &page : pages) {
        const QString html = QString::fromUtf8(readFile(QDir(out).filePath(names[page.at])));
        SCOPED_TRACE(names[page.at].toStdString());
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        EXPECT_EQ(linksOf(html), page.links);
        for (const QString &part : page.has)
            EXPECT_TRUE(html.contains(part)) << part.toStdString();
        for (const ExportNote &other : tree) {
            if (other.nodeId != tree[page.at].nodeId && !other.rtf.isEmpty())
                EXPECT_FALSE(
                    html.contains(QStringLiteral("<h1>%1</h1>").arg(other.title.toHtmlEscaped())));
        }
        EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("src=\"(?!data:)"))))
            << "pictures inline";
    }
    EXPECT_TRUE(
        QString::fromUtf8(readFile(QDir(out).filePath(names[0])))
            .contains(QStringLiteral("<ul class=\"below\">\n<li><a href=\"Kitchen.html\">")))
        << "the notes below Home";

    // Exported again into the same folder: the pages are replaced, none is added.
    HtmlExport::writeFolder(tree, out, QStringLiteral("House"));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
              files.size());
}

TEST(PdfExport, PagesTextPageNumbersAndOutline)
{
    const QByteArray pdf = PdfExport::pdf(notes(), QStringLiteral("House"));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Outlines"));
    EXPECT_TRUE(pdf.contains("/PageMode /UseOutlines"));
    EXPECT_EQ(pdf.count("%%EOF"), 2) << "the outline is an incremental update";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    const QString text = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    for (const char *expected : {"Plain bold text", "Second paragraph", "Pay | rent",
                                 "Kitchen text", "Pantry text", "Second garden"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_EQ(text.count(u'\f'), 6) << "a title page, then a page for each note";
    // The page numbers at the foot (pdftotext may drop the spaces around the slash).
    for (const char *number : {"1\\s*/\\s*6", "6\\s*/\\s*6"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(number)))) << number;
    // The outline as poppler reads it: pdfinfo counts the pages, pdftotext read every one above.
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6"))))
        << info.toStdString();
}

// The pictures of a PDF as pdfimages lists them: pixel size and resolution.
struct PdfPicture
{
    int page, width, height;
    double xPpi, yPpi;
};

QList<PdfPicture> pdfPictures(const QString &path)
{
    QList<PdfPicture> pictures;
    const QStringList lines
        = QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
              .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) { // after the header and its rule
        const QStringList f = line.simplified().split(u' ');
        if (f.size() >= 14 && f[2] == u"image")
            pictures.append(
                {f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toDouble(), f[13].toDouble()});
    }
    return pictures;
}

// Pictures are placed at their own size (96 dpi when they say nothing), made smaller to fit the
// text's width and the page's height, never cut and never split; a single note starts with its
// text and the numbers of its lists show.
TEST(PdfExport, PicturesFitThePageAndASingleNoteStartsWithItsText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTextDocument text;
    text.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("wide")),
                     QImage::fromData(pictureBytes(1800, 60, QColor(20, 120, 40), "PNG")));
    text.setHtml(QStringLiteral("<p>A wide picture: <img src=\"wide\"></p>"));
    QTextCursor cursor(&text);
    cursor.movePosition(QTextCursor::End);
    appendEditorNumberedList(cursor, {QStringLiteral("one"), QStringLiteral("two")});
    const struct
    {
        int width, height, pages;
    } sizes[] = {{320, 200, 1}, {2000, 1500, 1}, {400, 300, 1}, {300, 4000, 2}};
    TempFolder dir;
    // Text width 174 mm and body height 271 mm on A4 with 18 mm margins and the page number.
    const double roomWidth = 174 / 25.4, roomHeight = 271 / 25.4;
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.width);
        const ExportNote note {2,
                               QStringLiteral("Photo"),
                               0,
                               rtf::RtfWriter::write(text),
                               pictureBytes(size.width, size.height, QColor(200, 40, 40), "JPEG"),
                               {},
                               {}};
        const QString path = dir.write(QStringLiteral("note.pdf"),
                                       PdfExport::pdf({note}, QStringLiteral("Photo")));
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(size.pages))))
            << info.toStdString();
        const QList<PdfPicture> pictures = pdfPictures(path);
        ASSERT_EQ(pictures.size(), 2);
        for (const PdfPicture &p : pictures) {
            EXPECT_GE(p.xPpi, 72);
            EXPECT_LE(p.width / p.xPpi, roomWidth + 0.01) << p.width << " px at " << p.xPpi;
            EXPECT_LE(p.height / p.yPpi, roomHeight + 0.01) << p.height << " px at " << p.yPpi;
        }
        if (size.width <= 400 && size.height <= 300)
            EXPECT_NEAR(pictures.last().xPpi, 96, 1) << "a small picture keeps its own size";
        const QString words = QString::fromUtf8(runTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
        EXPECT_TRUE(words.trimmed().startsWith(QStringLiteral("Photo\n"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("1\\.\\s+one"))))
            << words.toStdString();
        EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("2\\.\\s+two"))));
        // The numbers stand left of the text's edge, inside the margin: drawn, not cut off.
        const QImage page = QImage::fromData(
            runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), path}));
        ASSERT_FALSE(page.isNull());
        const int textEdge = qRound(18 / 25.4 * 72);
        int inked = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = textEdge - 24; x < textEdge; ++x)
                inked += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        }
        EXPECT_GT(inked, 10) << "no number is drawn left of the text";
    }
}

TEST(PdfOutline, RejectsWhatIsNoPdf)
{
    EXPECT_THROW(PdfOutline::add("hello", {{QStringLiteral("a"), 0, 0}}), AppError);
}

} // namespace
