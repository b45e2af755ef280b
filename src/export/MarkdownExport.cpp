#include "MarkdownExport.h"

#include "CellAddress.h"
#include "ExportFiles.h"
#include "MarkdownText.h"
#include "MarkdownWriter.h"
#include "NoteDocument.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

namespace MarkdownExport {

namespace {

QString cell(const QString &text)
{
    QString flat = text;
    flat.replace(u'\n', u' ');
    return MarkdownText::escape(flat.trimmed(), false);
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

} // namespace

static void writeNotes(const QList<ExportNote> &notes, const QString &folder,
                       const ExportProgress &progress, ExportFiles &written);

NoteFiles note(const ExportNote &note, const QString &base)
{
    NoteFiles files;
    QTextDocument document;
    NoteDocument::load(note.rtf, document);
    QHash<QString, QString> pictureFiles;
    for (const NoteDocument::EmbeddedImage &image : NoteDocument::images(document)) {
        const QString name = QStringLiteral("%1-%2.png").arg(base).arg(pictureFiles.size() + 1);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.image.save(&buffer, "PNG");
        files.pictures.append({name, png});
        pictureFiles.insert(image.name, name);
    }
    const QString body = MarkdownWriter::write(
        document, [&](const QString &name) { return pictureFiles.value(name, name); });
    QString md = QStringLiteral("# %1\n\n").arg(cell(note.title));
    if (!body.trimmed().isEmpty())
        md += body.trimmed() + QStringLiteral("\n\n");
    if (!note.picture.isEmpty()) {
        const QString name = base + QStringLiteral(".jpg");
        files.pictures.append({name, note.picture});
        md += QStringLiteral("![%1](%2)\n\n")
                  .arg(cell(note.title), MarkdownWriter::destination(name));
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

// The number of notes beside each note (under the same parent), to pad the numbers of their
// names to one width.
static QList<int> siblingCounts(const QList<ExportNote> &notes)
{
    QList<int> counts(notes.size(), 0);
    QList<qsizetype> firstAtDepth; // the first sibling of the open group at each depth
    QList<int> groupOf(notes.size(), 0);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const int depth = std::min<int>(notes[i].depth, int(firstAtDepth.size()));
        if (depth < firstAtDepth.size())
            firstAtDepth.resize(depth + 1);
        else
            firstAtDepth.append(i);
        groupOf[i] = int(firstAtDepth[depth]);
        ++counts[groupOf[i]];
    }
    for (qsizetype i = 0; i < notes.size(); ++i)
        counts[i] = counts[groupOf[i]];
    return counts;
}

static void writeNotes(const QList<ExportNote> &notes, const QString &folder,
                       const ExportProgress &progress, ExportFiles &written)
{
    written.folder(folder);
    // The folder of each depth, the names taken in it and the notes written there so far. Names
    // begin with the note's place among its siblings, so that a folder listing and an import
    // give the tree's order.
    QList<QString> folders {folder};
    QList<QSet<QString>> taken(1);
    QList<int> placed(1, 0);
    const QList<int> siblings = siblingCounts(notes);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        progress.report(int(i), int(notes.size()));
        const ExportNote &item = notes[i];
        const int depth = std::min<int>(item.depth, int(folders.size()) - 1);
        folders.resize(depth + 1);
        taken.resize(depth + 1);
        placed.resize(depth + 1);
        const int width = int(QString::number(siblings[i]).size());
        const QString number = QStringLiteral("%1").arg(++placed[depth], width, 10, QChar(u'0'));
        const QString base = ExportFiles::uniqueName(
            number + u' ' + ExportFiles::safeName(item.title), taken[depth]);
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
            placed.append(0);
        }
    }
    progress.report(int(notes.size()), int(notes.size()));
}

} // namespace MarkdownExport
