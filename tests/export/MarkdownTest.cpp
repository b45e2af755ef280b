// The Markdown export read back by pandoc and by our own folder import: what the user wrote comes
// back as the same characters, never as markup, and in the tree's order.
#include "FolderImport.h"
#include "MarkdownExport.h"
#include "MarkdownWriter.h"
#include "NoteDocument.h"
#include "RtfWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace {

QString markdownOfHtml(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return MarkdownWriter::write(document, [](const QString &name) { return name; });
}

// pandoc's reading of GitHub Markdown as plain text; empty when pandoc is missing.
QString pandocPlain(const QString &markdown)
{
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"),
                 {QStringLiteral("--from=gfm"), QStringLiteral("--to=plain"),
                  QStringLiteral("--wrap=none")});
    if (!pandoc.waitForStarted())
        return {};
    pandoc.write(markdown.toUtf8());
    pandoc.closeWriteChannel();
    pandoc.waitForFinished(60000);
    return QString::fromUtf8(pandoc.readAllStandardOutput()).trimmed();
}

TEST(MarkdownWriter, EscapesWhatWouldReadAsMarkup)
{
    const bool havePandoc = !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
    const struct
    {
        const char *html;
        const char *markdown; // what the Markdown holds
        const char *plain; // pandoc's reading of it as plain text; "" for the same as the text
    } cases[] = {
        {"<p>2*3*4 = 24</p>", "2\\*3\\*4 = 24", ""},
        {"<p># not a heading</p>", "\\# not a heading", ""},
        {"<p>&lt;gas&gt; &amp; &amp;amp;</p>", "&lt;gas> &amp; &amp;amp;", ""},
        {"<p>1. not a list</p>", "1\\. not a list", ""},
        {"<p>- not a bullet</p>", "\\- not a bullet", ""},
        {"<p>snake_case [x](y) `code` ~~no~~ a\\b</p>",
         "snake\\_case \\[x\\](y) \\`code\\` \\~\\~no\\~\\~ a\\\\b", ""},
        {"<p style=\"white-space:pre-wrap\">    four spaces</p>", "&#32;&#32;&#32;&#32;four spaces",
         "four spaces"},
        {"<p>a <u>under</u> b</p>", "a <u>under</u> b", "a under b"},
        {"<p>x<sup>2</sup> H<sub>2</sub>O</p>", "x<sup>2</sup> H<sub>2</sub>O", "x2 H2O"},
        {"<p><span style=\"color:#ff0000\">red</span> text</p>",
         "<span style=\"color:#ff0000\">red</span> text", "red text"},
        {"<p><b>bold</b> and <i>it</i></p>", "**bold** and *it*", ""},
        {"<p><b>(bold)</b>x</p>", "<strong>(bold)</strong>x", ""},
        {"<p><a href=\"http://example.com/a b\">the link</a></p>",
         "[the link](<http://example.com/a b>)", "the link"},
        {"<ul><li>one<ul><li>inner</li></ul></li><li>two</li></ul>", "- one\n  - inner\n- two",
         "-   one\n    -   inner\n-   two"},
        {"<ol><li>one</li><li>two<ol><li>sub</li></ol></li></ol>", "1. one\n2. two\n   1. sub",
         "1.  one\n2.  two\n    1.  sub"},
        {"<table><tr><td>a | pipe</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
         "| a \\| pipe | b |\n|---|---|\n| c | d |", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        const QString md = markdownOfHtml(QString::fromUtf8(c.html));
        EXPECT_TRUE(md.contains(QString::fromUtf8(c.markdown))) << md.toStdString();
        if (!havePandoc || QByteArray(c.html).startsWith("<table"))
            continue;
        QTextDocument document;
        document.setHtml(QString::fromUtf8(c.html));
        const QString expected
            = *c.plain ? QString::fromUtf8(c.plain) : document.toPlainText().trimmed();
        EXPECT_EQ(pandocPlain(md), expected) << md.toStdString();
    }
}

TEST(MarkdownExport, TitlesAreTextNotMarkup)
{
    const ExportNote note {1, QStringLiteral("<script>alert(1)</script> #1 *x*"), 0, {}, {}, {},
                           {}};
    const QString md = MarkdownExport::note(note, QStringLiteral("n")).markdown;
    EXPECT_EQ(md, QStringLiteral("# &lt;script>alert(1)&lt;/script> \\#1 \\*x\\*\n"));
}

// A seeded random notebook: every ASCII punctuation sign, several scripts and emoji, formatting,
// nested lists, tables with bars in their cells and links with spaces in their addresses.
class RandomNotebook
{
public:
    explicit RandomNotebook(unsigned seed) : m_random(seed) { }

    QList<ExportNote> notes(int count)
    {
        QList<ExportNote> notes;
        int depth = 0;
        for (int i = 0; i < count; ++i) {
            depth = i == 0 ? 0 : pick(0, depth + 1);
            notes.append({i + 1, words(pick(1, 4)), depth, rtf(), {}, {}, {}});
        }
        return notes;
    }

private:
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    QString word()
    {
        static const QStringList pieces = {
            QStringLiteral("alpha"),
            QStringLiteral("Ω\u03bc\u03ad\u03b3\u03b1"),
            QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442"),
            QStringLiteral("\u4e2d\u6587\u5b57"),
            QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
            QStringLiteral("\U0001F600\U0001F4DA"),
            QStringLiteral("2026"),
            QStringLiteral("x"),
            QStringLiteral("caf\u00e9"),
            QStringLiteral("1."),
        };
        static const QString punctuation = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
        QString w;
        for (int n = pick(1, 3); n > 0; --n) {
            if (pick(0, 2) == 0)
                w += punctuation[pick(0, int(punctuation.size()) - 1)];
            else
                w += pieces[pick(0, int(pieces.size()) - 1)];
        }
        return w;
    }

    QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(word());
        return list.join(u' ');
    }

    // A paragraph's worth of words, some bold, italic, underlined, coloured or linked.
    QString formattedWords()
    {
        QString html;
        for (int n = pick(1, 8); n > 0; --n) {
            const QString text = word().toHtmlEscaped();
            switch (pick(0, 7)) {
            case 0:
                html += QStringLiteral("<b>%1</b>").arg(text);
                break;
            case 1:
                html += QStringLiteral("<i>%1</i>").arg(text);
                break;
            case 2:
                html += QStringLiteral("<u>%1</u>").arg(text);
                break;
            case 3:
                html += QStringLiteral("<a href=\"https://example.com/a page?q=%1\">%2</a>")
                            .arg(n)
                            .arg(text);
                break;
            case 4:
                html += QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(text);
                break;
            default:
                html += text;
                break;
            }
            html += u' ';
        }
        return html;
    }

    // A list of one to four items, each perhaps with a list inside, down to depth levels.
    QString list(int depth)
    {
        const QString tag = pick(0, 1) ? QStringLiteral("ul") : QStringLiteral("ol");
        QString html = u'<' + tag + u'>';
        for (int item = pick(1, 4); item > 0; --item) {
            html += QStringLiteral("<li>") + formattedWords();
            if (depth > 1 && pick(0, 2) == 0)
                html += list(depth - 1);
            html += QStringLiteral("</li>");
        }
        return html + QStringLiteral("</") + tag + u'>';
    }

    QString table()
    {
        QString html = QStringLiteral("<table>");
        const int columns = pick(1, 3);
        for (int row = pick(1, 3); row > 0; --row) {
            html += QStringLiteral("<tr>");
            for (int column = 0; column < columns; ++column)
                html += QStringLiteral("<td>%1 a|b</td>").arg(words(pick(1, 3)).toHtmlEscaped());
            html += QStringLiteral("</tr>");
        }
        return html + QStringLiteral("</table>");
    }

    QByteArray rtf()
    {
        QString html;
        for (int block = pick(1, 6); block > 0; --block) {
            const int kind = pick(0, 3);
            html += kind == 0 ? list(3)
                : kind == 1   ? table()
                              : QStringLiteral("<p>%1</p>").arg(formattedWords());
        }
        QTextDocument document;
        document.setHtml(html);
        return rtf::RtfWriter::write(document);
    }

    std::mt19937 m_random;
};

QStringList wordsOfText(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList wordsOf(const QByteArray &rtf)
{
    QTextDocument document;
    NoteDocument::load(rtf, document);
    return wordsOfText(document.toPlainText());
}

// The words of a Markdown file as pandoc reads it (into HTML, whose text Qt gives).
QStringList pandocWords(const QString &path)
{
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"),
                 {QStringLiteral("--from=gfm"), QStringLiteral("--to=html"), path});
    pandoc.waitForFinished(60000);
    QTextDocument document;
    document.setHtml(QString::fromUtf8(pandoc.readAllStandardOutput()));
    return wordsOfText(document.toPlainText());
}

TEST(MarkdownExport, ExportThenImportGivesBackEveryWordInTheTreesOrder)
{
    RandomNotebook random(20261214);
    const QList<ExportNote> notes = random.notes(40);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("notebook"));
    MarkdownExport::write(notes, folder);
    const QList<FolderImport::ImportedNote> imported = FolderImport::read(folder);
    ASSERT_EQ(imported.size(), notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("note %1: %2").arg(i).arg(notes[i].title).toStdString());
        EXPECT_EQ(imported[i].title, notes[i].title);
        EXPECT_EQ(imported[i].depth, notes[i].depth);
        EXPECT_EQ(wordsOf(imported[i].rtf), wordsOf(notes[i].rtf));
    }

    // pandoc, a reader that is not ours, reads the same words: the title, then the text.
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    QSet<QStringList> expected;
    for (const ExportNote &note : notes)
        expected.insert(wordsOfText(note.title) + wordsOf(note.rtf));
    int files = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.md")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); ++files) {
        const QString path = it.next();
        const QStringList words = pandocWords(path);
        EXPECT_TRUE(expected.contains(words)) << path.toStdString() << "\n"
                                              << words.join(u' ').toStdString();
    }
    EXPECT_EQ(files, notes.size());
}

} // namespace
