// The notebook through the real main window (offscreen), next to floors measured in the same run
// on the same bytes:
//   open   Notebook::OpenDocument of a ~100 MB file   vs  NotebookContainer::decompress + parse
//   save   Notebook::SaveDocument                     vs  zlib compress2 level 9, one thread
//   switch to a note with 1 MB of RTF and a 4-megapixel JPEG  vs  RtfReader::read into a fresh
//          QTextDocument + QImage::fromData of the JPEG
//   tree   Notebook::LoadTree of 10,000 nodes
// The notebook is generated the same way on every run: a tree of a few levels, RichEdit-style RTF
// notes, photo-like JPEGs (gradients, waves and noise) on a share of the notes, task rows. Each
// figure is the best of a few runs, since the cores are shared. Prints figures and ratios; never
// fails.

#include "BenchSupport.h"

#include "ImageView.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TreeRecords.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

using bench::Random;
using bench::zlibCompress9;

const char *const kWords[]
    = {"the",     "notebook", "meeting",  "project", "garden",  "invoice",  "summer",   "report",
       "figures", "remember", "to",       "call",    "about",   "delivery", "and",      "of",
       "a",       "in",       "for",      "with",    "budget",  "draft",    "review",   "kitchen",
       "recipe",  "flour",    "sugar",    "butter",  "oven",    "minutes",  "Thursday", "Monday",
       "London",  "Smith",    "customer", "order",   "number",  "phone",    "address",  "holiday",
       "travel",  "train",    "ticket",   "museum",  "library", "chapter",  "notes",    "lecture",
       "café",    "Zürich",   "naïve",    "€12.50",  "façade",  "résumé",   "£40",      "Ørsted"};

QString sentence(Random &random, int words)
{
    QString s;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            s += u' ';
        s += QString::fromUtf8(random.pick(kWords));
    }
    s[0] = s[0].toUpper();
    return s + QStringLiteral(". ");
}

// Latin-1 words as a Windows RichEdit control writes them: \'hh for the accented letters.
QByteArray richEditWord(Random &random)
{
    static const char *const words[]
        = {"the",      "notebook", "meeting", "project",  "garden",      "invoice", "summer",
           "report",   "figures",  "to",      "call",     "about",       "and",     "of",
           "a",        "in",       "for",     "with",     "budget",      "draft",   "review",
           "kitchen",  "recipe",   "flour",   "minutes",  "Thursday",    "London",  "Smith",
           "customer", "order",    "phone",   "holiday",  "caf\\'e9",    "na\\'efve",
           "Z\\'fcrich", "fa\\'e7ade", "\\'a340", "\\u8364?12", "\\ldblquote quoted\\rdblquote"};
    return random.pick(words);
}

// RTF in the dialect of RichEdit 2.0 (WordPad, TRichEdit): paragraphs of words with runs of
// bold, italic, underline, colour and size, and now and then a bulleted paragraph.
QByteArray richEditRtf(Random &random, qsizetype size)
{
    QByteArray s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl"
                   "{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                   "{\\f2\\fswiss\\fcharset0 Tahoma;}{\\f3\\froman\\fcharset0 Times New Roman;}}\r\n"
                   "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;\\red0\\green176"
                   "\\blue80;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
    static const char *const on[] = {"\\b ", "\\i ", "\\ul ", "\\cf1 ", "\\cf2 ", "\\fs28 ",
                                     "\\f2 ", "\\cf3\\b "};
    static const char *const off[] = {"\\b0 ", "\\i0 ", "\\ulnone ", "\\cf0 ", "\\cf0 ", "\\fs20 ",
                                      "\\f0 ", "\\cf0\\b0 "};
    while (s.size() < size) {
        if (random.chance(15))
            s += "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                 "\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs20 ";
        else
            s += "\\pard\\sa200\\sl276\\slmult1\\f0\\fs20\\lang9 ";
        for (int w = 8 + random.below(80); w > 0; --w) {
            const bool styled = random.chance(6);
            const int style = random.below(int(std::size(on)));
            if (styled)
                s += on[style];
            s += richEditWord(random);
            if (styled) {
                s += ' ';
                s += richEditWord(random);
                s += off[style];
            } else {
                s += random.chance(8) ? ", " : " ";
            }
        }
        s += "\\par\r\n";
    }
    return s + "}\r\n";
}

// Paragraphs of formatted runs, some in lists, appended until about `characters` characters.
void appendParagraphs(Random &random, QTextCursor &cursor, qsizetype characters)
{
    static const char *const families[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
    static const QColor colours[] = {Qt::black, QColor(192, 0, 0), QColor(0, 112, 192),
                                     QColor(0, 128, 0), QColor(112, 48, 160)};
    QTextDocument &document = *cursor.document();
    for (qsizetype added = 0; added < characters;) {
        if (!document.isEmpty())
            cursor.insertBlock();
        QTextBlockFormat block;
        block.setAlignment(random.chance(10) ? Qt::AlignCenter : Qt::AlignLeft);
        block.setBottomMargin(random.chance(50) ? 6 : 0);
        cursor.setBlockFormat(block);
        if (random.chance(12)) {
            QTextListFormat list;
            list.setStyle(random.chance(70) ? QTextListFormat::ListDisc
                                            : QTextListFormat::ListDecimal);
            cursor.createList(list);
        }
        for (int run = 1 + random.below(6); run > 0; --run) {
            QTextCharFormat format;
            format.setFontFamilies({QString::fromLatin1(random.pick(families))});
            format.setFontPointSize(random.chance(80) ? 11 : 9 + random.below(10));
            format.setFontWeight(random.chance(15) ? QFont::Bold : QFont::Normal);
            format.setFontItalic(random.chance(10));
            format.setFontUnderline(random.chance(5));
            format.setForeground(random.chance(80) ? colours[0] : random.pick(colours));
            const QString text = sentence(random, 3 + random.below(25));
            cursor.insertText(text, format);
            added += text.size();
        }
    }
}

// RTF as our own writer writes a long note: about `size` bytes.
QByteArray writerRtf(Random &random, qsizetype size)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QByteArray rtf;
    while (rtf.size() < size) {
        // A character takes more than one byte of RTF, so half the bytes missing never overshoots.
        appendParagraphs(random, cursor, std::max<qsizetype>((size - rtf.size()) / 2, 2000));
        rtf = rtf::RtfWriter::write(document);
    }
    return rtf;
}

// A photo-like picture: a colour gradient, a few soft waves and per-pixel noise, so that JPEG
// gives it about the size it gives a real photograph of the same dimensions.
QByteArray photoJpeg(Random &random, int width, int height, int quality)
{
    // With this much grain a 4-megapixel picture at quality 85 takes about 1.6 MB, like a photo.
    constexpr int kGrain = 64;
    QImage image(width, height, QImage::Format_RGB32);
    double base[3], slopeX[3], slopeY[3];
    std::vector<double> waveX[3], waveY[3];
    for (int c = 0; c < 3; ++c) {
        base[c] = 40 + random.below(120);
        slopeX[c] = (random.below(200) - 100) / 100.0 * 80 / width;
        slopeY[c] = (random.below(200) - 100) / 100.0 * 80 / height;
        const double fx = 2 + random.below(12), fy = 2 + random.below(12);
        const double ax = 10 + random.below(30), ay = 10 + random.below(30);
        waveX[c].resize(size_t(width));
        waveY[c].resize(size_t(height));
        for (int x = 0; x < width; ++x)
            waveX[c][size_t(x)] = ax * std::sin(fx * 6.2832 * x / width + c);
        for (int y = 0; y < height; ++y)
            waveY[c][size_t(y)] = ay * std::sin(fy * 6.2832 * y / height + 2 * c);
    }
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Grain as a camera sensor gives it: mostly in brightness, less in colour.
            const uint64_t noise = random.next();
            const int grain = int((noise >> 48) & 255) * kGrain / 256 - kGrain / 2;
            int v[3];
            for (int c = 0; c < 3; ++c) {
                const double level = base[c] + slopeX[c] * x + slopeY[c] * y
                    + waveX[c][size_t(x)] + waveY[c][size_t(y)] + grain
                    + int((noise >> (16 * c)) & 255) * kGrain / 1024 - kGrain / 8;
                v[c] = std::clamp(int(level), 0, 255);
            }
            line[x] = qRgb(v[0], v[1], v[2]);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return jpeg;
}

// Levels in display order: each node is at most one level below the one before it.
std::vector<int> treeLevels(Random &random, int count, int maxLevel)
{
    std::vector<int> levels(static_cast<size_t>(count));
    int previous = -1;
    for (int &level : levels) {
        const int r = random.below(100);
        level = r < 35 ? previous + 1 : r < 75 ? previous : previous - random.below(3);
        level = std::clamp(level, 0, maxLevel);
        previous = level;
    }
    return levels;
}

// Tree entries with these levels, ids taken from `ids` in display order; the owner of each node
// is the nearest node before it one level up.
QList<TreeEntry> treeEntries(Random &random, const std::vector<int> &levels,
                             const std::vector<int> &ids)
{
    QList<TreeEntry> entries;
    std::vector<int> lastIdAtLevel;
    for (size_t i = 0; i < levels.size(); ++i) {
        TreeEntry entry;
        entry.title = sentence(random, 1 + random.below(4)).chopped(2);
        entry.level = levels[i];
        entry.nodeId = ids[i];
        entry.iconIndex = random.chance(70) ? 1 : random.below(40);
        lastIdAtLevel.resize(size_t(entry.level + 1));
        lastIdAtLevel[size_t(entry.level)] = entry.nodeId;
        entry.ownerId = entry.level > 0 ? lastIdAtLevel[size_t(entry.level - 1)] : 0;
        entries.append(entry);
    }
    return entries;
}

QList<TaskRecord> taskRows(Random &random)
{
    static const char *const priorities[] = {"Low", "Normal", "High"};
    QList<TaskRecord> rows;
    for (int n = 1 + random.below(8); n > 0; --n) {
        const QString day = QStringLiteral("%1/%2/2025")
                                .arg(1 + random.below(28), 2, 10, QLatin1Char('0'))
                                .arg(1 + random.below(12), 2, 10, QLatin1Char('0'));
        rows.append({random.chance(40), sentence(random, 2 + random.below(5)).chopped(2),
                     {day, day, QString::fromLatin1(random.pick(priorities)),
                      random.chance(50) ? sentence(random, 6) : QString(),
                      QString::number(random.below(4000))}});
    }
    return rows;
}

struct GeneratedNotebook
{
    QByteArray file;
    qsizetype xmlSize = 0;
    int notes = 0;
    int pictures = 0;
    qsizetype rtfBytes = 0;
    qsizetype jpegBytes = 0;
    int sourceId = 0; // a short note without a picture, next to the big one
    int bigId = 0; // the note with 1 MB of RTF and a 4-megapixel picture
    QByteArray bigRtf;
    QByteArray bigJpeg;
};

// A notebook of `noteCount` notes written by the program's own record writers.
GeneratedNotebook generateNotebook(int noteCount)
{
    Random random(20250611);
    GeneratedNotebook made;
    made.notes = noteCount;

    // A pool of pictures of 0.3 to 1.3 megapixels (generating hundreds would take minutes);
    // the same picture on several notes lies megabytes apart, beyond zlib's 32 KB window.
    static const QSize sizes[] = {{640, 480},  {800, 600},  {1024, 768}, {1280, 960},
                                  {1200, 900}, {960, 720},  {720, 540},  {1152, 864},
                                  {880, 660},  {1360, 1020}, {1056, 792}, {1120, 840}};
    std::vector<QByteArray> pool;
    for (const QSize &size : sizes)
        pool.push_back(photoJpeg(random, size.width(), size.height(), 80 + random.below(11)));

    std::vector<int> ids(static_cast<size_t>(noteCount));
    std::iota(ids.begin(), ids.end(), 1);
    for (size_t i = ids.size() - 1; i > 0; --i) // ids in creation order, not display order
        std::swap(ids[i], ids[size_t(random.below(int(i + 1)))]);
    // The big note is a child of the first top-level note; the short one before it is its
    // sibling.
    std::vector<int> levels = treeLevels(random, noteCount, 5);
    levels[1] = levels[2] = 1;
    levels[3] = std::min(levels[3], 2);
    const QList<TreeEntry> entries = treeEntries(random, levels, ids);
    made.sourceId = entries[1].nodeId;
    made.bigId = entries[2].nodeId;

    NotebookXml xml;
    TreeRecords::write(xml, noteCount, entries);
    const QString editor = Notebook::GetEditorName();
    int lastPage = 0;
    for (const TreeEntry &entry : entries) {
        const int id = entry.nodeId;
        QByteArray rtf, jpeg;
        if (id == made.bigId) {
            rtf = made.bigRtf = writerRtf(random, 1 << 20);
            jpeg = made.bigJpeg = photoJpeg(random, 2304, 1728, 85);
        } else if (id == made.sourceId) {
            rtf = richEditRtf(random, 3000);
        } else {
            // Mostly short notes, some long ones: 1 KB to about 100 KB.
            const double scale = std::pow(100.0, random.below(1000) / 1000.0);
            rtf = random.chance(20) ? writerRtf(random, qsizetype(1000 * scale))
                                    : richEditRtf(random, qsizetype(1000 * scale));
            if (random.chance(10)) {
                jpeg = pool[size_t(random.below(int(pool.size())))];
                lastPage = lastPage == 0 && entry.level > 0 ? id : lastPage;
            }
        }
        made.rtfBytes += rtf.size();
        made.jpegBytes += jpeg.size();
        made.pictures += jpeg.isEmpty() ? 0 : 1;
        NoteRecords::writeNote(xml, id, rtf);
        NoteRecords::writePicture(xml, id, jpeg);
        const QList<TaskRecord> tasks = random.chance(30) ? taskRows(random) : QList<TaskRecord>();
        NoteRecords::writeSettings(xml, id,
                                   {jpeg.isEmpty() ? 0 : 1, 27, 101, int(tasks.size()), editor,
                                    227});
        NoteRecords::writeTasks(xml, id, tasks);
    }
    xml.replaceElement(QStringLiteral("Properties"), [&](pugi::xml_node properties) {
        Xml::setAttribute(properties.append_child("Settings"), "LastPage", lastPage);
        Xml::setAttribute(properties.append_child("Editor"), "LastEditor", editor);
    });
    const QByteArray text = xml.serialize();
    made.xmlSize = text.size();
    made.file = NotebookContainer::compress(text);
    return made;
}

double mb(qsizetype bytes)
{
    return double(bytes) / 1e6;
}

const char *verdict(double value, double goal)
{
    return value <= goal ? "met" : "MISSED";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the event loop has left to do right after a command (painting, the editor's layout).
double pendingEventsTime()
{
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One tree click: the node becomes current and its note is shown.
void click(QTreeWidget &tree, Notebook &notebook, QTreeWidgetItem *item)
{
    tree.setCurrentItem(item);
    notebook.LoadSelectedNode();
}

void benchOpenAndSave(TfrmMain &window, ScriptedDialogs &dialogs, const GeneratedNotebook &made,
                      const QTemporaryDir &dir)
{
    Notebook &notebook = window.notebook();
    const QString path = dir.filePath(QStringLiteral("big.mqdPrime"));
    if (!writeFile(path, made.file)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return;
    }

    // Open. Each run starts from an empty window, so freeing the last run's notebook is not
    // counted; the floor likewise frees its result before the clock starts.
    NotebookXml parsed;
    const double floorTime = bench::bestOfRuns(
        3, [&] { parsed = NotebookXml::parse(NotebookContainer::decompress(made.file)); },
        [&] { parsed = NotebookXml(); });
    const double loadTime = bench::bestOfRuns(
        3, [&] { parsed = NotebookFile::load(path); }, [&] { parsed = NotebookXml(); });
    parsed = NotebookXml();
    const double openTime
        = bench::bestOfRuns(3, [&] { notebook.OpenDocument(path); }, [&] { notebook.NewDocument(); });
    const double eventsTime = pendingEventsTime();
    std::printf("open %.1f MB file (%.1f MB of XML)\n", mb(made.file.size()), mb(made.xmlSize));
    std::printf("  floor: decompress + parse     %7.3f s  %6.0f MB/s of XML\n", floorTime,
                mb(made.xmlSize) / floorTime);
    std::printf("  Notebook::OpenDocument        %7.3f s  %6.0f MB/s of XML  ratio %.2f (goal <= "
                "1.30: %s)\n",
                openTime, mb(made.xmlSize) / openTime, openTime / floorTime,
                verdict(openTime / floorTime, 1.3));
    std::printf("    of which NotebookFile::load %7.3f s  (reading the file, unpacking, "
                "parsing)\n",
                loadTime);
    std::printf("  then the pending events       %7.3f s\n", eventsTime);
    std::printf("  note on show after opening: id %d; errors shown: %lld\n\n",
                notebook.FCurrentNodeId, static_cast<long long>(dialogs.errors.size()));

    // Save.
    const QString savedPath = dir.filePath(QStringLiteral("saved.mqdPrime"));
    const double saveTime = bench::bestOfRuns(2, [&] { notebook.SaveDocument(savedPath); });
    const QByteArray xml = notebook.FDocument.serialize(); // what the save wrote
    QByteArray zlibFile;
    const double zlibTime = bench::bestOfRuns(2, [&] { zlibFile = zlibCompress9(xml); });
    QByteArray serialized;
    const double serializeTime = bench::bestOfRuns(2, [&] { serialized = notebook.FDocument.serialize(); });
    QByteArray packed;
    const double packTime = bench::bestOfRuns(2, [&] { packed = NotebookContainer::compress(serialized); });
    const QByteArray saved = readFile(savedPath);
    bool same = false;
    try {
        same = NotebookContainer::decompress(saved) == xml;
    } catch (const std::exception &) {
    }
    std::printf("save %.1f MB of XML\n", mb(xml.size()));
    std::printf("  floor: zlib compress2 level 9, one thread  %7.3f s  %6.1f MB/s  %10lld bytes\n",
                zlibTime, mb(xml.size()) / zlibTime, static_cast<long long>(zlibFile.size()));
    std::printf("  Notebook::SaveDocument                     %7.3f s  %6.1f MB/s  %10lld bytes\n",
                saveTime, mb(xml.size()) / saveTime, static_cast<long long>(saved.size()));
    std::printf("    of which NotebookXml::serialize          %7.3f s\n", serializeTime);
    std::printf("    of which NotebookContainer::compress     %7.3f s\n", packTime);
    std::printf("  time ratio %.2f (goal <= 0.60: %s), size ratio %.4f (goal <= 1.01: %s); the "
                "file reads back %s\n\n",
                saveTime / zlibTime, verdict(saveTime / zlibTime, 0.6),
                double(saved.size()) / double(zlibFile.size()),
                verdict(double(saved.size()) / double(zlibFile.size()), 1.01),
                same ? "identical" : "DIFFERENT");
}

void benchSwitch(TfrmMain &window, const GeneratedNotebook &made)
{
    Notebook &notebook = window.notebook();
    QTreeWidget &tree = *window.tvNotesMaster();
    QTreeWidgetItem *source = notebook.FindNodeById(made.sourceId);
    QTreeWidgetItem *big = notebook.FindNodeById(made.bigId);
    if (!source || !big) {
        std::printf("switch: the notes are not in the tree\n");
        return;
    }
    QImage image;
    const double floorTime = bench::bestOfRuns(5, [&] {
        QTextDocument document;
        rtf::RtfReader::read(made.bigRtf, document);
        image = QImage::fromData(made.bigJpeg);
    });
    const double rtfTime = bench::bestOfRuns(3, [&] {
        QTextDocument document;
        rtf::RtfReader::read(made.bigRtf, document);
    });
    const double jpegTime = bench::bestOfRuns(3, [&] { image = QImage::fromData(made.bigJpeg); });
    // Back to the short note before each run, untimed; that stores the big note again.
    const double switchTime = bench::bestOfRuns(
        5, [&] { click(tree, notebook, big); }, [&] { click(tree, notebook, source); });
    const double eventsTime = pendingEventsTime();
    const double storeTime = bench::bestOfRuns(3, [&] { notebook.SaveCurrentNode(); });
    const bool shown = notebook.FCurrentNodeId == made.bigId
        && window.picture().jpegBytes() == made.bigJpeg;
    std::printf("switch to a note of %.2f MB of RTF and a %dx%d JPEG of %.2f MB\n",
                mb(made.bigRtf.size()), image.width(), image.height(), mb(made.bigJpeg.size()));
    std::printf("  floor: RtfReader::read + QImage::fromData  %7.3f s  (RTF %.3f s, JPEG %.3f s)\n",
                floorTime, rtfTime, jpegTime);
    std::printf("  tree click + LoadSelectedNode              %7.3f s  ratio %.2f (goal <= 1.30: "
                "%s)%s\n",
                switchTime, switchTime / floorTime, verdict(switchTime / floorTime, 1.3),
                shown ? "" : "  NOTE NOT SHOWN");
    std::printf("  then the pending events                    %7.3f s\n", eventsTime);
    std::printf("  for comparison, storing the big note back (SaveCurrentNode) %.3f s\n\n",
                storeTime);
}

void benchLoadTree(TfrmMain &window)
{
    constexpr int kNodes = 10000;
    Random random(10000);
    std::vector<int> ids(kNodes);
    std::iota(ids.begin(), ids.end(), 1);
    const QList<TreeEntry> entries = treeEntries(random, treeLevels(random, kNodes, 6), ids);
    int deepest = 0;
    for (const TreeEntry &entry : entries)
        deepest = std::max(deepest, entry.level);

    Notebook &notebook = window.notebook();
    notebook.NewDocument();
    TreeRecords::write(notebook.FDocument, kNodes, entries);
    const double readTime
        = bench::bestOfRuns(5, [&] { TreeRecords::read(notebook.FDocument, notebook.FNextNodeId); });
    const double loadTime = bench::bestOfRuns(5, [&] { notebook.LoadTree(); });
    int shown = 0;
    for (QTreeWidgetItemIterator it(window.tvNotesMaster()); *it; ++it)
        ++shown;
    const double eventsTime = pendingEventsTime();
    std::printf("tree of %d nodes, %d levels\n", kNodes, deepest + 1);
    std::printf("  TreeRecords::read             %7.3f s\n", readTime);
    std::printf("  Notebook::LoadTree            %7.3f s  (goal <= 0.200 s: %s), %d nodes shown\n",
                loadTime, verdict(loadTime, 0.2), shown);
    std::printf("  then the pending events       %7.3f s\n", eventsTime);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadFile.readLine().constData());

    const auto start = std::chrono::steady_clock::now();
    const GeneratedNotebook made = generateNotebook(2400);
    std::printf("generated in %.1f s: %d notes, %d with a picture; %.1f MB of RTF, %.1f MB of "
                "JPEG\n\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                made.notes, made.pictures, mb(made.rtfBytes), mb(made.jpegBytes));

    QTemporaryDir dir;
    ScriptedDialogs dialogs; // with no answers queued: No, Cancel, never a modal window
    TfrmMain window(dialogs);
    window.show();
    QCoreApplication::processEvents();
    benchOpenAndSave(window, dialogs, made, dir);
    benchSwitch(window, made);
    benchLoadTree(window);
    return 0;
}
