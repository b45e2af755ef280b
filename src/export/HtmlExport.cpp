#include "HtmlExport.h"

#include "ExportFiles.h"
#include "HtmlTidy.h"
#include "NoteDocument.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace HtmlExport {

namespace {

const char *const kStyle = R"(
body { font-family: Arial, Helvetica, sans-serif; margin: 2em auto; max-width: 60em;
       padding: 0 1em; color: #222; }
nav.contents ul { list-style: none; padding-left: 1.2em; }
nav.contents > ul { padding-left: 0; }
nav.contents a { text-decoration: none; }
section.note { border-top: 1px solid #ccc; margin-top: 2em; padding-top: 0.5em; }
nav.pages { color: #666; }
div.text p, div.text li { white-space: pre-wrap; }
li { text-indent: 0 !important; } /* the editor's hanging indent; here the marker hangs */
img.picture { max-width: 100%; height: auto; display: block; margin: 1em 0; }
table { border-collapse: collapse; margin: 1em 0; }
table.tasks th, table.tasks td, table.sheet td { border: 1px solid #bbb; padding: 0.2em 0.5em;
                                                 text-align: left; }
table.tasks td.done { text-align: center; }
)";

QString dataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString anchor(int nodeId)
{
    return QStringLiteral("note-%1").arg(nodeId);
}

// The start of a page, up to and with its heading; above goes between the body's start and the
// heading.
QString pageStart(const QString &title, const QString &above = {})
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"generator\" content=\"Mindquill Prime\">\n"
                          "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n%3<h1>%1</h1>\n")
        .arg(title.toHtmlEscaped(), QString::fromLatin1(kStyle), above);
}

const QString kPageEnd = QStringLiteral("</body>\n</html>\n");

// A list that mirrors the tree, each note linked to where link(i) says.
QString contents(const QList<ExportNote> &notes, const std::function<QString(qsizetype)> &link)
{
    QString html = QStringLiteral("<nav class=\"contents\"><h2>Contents</h2>\n");
    int open = 0; // lists open
    int depth = -1;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const ExportNote &note = notes[i];
        if (note.depth > depth) {
            for (; depth < note.depth; ++depth, ++open)
                html += QStringLiteral("<ul>\n");
        } else {
            html += QStringLiteral("</li>\n");
            for (; depth > note.depth; --depth, --open)
                html += QStringLiteral("</ul></li>\n");
        }
        html
            += QStringLiteral("<li><a href=\"%1\">%2</a>").arg(link(i), note.title.toHtmlEscaped());
    }
    if (open > 0)
        html += QStringLiteral("</li>\n");
    for (; open > 1; --open)
        html += QStringLiteral("</ul></li>\n");
    if (open == 1)
        html += QStringLiteral("</ul>\n");
    return html + QStringLiteral("</nav>\n");
}

// What a note holds: its text, its picture inline, its tasks and its sheet.
QString noteContent(const ExportNote &note)
{
    QString html = noteBody(note.rtf);
    if (!note.picture.isEmpty()) {
        html += QStringLiteral(
                    "<img class=\"picture\" alt=\"%1\" src=\"data:image/jpeg;base64,%2\">\n")
                    .arg(note.title.toHtmlEscaped(), QString::fromLatin1(note.picture.toBase64()));
    }
    return html + taskTable(note.tasks) + sheetTable(note.sheet);
}

// A link to a page of the folder: its file name as an address, every sign but letters, digits
// and "-._~" written as %XX, so that spaces and "&" in titles do no harm.
QString pageLink(const QString &fileName)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

} // namespace

QString noteBody(const QByteArray &rtf)
{
    QTextDocument document;
    NoteDocument::load(rtf, document);
    QString html = document.toHtml();
    const qsizetype bodyTag = html.indexOf(QLatin1String("<body"));
    const qsizetype bodyStart = html.indexOf(u'>', bodyTag) + 1;
    const qsizetype bodyEnd = html.lastIndexOf(QLatin1String("</body>"));
    QString body = HtmlTidy::dropUnsafeLinks(
        HtmlTidy::nestLists(HtmlTidy::mergeStyles(html.mid(bodyStart, bodyEnd - bodyStart))));
    // The body's own style (the default font) goes on the note's block.
    const qsizetype styleAt = html.indexOf(QLatin1String("style=\""), bodyTag);
    QString style;
    if (styleAt >= 0 && styleAt < bodyStart) {
        const qsizetype from = styleAt + 7;
        style = html.mid(from, html.indexOf(u'"', from) - from);
    }
    for (const NoteDocument::EmbeddedImage &image : NoteDocument::images(document)) {
        body.replace(QStringLiteral("src=\"%1\"").arg(image.name.toHtmlEscaped()),
                     QStringLiteral("src=\"%1\"").arg(dataUrl(image.image)));
    }
    return QStringLiteral("<div class=\"text\" style=\"%1\">%2</div>\n").arg(style, body);
}

QString taskTable(const QList<TaskRecord> &tasks)
{
    if (tasks.isEmpty())
        return {};
    QString html = QStringLiteral(
        "<table class=\"tasks\"><tr><th>Done</th><th>Task</th><th>Start</th><th>Due</th>"
        "<th>Priority</th><th>Notes</th><th>Time</th></tr>\n");
    for (const TaskRecord &task : tasks) {
        html += QStringLiteral("<tr><td class=\"done\">%1</td><td>%2</td>")
                    .arg(task.checked ? QStringLiteral("&#x2611;") : QStringLiteral("&#x2610;"),
                         task.caption.toHtmlEscaped());
        for (int i = 0; i < 5; ++i)
            html += QStringLiteral("<td>%1</td>").arg(task.subItems.value(i).toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString sheetTable(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return {};
    QString html = QStringLiteral("<table class=\"sheet\">\n");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QByteArray page(const QList<ExportNote> &notes, const QString &title,
                const ExportProgress &progress)
{
    QString html = pageStart(title);
    html += contents(notes, [&](qsizetype i) { return u'#' + anchor(notes[i].nodeId); });
    for (qsizetype i = 0; i < notes.size(); ++i) {
        progress.report(int(i), int(notes.size()));
        const ExportNote &note = notes[i];
        const int level = std::min(note.depth + 2, 6);
        html += QStringLiteral("<section class=\"note\" id=\"%1\">\n<h%2>%3</h%2>\n")
                    .arg(anchor(note.nodeId))
                    .arg(level)
                    .arg(note.title.toHtmlEscaped());
        html += noteContent(note);
        html += QStringLiteral("</section>\n");
    }
    progress.report(int(notes.size()), int(notes.size()));
    html += kPageEnd;
    return html.toUtf8();
}

QStringList pageNames(const QList<ExportNote> &notes)
{
    QSet<QString> taken {QStringLiteral("index")};
    QStringList names;
    for (const ExportNote &note : notes)
        names.append(ExportFiles::uniqueName(ExportFiles::safeName(note.title), taken)
                     + QStringLiteral(".html"));
    return names;
}

static QByteArray notePage(const QList<ExportNote> &notes, const QStringList &names, qsizetype at,
                           const QString &title)
{
    const ExportNote &note = notes[at];
    const auto link = [&](qsizetype i, const QString &text) {
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(pageLink(names[i]), text);
    };
    // Where the note sits: the contents, the notes above it, the one before and after.
    QStringList path {QStringLiteral("<a href=\"index.html\">%1</a>").arg(title.toHtmlEscaped())};
    QStringList above;
    for (qsizetype i = at - 1, depth = note.depth; i >= 0 && depth > 0; --i) {
        if (notes[i].depth < depth) {
            above.prepend(link(i, notes[i].title.toHtmlEscaped()));
            depth = notes[i].depth;
        }
    }
    path += above;
    QString nav
        = QStringLiteral("<nav class=\"pages\">%1").arg(path.join(QStringLiteral(" &rsaquo; ")));
    if (at > 0)
        nav += QStringLiteral(" | ") + link(at - 1, QStringLiteral("&larr; Previous"));
    if (at + 1 < notes.size())
        nav += QStringLiteral(" | ") + link(at + 1, QStringLiteral("Next &rarr;"));
    QString html = pageStart(note.title, nav + QStringLiteral("</nav>\n"));
    html += QStringLiteral("<section class=\"note\">\n") + noteContent(note);
    // The notes right below it.
    QString below;
    for (qsizetype i = at + 1; i < notes.size() && notes[i].depth > note.depth; ++i) {
        if (notes[i].depth == note.depth + 1)
            below += QStringLiteral("<li>%1</li>\n").arg(link(i, notes[i].title.toHtmlEscaped()));
    }
    if (!below.isEmpty())
        html += QStringLiteral("<h2>Notes below</h2>\n<ul class=\"below\">\n%1</ul>\n").arg(below);
    html += QStringLiteral("</section>\n") + kPageEnd;
    return html.toUtf8();
}

void writeFolder(const QList<ExportNote> &notes, const QString &folder, const QString &title,
                 const ExportProgress &progress, const ExportFiles::Replace &rule)
{
    const QStringList names = pageNames(notes);
    ExportFiles::writeAll(
        [&](ExportFiles &files) {
            files.folder(folder);
            const QDir dir(folder);
            for (qsizetype i = 0; i < notes.size(); ++i) {
                progress.report(int(i), int(notes.size()));
                files.file(dir.filePath(names[i]), notePage(notes, names, i, title));
            }
            progress.report(int(notes.size()), int(notes.size()));
            const QString index = pageStart(title)
                + contents(notes, [&](qsizetype i) { return pageLink(names[i]); }) + kPageEnd;
            files.file(dir.filePath(QStringLiteral("index.html")), index.toUtf8());
        },
        rule);
}

} // namespace HtmlExport
