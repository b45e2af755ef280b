#include "RtfWriter.h"

#include "BrushColor.h"
#include "DocumentPictures.h"

#include "RtfCodePage.h"
#include "RtfDocumentBuilder.h"
#include "RtfListTable.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string>

namespace rtf {

namespace {

struct CharOut
{
    int font = -1;
    int halfPoints = -1;
    int foreground = 0;
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int caps = 0;
    int vertical = 0;
};

struct ParaOut
{
    int align = 0;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int tableDepth = 0;
    int list = 0; // the \ls number of the paragraph's list; 0: not in a list
    bool operator==(const ParaOut &) const = default;
};

// The page width tables are spread over, in twips.
constexpr int kTableWidth = 9000;
// The space between a cell's border and its text on either side, in twips.
constexpr int kCellGap = 108;
// The narrowest a table nested deep in narrow cells is made, in twips.
constexpr int kMinNestedTableWidth = 720;

bool containsTable(const QTextFrame *frame)
{
    const QList<QTextFrame *> children = frame->childFrames();
    return std::any_of(children.begin(), children.end(), [](const QTextFrame *child) {
        return qobject_cast<const QTextTable *>(child) != nullptr || containsTable(child);
    });
}

int twips(double points)
{
    return qRound(points * 20.0);
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document)
    {
        m_defaultFamily = document.defaultFont().family();
        if (m_defaultFamily.isEmpty())
            m_defaultFamily = QStringLiteral("Arial");
        m_defaultSize = document.defaultFont().pointSizeF();
        if (m_defaultSize <= 0)
            m_defaultSize = 12;
        fontIndex(m_defaultFamily);
    }

    QByteArray run();

private:
    void writeFrameItems(QTextFrame::iterator it, int depth, const char *lastTerminator);
    void writeTable(QTextTable *table, int depth, int width);
    void tableParagraph(int depth);
    void writeBlock(const QTextBlock &block, int depth);
    void writeParagraphStart(const QTextBlock &block, int depth);
    ParaOut paraOutFor(const QTextBlock &block);
    void writeFragment(const QTextFragment &fragment, QStringView text);
    void openLink(const QString &target);
    void closeLink();
    void writePicture(const QTextImageFormat &format);
    void applyCharFormat(int formatIndex, const QTextCharFormat &format);
    const CharOut &charOutFor(int formatIndex, const QTextCharFormat &format);
    CharOut computeCharOut(const QTextCharFormat &format);
    void writeText(QStringView text);
    void endVerticalShift();
    void word(const char *controlWord);
    void word(const char *controlWord, int param);
    void hexByte(unsigned char byte);
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    QString familyOf(const QTextCharFormat &format) const;

    const QTextDocument &m_document;
    std::string m_body;
    bool m_needDelimiter = false;
    QString m_defaultFamily;
    double m_defaultSize = 12;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    CharOut m_char;
    ParaOut m_para;
    std::vector<std::optional<CharOut>> m_charOuts; // by the document's format index
    std::vector<std::optional<ParaOut>> m_paraOuts;
    CharOut m_scratchCharOut;
    bool m_paraWritten = false;
    int m_symbolFont = -1;
    RtfListTable m_lists;
    bool m_outerTableNests = false; // the table being written holds tables in its cells
    int m_tableWidth = kTableWidth; // the width a table written here may take, in twips
    QString m_openLink; // the target of the link whose field is open, if any
    CharOut m_charBeforeLink; // the character state the field's group ends with
};

QByteArray Writer::run()
{
    m_body.reserve(static_cast<size_t>(m_document.characterCount()) * 2 + 256);
    writeFrameItems(m_document.rootFrame()->begin(), 0, "\\par\r\n");

    std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        header
            += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + (i == m_symbolFont ? "2 " : "0 ");
        std::swap(header, m_body);
        m_needDelimiter = false;
        QString name = m_fonts[i];
        name.replace(u';', u' ');
        writeText(name);
        std::swap(header, m_body);
        header += ";}";
    }
    header += "}\r\n";
    if (!m_colors.empty()) {
        header += "{\\colortbl ;";
        for (const QRgb rgb : m_colors)
            header += "\\red" + std::to_string(qRed(rgb)) + "\\green" + std::to_string(qGreen(rgb))
                + "\\blue" + std::to_string(qBlue(rgb)) + ";";
        header += "}\r\n";
    }
    header += m_lists.headerTables();
    header += "\\viewkind4\\uc1 \r\n";
    QByteArray result;
    result.reserve(static_cast<qsizetype>(header.size() + m_body.size() + 4));
    result.append(header.data(), static_cast<qsizetype>(header.size()));
    result.append(m_body.data(), static_cast<qsizetype>(m_body.size()));
    result.append("}\r\n");
    return result;
}

// Writes the blocks and tables of a frame. Every block but the last ends with \par; the last one
// ends with lastTerminator (\par for the document, as RichEdit ends its final paragraph too;
// \cell or \nestcell for a table cell).
void Writer::writeFrameItems(QTextFrame::iterator it, int depth, const char *lastTerminator)
{
    while (!it.atEnd()) {
        if (QTextFrame *frame = it.currentFrame()) {
            ++it;
            if (auto *table = qobject_cast<QTextTable *>(frame))
                writeTable(table, depth + 1, m_tableWidth);
            else
                writeFrameItems(frame->begin(), depth, "\\par\r\n");
            continue;
        }
        const QTextBlock block = it.currentBlock();
        ++it;
        writeBlock(block, depth);
        // LibreOffice drops a paragraph whose mark is raised or lowered, with its last words.
        if (block.length() > 1)
            endVerticalShift();
        if (it.atEnd()) {
            m_body += lastTerminator;
        } else {
            m_body += "\\par\r\n";
        }
        m_needDelimiter = false;
    }
}

// Tables go out as Word writes them, the form every reader takes: each row of an outermost table
// begins with its row definition (\trowd ... \cellx) and gives it again just before \row, as the
// definitions of tables nested in its cells come in between. A nested row ends with its
// definition in {\*\nesttableprops ... \nestrow}, then {\nonesttables\par} for readers that show
// nested cells as paragraphs; every paragraph inside names its depth with \itap.
void Writer::writeTable(QTextTable *table, int depth, int width)
{
    const int columns = std::max(1, table->columns());
    const int cellWidth = std::max(1, width / columns);
    std::string rowDefinition = "\\trowd\\trgaph" + std::to_string(kCellGap);
    // The lines the editor draws around the cells, which other programs draw only when each
    // cell names them.
    const QTextTableFormat tableFormat = table->format();
    std::string borders;
    if (tableFormat.border() > 0
        && tableFormat.borderStyle() != QTextFrameFormat::BorderStyle_None) {
        const std::string line
            = "\\brdrs\\brdrw" + std::to_string(std::max(1, qRound(tableFormat.border() * 15)));
        for (const char *side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
            borders += side + line;
    }
    for (int c = 1; c <= columns; ++c)
        rowDefinition += borders + "\\cellx" + std::to_string(c * cellWidth);
    const bool outerTableNests = m_outerTableNests;
    if (depth == 1)
        m_outerTableNests = containsTable(table);
    const int outerWidth = m_tableWidth;
    m_tableWidth = std::max(cellWidth - 2 * kCellGap, kMinNestedTableWidth);
    const char *cellEnd = depth == 1 ? "\\cell " : "\\nestcell ";
    for (int r = 0; r < table->rows(); ++r) {
        if (depth == 1) {
            m_body += rowDefinition;
            m_needDelimiter = true;
        }
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                writeFrameItems(cell.begin(), depth, cellEnd);
                continue;
            }
            // A position covered by a merged cell: an empty cell keeps the grid.
            ParaOut para;
            para.tableDepth = depth;
            m_para = para;
            m_paraWritten = true;
            m_body += "\\pard";
            tableParagraph(depth);
            m_body += cellEnd;
            m_needDelimiter = false;
        }
        if (depth == 1) {
            m_body += "{" + rowDefinition + "\\row}\r\n";
        } else {
            m_body += "\\pard";
            tableParagraph(depth);
            m_body
                += "{\\*\\nesttableprops" + rowDefinition + "\\nestrow}{\\nonesttables\\par}\r\n";
            m_paraWritten = false;
        }
        m_needDelimiter = false;
    }
    m_tableWidth = outerWidth;
    m_outerTableNests = outerTableNests;
}

// The words that put a paragraph into the table cells depth levels deep.
void Writer::tableParagraph(int depth)
{
    if (depth > 0)
        word("intbl");
    if (depth > 1 || (depth == 1 && m_outerTableNests))
        word("itap", depth);
}

void Writer::writeBlock(const QTextBlock &block, int depth)
{
    writeParagraphStart(block, depth);
    const QString text = block.text();
    qsizetype offset = 0; // fragments follow each other: no need to ask each for its position
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        writeFragment(fragment, QStringView(text).mid(offset, fragment.length()));
        offset += fragment.length();
    }
    closeLink();
    if (block.length() <= 1) {
        // An empty paragraph still carries the format of its paragraph mark.
        applyCharFormat(block.charFormatIndex(), block.charFormat());
    }
}

// The RTF paragraph properties of a block format (list style included), computed once per
// format of the document.
ParaOut Writer::paraOutFor(const QTextBlock &block)
{
    const int index = block.blockFormatIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_paraOuts.size() && m_paraOuts[index])
        return *m_paraOuts[static_cast<size_t>(index)];
    const QTextBlockFormat format = block.blockFormat();
    ParaOut para;
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    para.align = (align & Qt::AlignRight) ? 1
        : (align & Qt::AlignHCenter)      ? 2
        : (align & Qt::AlignJustify)      ? 3
                                          : 0;
    // A list's own indent (HTML lists have one) moves its items as much as a margin does.
    const QTextList *list = block.textList();
    const double listIndent = list ? list->format().indent() * m_document.indentWidth() : 0;
    para.left = twips(format.leftMargin() + listIndent);
    para.right = twips(format.rightMargin());
    para.first = twips(format.textIndent());
    para.before = twips(format.topMargin());
    para.after = twips(format.bottomMargin());
    if (list)
        para.list = m_lists.overrideNumber(list);
    if (index >= 0) {
        if (static_cast<size_t>(index) >= m_paraOuts.size())
            m_paraOuts.resize(static_cast<size_t>(index) + 1);
        m_paraOuts[static_cast<size_t>(index)] = para;
    }
    return para;
}

void Writer::writeParagraphStart(const QTextBlock &block, int depth)
{
    ParaOut para = paraOutFor(block);
    para.tableDepth = depth;
    QTextList *list = para.list != 0 ? block.textList() : nullptr;
    if (list && RtfListTable::isBullet(list->format().style()) && m_symbolFont < 0)
        m_symbolFont = fontIndex(QStringLiteral("Symbol"));

    if (!m_paraWritten || !(para == m_para)) {
        m_body += "\\pard";
        m_needDelimiter = true;
        tableParagraph(depth);
        if (list) {
            m_body += RtfListTable::listText(*list, block, m_symbolFont);
            m_body += m_lists.paragraphWords(*list, block, m_symbolFont);
            m_needDelimiter = false;
        }
        static const char *const kAlign[] = {nullptr, "qr", "qc", "qj"};
        if (para.align)
            word(kAlign[para.align]);
        if (para.first)
            word("fi", para.first);
        if (para.left)
            word("li", para.left);
        if (para.right)
            word("ri", para.right);
        if (para.before)
            word("sb", para.before);
        if (para.after)
            word("sa", para.after);
        m_para = para;
        m_paraWritten = true;
    } else if (list) {
        m_body += RtfListTable::listText(*list, block, m_symbolFont);
        m_needDelimiter = false;
    }
}

void Writer::writeFragment(const QTextFragment &fragment, QStringView text)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        for (int i = 0; i < fragment.length(); ++i)
            writePicture(image);
        return;
    }
    const QString link = format.isAnchor() ? format.anchorHref() : QString();
    if (link != m_openLink) {
        closeLink();
        openLink(link);
    }
    applyCharFormat(fragment.charFormatIndex(), format);
    writeText(text);
}

// A link is a HYPERLINK field whose result is the linked text, as word processors write it;
// "#name" points into the document.
void Writer::openLink(const QString &target)
{
    if (target.isEmpty())
        return;
    QString address = target;
    address.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("%22"));
    m_body += "{\\field{\\*\\fldinst ";
    m_needDelimiter = false;
    writeText(address.startsWith(u'#') ? QStringLiteral("HYPERLINK \\l \"%1\"").arg(address.mid(1))
                                       : QStringLiteral("HYPERLINK \"%1\"").arg(address));
    m_body += "}{\\fldrslt ";
    m_needDelimiter = false;
    m_openLink = target;
    m_charBeforeLink = m_char;
}

void Writer::closeLink()
{
    if (m_openLink.isEmpty())
        return;
    m_body += "}}";
    m_needDelimiter = false;
    m_openLink.clear();
    m_char = m_charBeforeLink; // what the field's groups set ends with them
}

void Writer::writePicture(const QTextImageFormat &format)
{
    const DocumentPictures::Picture picture = DocumentPictures::picture(m_document, format.name());
    QByteArray bytes = picture.bytes;
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    if (!jpeg && !bytes.startsWith("\x89PNG")) {
        if (picture.image.isNull())
            return;
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG") || bytes.isEmpty())
            return; // a picture no encoder takes (absurdly large) cannot be written
    }
    const QImage probe
        = format.width() > 0 && format.height() > 0 ? QImage() : QImage::fromData(bytes);
    const double width = format.width() > 0 ? format.width() : probe.width();
    const double height = format.height() > 0 ? format.height() : probe.height();
    m_body += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    m_needDelimiter = true;
    word("picw", qRound(width));
    word("pich", qRound(height));
    word("picwgoal", qRound(width * 15));
    word("pichgoal", qRound(height * 15));
    m_body += "\r\n";
    static const char kHex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        m_body += kHex[b >> 4];
        m_body += kHex[b & 15];
        if (i % 64 == 63)
            m_body += "\r\n";
    }
    m_body += "}";
    m_needDelimiter = false;
}

QString Writer::familyOf(const QTextCharFormat &format) const
{
    QString family = formatFamily(format);
    // Qt tells fonts of one family from different foundries apart as "Family [foundry]"; other
    // programs know the family name only.
    if (family.endsWith(u']')) {
        const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
        if (open > 0)
            family.truncate(open);
    }
    return family.isEmpty() ? m_defaultFamily : family;
}

// The RTF character state of a format, computed once per format of the document.
const CharOut &Writer::charOutFor(int formatIndex, const QTextCharFormat &format)
{
    if (formatIndex >= 0) {
        if (static_cast<size_t>(formatIndex) >= m_charOuts.size())
            m_charOuts.resize(static_cast<size_t>(formatIndex) + 1);
        std::optional<CharOut> &cached = m_charOuts[static_cast<size_t>(formatIndex)];
        if (!cached)
            cached = computeCharOut(format);
        return *cached;
    }
    m_scratchCharOut = computeCharOut(format);
    return m_scratchCharOut;
}

CharOut Writer::computeCharOut(const QTextCharFormat &format)
{
    CharOut next;
    next.font = fontIndex(familyOf(format));
    double size = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultSize;
    // HTML headings and <big>/<small> give a size relative to the text around, as Qt lays it out.
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static constexpr double kScale[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        const int step = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
        size *= kScale[step];
    }
    next.halfPoints = qRound(size * 2);
    next.bold = format.fontWeight() >= QFont::DemiBold;
    next.italic = format.fontItalic();
    next.underline = format.fontUnderline();
    next.strike = format.fontStrikeOut();
    next.caps = format.fontCapitalization() == QFont::AllUppercase ? 1
        : format.fontCapitalization() == QFont::SmallCaps          ? 2
                                                                   : 0;
    const auto vertical = format.verticalAlignment();
    next.vertical = vertical == QTextCharFormat::AlignSuperScript ? 1
        : vertical == QTextCharFormat::AlignSubScript             ? 2
                                                                  : 0;
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        if (const std::optional<QColor> color = BrushColor::painted(format.foreground()))
            next.foreground = colorIndex(*color);
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        if (const std::optional<QColor> color = BrushColor::painted(format.background()))
            next.background = colorIndex(*color);
    }
    return next;
}

void Writer::applyCharFormat(int formatIndex, const QTextCharFormat &format)
{
    const CharOut &next = charOutFor(formatIndex, format);
    if (next.font != m_char.font)
        word("f", next.font);
    if (next.halfPoints != m_char.halfPoints)
        word("fs", next.halfPoints);
    if (next.foreground != m_char.foreground)
        word("cf", next.foreground);
    if (next.background != m_char.background)
        word("highlight", next.background);
    if (next.bold != m_char.bold)
        word(next.bold ? "b" : "b0");
    if (next.italic != m_char.italic)
        word(next.italic ? "i" : "i0");
    if (next.underline != m_char.underline)
        word(next.underline ? "ul" : "ulnone");
    if (next.strike != m_char.strike)
        word(next.strike ? "strike" : "strike0");
    if (next.caps != m_char.caps)
        word(next.caps == 1       ? "caps"
                 : next.caps == 2 ? "scaps"
                                  : (m_char.caps == 1 ? "caps0" : "scaps0"));
    if (next.vertical != m_char.vertical) {
        endVerticalShift();
        if (next.vertical != 0)
            word(next.vertical == 1 ? "super" : "sub");
    }
    m_char = next;
}

// Ends superscript or subscript. \nosupersub is the word for it, but pandoc knows only \super0
// and \sub0; readers that take \super0 for \super still end with \nosupersub.
void Writer::endVerticalShift()
{
    if (m_char.vertical == 0)
        return;
    word(m_char.vertical == 1 ? "super0" : "sub0");
    word("nosupersub");
    m_char.vertical = 0;
}

void Writer::word(const char *controlWord)
{
    m_body += '\\';
    m_body += controlWord;
    m_needDelimiter = true;
}

void Writer::word(const char *controlWord, int param)
{
    m_body += '\\';
    m_body += controlWord;
    m_body += std::to_string(param);
    m_needDelimiter = true;
}

void Writer::hexByte(unsigned char byte)
{
    static const char kHex[] = "0123456789abcdef";
    m_body += "\\'";
    m_body += kHex[byte >> 4];
    m_body += kHex[byte & 15];
    m_needDelimiter = false;
}

void Writer::writeText(QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *data = text.utf16();
    for (qsizetype i = 0; i < n;) {
        // Plain ASCII runs go out in one piece.
        qsizetype j = i;
        while (j < n && data[j] >= 0x20 && data[j] < 0x7F && data[j] != '\\' && data[j] != '{'
               && data[j] != '}')
            ++j;
        if (j > i) {
            if (m_needDelimiter)
                m_body += ' ';
            m_needDelimiter = false;
            char chunk[256];
            while (i < j) {
                const qsizetype n = std::min<qsizetype>(j - i, sizeof chunk);
                for (qsizetype k = 0; k < n; ++k)
                    chunk[k] = static_cast<char>(data[i + k]);
                m_body.append(chunk, static_cast<size_t>(n));
                i += n;
            }
            continue;
        }
        const char16_t c = data[i++];
        switch (c) {
        case u'\\':
            m_body += "\\\\";
            m_needDelimiter = false;
            continue;
        case u'{':
            m_body += "\\{";
            m_needDelimiter = false;
            continue;
        case u'}':
            m_body += "\\}";
            m_needDelimiter = false;
            continue;
        case u'\t':
            word("tab");
            continue;
        case 0x2028:
            word("line");
            continue;
        case 0x2029:
            word("par");
            continue;
        case 0x2018:
            word("lquote");
            continue;
        case 0x2019:
            word("rquote");
            continue;
        case 0x201C:
            word("ldblquote");
            continue;
        case 0x201D:
            word("rdblquote");
            continue;
        default:
            break;
        }
        const int byte = c >= 0x20 ? encodeWindows1252(c) : -1;
        if (byte >= 0x80) {
            hexByte(static_cast<unsigned char>(byte));
        } else {
            // The space before the fallback "?" keeps pandoc from dropping the character after it.
            word("u", c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
            m_body += " ?";
            m_needDelimiter = false;
        }
    }
}

int Writer::fontIndex(const QString &family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.push_back(rgb);
    const int index = static_cast<int>(m_colors.size());
    m_colorIndex.insert(rgb, index);
    return index;
}

} // namespace

QString formatFamily(const QTextCharFormat &format)
{
    QString family;
    const QVariant families = format.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty())
            family = list.first();
    }
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    return family;
}

QByteArray RtfWriter::write(const QTextDocument &document)
{
    Writer writer(document);
    return writer.run();
}

} // namespace rtf
