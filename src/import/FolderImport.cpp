#include "FolderImport.h"

#include "AppError.h"
#include "DocumentPictures.h"
#include "FileIdentity.h"
#include "HtmlNesting.h"
#include "MarkdownText.h"
#include "NoteRecords.h"
#include "NotebookXml.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace FolderImport {

namespace {

const QStringList kTextSuffixes
    = {QStringLiteral("txt"), QStringLiteral("md"),   QStringLiteral("markdown"),
       QStringLiteral("rtf"), QStringLiteral("html"), QStringLiteral("htm")};
const QStringList kPictureSuffixes
    = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
       QStringLiteral("bmp")};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()));
    return file.readAll();
}

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252, as text files come.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? ansi(bytes) : QString::fromLatin1(bytes);
}

// The text without the line that names the note's picture, which the export writes.
QString markdownPicture(QString text, const QString &pictureFile)
{
    if (!pictureFile.isEmpty()) {
        const QRegularExpression picture(
            QStringLiteral("^!\\[(?:\\\\.|[^\\]\\\\])*\\]\\(<?%1>?\\)[ \\t]*\\n?")
                .arg(QRegularExpression::escape(pictureFile)),
            QRegularExpression::MultilineOption);
        text.remove(picture);
    }
    return text;
}

// A Markdown note as the export writes it begins with its title as a heading (the file name
// can only approximate titles with characters no file name may hold) and names its picture on a
// line of its own: neither is part of the text.
QString markdownBody(QString text, QString &title, const QString &pictureFile)
{
    // YAML front matter (Jekyll, Hugo, Obsidian) is no text; its title is the note's.
    static const QRegularExpression frontMatter(
        QStringLiteral("\\A---[ \\t]*\\n(.*?)\\n(?:---|\\.\\.\\.)[ \\t]*(?:\\n|\\z)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch front = frontMatter.match(text);
    if (front.hasMatch()) {
        static const QRegularExpression titleLine(
            QStringLiteral("^title:[ \\t]*(?:\"(.*)\"|'(.*)'|(.*?))[ \\t]*$"),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch named = titleLine.match(front.captured(1));
        text.remove(0, front.capturedLength());
        if (named.hasMatch()) {
            const QString value = named.captured(1) + named.captured(2) + named.captured(3);
            if (!value.isEmpty()) {
                title = value;
                return markdownPicture(text, pictureFile);
            }
        }
    }
    // A closing run of # needs white space before it: "C\#" keeps its sign.
    const QRegularExpression heading(
        QStringLiteral("\\A\\s*#[ \\t]+([^\\n]*?)(?:[ \\t]+#+)?[ \\t]*(?:\\n|\\z)"));
    const QRegularExpressionMatch match = heading.match(text);
    if (match.hasMatch() && !match.captured(1).isEmpty()) {
        title = MarkdownText::unescape(match.captured(1));
        text.remove(0, match.capturedLength());
    }
    return markdownPicture(text, pictureFile);
}

// The cells of a table row: split at bars that are not escaped, escapes undone.
QStringList tableCells(const QString &line)
{
    QStringList cells;
    QString cell;
    const QString inner = line.trimmed().mid(1); // after the leading bar
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size()) {
            cell += inner[i];
            cell += inner[++i];
        } else if (inner[i] == u'|') {
            cells.append(MarkdownText::unescape(cell.trimmed()));
            cell.clear();
        } else {
            cell += inner[i];
        }
    }
    return cells;
}

// Takes the task table the Markdown export writes out of the text and gives back its rows.
QList<TaskRecord> takeTaskTable(QString &text)
{
    static const QString header
        = QStringLiteral("| Done | Task | Start | Due | Priority | Notes | Time |");
    QList<TaskRecord> tasks;
    QStringList lines = text.split(u'\n');
    const qsizetype at = lines.indexOf(header);
    if (at < 0 || at + 1 >= lines.size() || !lines[at + 1].startsWith(QLatin1String("|:")))
        return tasks;
    qsizetype end = at + 2;
    for (; end < lines.size() && lines[end].trimmed().startsWith(u'|'); ++end) {
        const QStringList cells = tableCells(lines[end]);
        if (cells.size() < 7)
            continue;
        tasks.append({cells[0] == QStringLiteral("\u2611"), cells[1], cells.mid(2, 5)});
    }
    lines.remove(at, end - at);
    text = lines.join(u'\n');
    return tasks;
}

// The files a Markdown or HTML text shows as pictures, by their paths: relative addresses are
// files beside the text (percent-escapes undone); web addresses are not files.
QString pictureFileOf(const QString &address, const QDir &beside)
{
    const QUrl url(address);
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) // "C:" is no scheme
        return {};
    return QFileInfo(beside, QUrl::fromPercentEncoding(address.toUtf8())).absoluteFilePath();
}

QStringList pictureReferences(const QFileInfo &file)
{
    static const QRegularExpression reference(
        QStringLiteral("!\\[[^\\]]*\\]\\(\\s*(?:<([^>]+)>|([^)\\s]+))|<img\\b[^>]*\\bsrc\\s*=\\s*["
                       "\"']([^\"']+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    const QString text = decodeText(readBytes(file.filePath()));
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString address = match.captured(1) + match.captured(2) + match.captured(3);
        const QString path = pictureFileOf(address, file.dir());
        if (!path.isEmpty())
            files.append(path);
    }
    return files;
}

// Pictures of the text named by relative addresses are read from beside the file, so that the
// note keeps them; a task list item's box is kept as the sign it shows (the RTF of a note has no
// check boxes).
void takeInPictures(QTextDocument &document, const QDir &beside)
{
    DocumentPictures::change(document, [&](QTextImageFormat &format) {
        const QString path = pictureFileOf(format.name(), beside);
        if (path.isEmpty() || path == format.name() || !QFileInfo(path).isFile())
            return false;
        format.setName(path);
        return true;
    });
}

void keepTaskBoxes(QTextDocument &document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat::MarkerType marker = block.blockFormat().marker();
        if (marker == QTextBlockFormat::MarkerType::NoMarker)
            continue;
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
        cursor.setBlockFormat(format);
        cursor.insertText(marker == QTextBlockFormat::MarkerType::Checked
                              ? QStringLiteral("\u2611 ")
                              : QStringLiteral("\u2610 "));
    }
}

// The note's text as RTF; a Markdown file may give the note its title and its tasks.
QByteArray rtfOf(const QFileInfo &file, QString &title, const QString &pictureFile,
                 QList<TaskRecord> &tasks)
{
    const QByteArray bytes = readBytes(file.filePath());
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("rtf") && rtf::RtfReader::looksLikeRtf(bytes))
        return bytes; // stored as it is, like an RTF import into the editor
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown")) {
        QString text = markdownBody(decodeText(bytes), title, pictureFile);
        tasks = takeTaskTable(text);
        document.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
        keepTaskBoxes(document);
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        const QString html = decodeText(bytes);
        if (HtmlNesting::isLayable(html))
            document.setHtml(html);
        else
            document.setPlainText(HtmlNesting::plainText(html));
    } else
        document.setPlainText(decodeText(bytes));
    takeInPictures(document, file.dir());
    return rtf::RtfWriter::write(document);
}

QByteArray jpegOf(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return bytes;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw AppError(QStringLiteral("\"%1\" is no picture that can be read.").arg(path));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg;
}

struct Walk
{
    const ExportProgress &progress;
    QList<ImportedNote> notes;
    QCollator collator;
    int files = 0;
    QStringList *skipped; // files of kinds that are not read, by their path in the folder
    QString root; // the imported folder, links resolved
    QSet<FileIdentity> visited; // the folders read, so that a link into one is read no more
    QSet<QString> shown; // the pictures the texts show, which are part of them and no notes

    // Every picture a Markdown or HTML file below path shows.
    void findShownPictures(const QString &path)
    {
        QDirIterator it(path,
                        {QStringLiteral("*.md"), QStringLiteral("*.markdown"),
                         QStringLiteral("*.html"), QStringLiteral("*.htm")},
                        QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            for (const QString &picture : pictureReferences(QFileInfo(it.next())))
                shown.insert(QFileInfo(picture).canonicalFilePath());
        }
    }

    // A folder that holds nothing but pictures the texts show (as "_resources" folders do).
    bool onlyShownPictures(const QString &path) const
    {
        QDirIterator it(path, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        bool any = false;
        while (it.hasNext()) {
            if (!shown.contains(QFileInfo(it.next()).canonicalFilePath()))
                return false;
            any = true;
        }
        return any;
    }

    // A folder that a link names is read only when it lies inside the imported folder and has
    // not been read yet: a link to ".." or to the folder itself would go round for ever.
    bool entered(const QFileInfo &entry)
    {
        if (entry.isSymLink()) {
            const QString target = entry.canonicalFilePath();
            if (target.isEmpty() || !target.startsWith(root + u'/'))
                return false;
        }
        const std::optional<FileIdentity> identity = FileIdentity::of(entry.filePath());
        if (!identity || visited.contains(*identity))
            return false;
        visited.insert(*identity);
        return true;
    }

    // Whether a text file of that name lies beside: "Kitchen.jpg" beside "Kitchen.md" is the
    // note's own picture.
    static bool hasTextBeside(const QFileInfoList &entries, const QString &name)
    {
        return std::any_of(entries.cbegin(), entries.cend(), [&](const QFileInfo &other) {
            return !other.isDir()
                && other.completeBaseName().compare(name, Qt::CaseInsensitive) == 0
                && kTextSuffixes.contains(other.suffix().toLower());
        });
    }

    void folder(const QString &path, int depth)
    {
        const QDir dir(path);
        if (!dir.exists())
            throw AppError(QStringLiteral("The folder \"%1\" does not exist.").arg(path));
        QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable);
        // One note per name: a text file, a picture and a folder of that name make it together.
        struct Parts
        {
            QString title;
            QFileInfo text, picture, folder;
        };
        QList<Parts> parts;
        const auto partsFor = [&](const QString &title) -> Parts & {
            for (Parts &p : parts) {
                if (p.title.compare(title, Qt::CaseInsensitive) == 0)
                    return p;
            }
            parts.append({title, {}, {}, {}});
            return parts.last();
        };
        for (const QFileInfo &entry : entries) {
            const QString suffix = entry.suffix().toLower();
            if (entry.isDir()) {
                if (!onlyShownPictures(entry.filePath()))
                    partsFor(entry.fileName()).folder = entry;
            } else if (kTextSuffixes.contains(suffix)) {
                Parts &p = partsFor(entry.completeBaseName());
                if (p.text.filePath().isEmpty())
                    p.text = entry;
            } else if (kPictureSuffixes.contains(suffix)) {
                if (shown.contains(entry.canonicalFilePath())
                    && !hasTextBeside(entries, entry.completeBaseName()))
                    continue; // a picture of a text, not a note of its own
                Parts &p = partsFor(entry.completeBaseName());
                if (p.picture.filePath().isEmpty())
                    p.picture = entry;
            } else if (skipped) {
                skipped->append(QDir(root).relativeFilePath(entry.canonicalFilePath()));
            }
        }
        std::sort(parts.begin(), parts.end(), [this](const Parts &a, const Parts &b) {
            return collator.compare(a.title, b.title) < 0;
        });
        for (const Parts &p : parts) {
            // Decided in the tree's order, depth first: a folder is read where it is, not where
            // a link to it is.
            const bool enter = !p.folder.filePath().isEmpty() && entered(p.folder);
            if (!enter && p.text.filePath().isEmpty() && p.picture.filePath().isEmpty())
                continue;
            progress.report(files++, 0);
            ImportedNote note;
            note.title = p.title;
            note.depth = depth;
            if (!p.text.filePath().isEmpty())
                note.rtf = rtfOf(p.text, note.title, p.picture.fileName(), note.tasks);
            if (!p.picture.filePath().isEmpty())
                note.jpeg = jpegOf(p.picture.filePath());
            notes.append(note);
            if (enter)
                folder(p.folder.filePath(), depth + 1);
        }
    }
};

} // namespace

QList<ImportedNote> read(const QString &folder, const ExportProgress &progress,
                         QStringList *skipped)
{
    Walk walk {progress, {}, {}, 0, skipped, QFileInfo(folder).canonicalFilePath(), {}, {}};
    walk.collator.setNumericMode(true);
    walk.collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (const std::optional<FileIdentity> top = FileIdentity::of(folder))
        walk.visited.insert(*top);
    walk.findShownPictures(folder);
    walk.folder(folder, 0);
    if (walk.notes.isEmpty())
        throw AppError(QStringLiteral("The folder \"%1\" holds nothing to import: no text, "
                                      "Markdown, RTF, HTML or picture files and no folders.")
                           .arg(folder));
    return walk.notes;
}

QString skippedText(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return {};
    constexpr qsizetype kNamed = 10;
    QString names = skipped.mid(0, kNamed).join(QStringLiteral(", "));
    if (skipped.size() > kNamed)
        names += QStringLiteral(" and %1 more").arg(skipped.size() - kNamed);
    return QStringLiteral("%1 %2 skipped: %3")
        .arg(skipped.size())
        .arg(skipped.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"), names);
}

void writeRecords(NotebookXml &xml, int nodeId, const ImportedNote &note, const QString &editor)
{
    NoteRecords::writeNote(xml, nodeId, note.rtf);
    NoteRecords::writePicture(xml, nodeId, note.jpeg);
    NoteSettingsRecord settings;
    settings.pageIndex = note.rtf.isEmpty() && !note.jpeg.isEmpty() ? 1 : 0;
    settings.editor = editor;
    settings.taskCount = int(note.tasks.size());
    NoteRecords::writeSettings(xml, nodeId, settings);
    NoteRecords::writeTasks(xml, nodeId, note.tasks);
}

} // namespace FolderImport
