#include "NotebookGenerator.h"

#include "NoteRecords.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"
#include "RtfWriter.h"
#include "UserInfo.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace bench {

namespace {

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
    static const char *const words[] = {"the",       "notebook",   "meeting",
                                        "project",   "garden",     "invoice",
                                        "summer",    "report",     "figures",
                                        "to",        "call",       "about",
                                        "and",       "of",         "a",
                                        "in",        "for",        "with",
                                        "budget",    "draft",      "review",
                                        "kitchen",   "recipe",     "flour",
                                        "minutes",   "Thursday",   "London",
                                        "Smith",     "customer",   "order",
                                        "phone",     "holiday",    "caf\\'e9",
                                        "na\\'efve", "Z\\'fcrich", "fa\\'e7ade",
                                        "\\'a340",   "\\u8364?12", "\\ldblquote quoted\\rdblquote"};
    return random.pick(words);
}

// RTF in the dialect of RichEdit 2.0 (WordPad, TRichEdit): paragraphs of words with runs of
// bold, italic, underline, colour and size, and now and then a bulleted paragraph.
QByteArray richEditRtf(Random &random, qsizetype size)
{
    QByteArray s
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl"
          "{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
          "{\\f2\\fswiss\\fcharset0 Tahoma;}{\\f3\\froman\\fcharset0 Times New Roman;}}\r\n"
          "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;\\red0\\green176"
          "\\blue80;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
    static const char *const on[]
        = {"\\b ", "\\i ", "\\ul ", "\\cf1 ", "\\cf2 ", "\\fs28 ", "\\f2 ", "\\cf3\\b "};
    static const char *const off[]
        = {"\\b0 ", "\\i0 ", "\\ulnone ", "\\cf0 ", "\\cf0 ", "\\fs20 ", "\\f0 ", "\\cf0\\b0 "};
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
                const double level = base[c] + slopeX[c] * x + slopeY[c] * y + waveX[c][size_t(x)]
                    + waveY[c][size_t(y)] + grain + int((noise >> (16 * c)) & 255) * kGrain / 1024
                    - kGrain / 8;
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

QList<TaskRecord> taskRows(Random &random)
{
    static const char *const priorities[] = {"Low", "Normal", "High"};
    QList<TaskRecord> rows;
    for (int n = 1 + random.below(8); n > 0; --n) {
        const QString day = QStringLiteral("%1/%2/2025")
                                .arg(1 + random.below(28), 2, 10, QLatin1Char('0'))
                                .arg(1 + random.below(12), 2, 10, QLatin1Char('0'));
        rows.append({random.chance(40),
                     sentence(random, 2 + random.below(5)).chopped(2),
                     {day, day, QString::fromLatin1(random.pick(priorities)),
                      random.chance(50) ? sentence(random, 6) : QString(),
                      QString::number(random.below(4000))}});
    }
    return rows;
}

} // namespace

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

// A notebook of `noteCount` notes written by the program's own record writers.
GeneratedNotebook generateNotebook(int noteCount)
{
    Random random(20250611);
    GeneratedNotebook made;
    made.notes = noteCount;

    // A pool of pictures of 0.3 to 1.3 megapixels (generating hundreds would take minutes);
    // the same picture on several notes lies megabytes apart, beyond zlib's 32 KB window.
    static const QSize sizes[]
        = {{640, 480}, {800, 600},  {1024, 768}, {1280, 960},  {1200, 900}, {960, 720},
           {720, 540}, {1152, 864}, {880, 660},  {1360, 1020}, {1056, 792}, {1120, 840}};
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
    const QString editor = UserInfo::editorName();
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
        NoteRecords::writeSettings(
            xml, id, {jpeg.isEmpty() ? 0 : 1, 27, 101, int(tasks.size()), editor, 227});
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

} // namespace bench
