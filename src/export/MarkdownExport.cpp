#include "MarkdownExport.h"

#include "CellAddress.h"
#include "ExportFiles.h"
#include "NoteDocument.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

namespace MarkdownExport {

namespace {

QString cell(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'|', QStringLiteral("\\|"));
    text.replace(u'\n', u' ');
    return text.trimmed();
}

QString taskTable(const QList<TaskRecord> &tasks)
{
    if (tasks.isEmpty())
        return {};
    QString md = QStringLiteral("| Done | Task | Start | Due | Priority | Notes | Time |\n"
                                "|:----:|------|-------|-----|----------|-------|-----:|\n");
    for (const TaskRecord &task : tasks) {
        md += QStringLiteral("| %1 | %2 |")
                  .arg(task.checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
                       cell(task.caption));
        for (int i = 0; i < 5; ++i)
            md += u' ' + cell(task.subItems.value(i)) + QStringLiteral(" |");
        md += u'\n';
    }
    return md;
}

// The sheet as a table under column letters, since a Markdown table needs a header row.
QString sheetTable(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return {};
    const qsizetype columns = rows.first().size();
    QString md = QStringLiteral("|");
    QString rule = QStringLiteral("|");
    for (qsizetype c = 0; c < columns; ++c) {
        md += u' ' + CellAddress::columnName(int(c)) + QStringLiteral(" |");
        rule += QStringLiteral("---|");
    }
    md += u'\n' + rule + u'\n';
    for (const QStringList &row : rows) {
        md += u'|';
        for (const QString &value : row)
            md += u' ' + cell(value) + QStringLiteral(" |");
        md += u'\n';
    }
    return md;
}

// A link destination in angle brackets, so that names with spaces need no escapes.
QString destination(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'<', QStringLiteral("%3C")).replace(u'>', QStringLiteral("%3E"));
    return u'<' + escaped + u'>';
}

} // namespace

static void writeNotes(const QList<ExportNote> &notes, const QString &folder,
                       const ExportProgress &progress, ExportFiles &written);

NoteFiles note(const ExportNote &note, const QString &base)
{
    NoteFiles files;
    QTextDocument document;
    NoteDocument::load(note.rtf, document);
    QString body = document.toMarkdown(QTextDocument::MarkdownDialectGitHub);
    int n = 0;
    for (const NoteDocument::EmbeddedImage &image : NoteDocument::images(document)) {
        const QString name = QStringLiteral("%1-%2.png").arg(base).arg(++n);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.image.save(&buffer, "PNG");
        files.pictures.append({name, png});
        body.replace(QStringLiteral("](%1)").arg(image.name),
                     QStringLiteral("](%1)").arg(destination(name)));
    }
    QString md = QStringLiteral("# %1\n\n").arg(note.title.trimmed());
    if (!body.trimmed().isEmpty())
        md += body.trimmed() + QStringLiteral("\n\n");
    if (!note.picture.isEmpty()) {
        const QString name = base + QStringLiteral(".jpg");
        files.pictures.append({name, note.picture});
        md += QStringLiteral("![%1](%2)\n\n").arg(cell(note.title), destination(name));
    }
    for (const QString &table : {taskTable(note.tasks), sheetTable(note.sheet)}) {
        if (!table.isEmpty())
            md += table + u'\n';
    }
    files.markdown = md.trimmed() + u'\n';
    return files;
}

void write(const QList<ExportNote> &notes, const QString &folder, const ExportProgress &progress,
           const ExportFiles::Replace &rule)
{
    ExportFiles::writeAll([&](ExportFiles &files) { writeNotes(notes, folder, progress, files); },
                          rule);
}

static void writeNotes(const QList<ExportNote> &notes, const QString &folder,
                       const ExportProgress &progress, ExportFiles &written)
{
    written.folder(folder);
    // The folder of each depth and the names taken in it.
    QList<QString> folders {folder};
    QList<QSet<QString>> taken(1);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        progress.report(int(i), int(notes.size()));
        const ExportNote &item = notes[i];
        const int depth = std::min<int>(item.depth, int(folders.size()) - 1);
        folders.resize(depth + 1);
        taken.resize(depth + 1);
        const QString base
            = ExportFiles::uniqueName(ExportFiles::safeName(item.title), taken[depth]);
        const QString here = folders[depth];
        const NoteFiles files = note(item, base);
        written.file(QDir(here).filePath(base + QStringLiteral(".md")), files.markdown.toUtf8());
        for (const auto &[name, bytes] : files.pictures)
            written.file(QDir(here).filePath(name), bytes);
        const bool hasChildren = i + 1 < notes.size() && notes[i + 1].depth > item.depth;
        if (hasChildren) {
            const QString sub = QDir(here).filePath(base);
            written.folder(sub);
            folders.append(sub);
            taken.append(QSet<QString>());
        }
    }
    progress.report(int(notes.size()), int(notes.size()));
}

} // namespace MarkdownExport
