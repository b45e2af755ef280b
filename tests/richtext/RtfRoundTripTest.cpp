// Writing a document and reading it back gives the same text and the same formats, for every
// format the editor offers, over many generated documents.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <random>

namespace {

struct CharKey
{
    QString family;
    int halfPoints = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    QRgb foreground = 0, background = 0;
    bool hasForeground = false, hasBackground = false;
    int vertical = 0;
    bool operator==(const CharKey &) const = default;
};

struct BlockKey
{
    int align = 0;
    int leftTwips = 0, indentTwips = 0, rightTwips = 0;
    int listStyle = 0;
    QString text;
    bool operator==(const BlockKey &) const = default;
};

std::ostream &operator<<(std::ostream &out, const CharKey &k)
{
    return out << k.family.toStdString() << " hp=" << k.halfPoints << " b" << k.bold << " i"
               << k.italic << " u" << k.underline << " s" << k.strike << " fg"
               << k.hasForeground << ":" << std::hex << k.foreground << " bg" << k.hasBackground
               << ":" << k.background << std::dec << " v" << k.vertical;
}

std::ostream &operator<<(std::ostream &out, const BlockKey &k)
{
    return out << "align=" << k.align << " li=" << k.leftTwips << " fi=" << k.indentTwips
               << " ri=" << k.rightTwips << " list=" << k.listStyle << " text=\""
               << k.text.toStdString() << "\"";
}

CharKey keyOf(const QTextCharFormat &f)
{
    CharKey k;
    k.family = rtf::formatFamily(f);
    k.halfPoints = qRound(f.fontPointSize() * 2);
    k.bold = f.fontWeight() >= QFont::DemiBold;
    k.italic = f.fontItalic();
    k.underline = f.fontUnderline();
    k.strike = f.fontStrikeOut();
    k.hasForeground = f.hasProperty(QTextFormat::ForegroundBrush);
    if (k.hasForeground)
        k.foreground = f.foreground().color().rgb();
    k.hasBackground = f.hasProperty(QTextFormat::BackgroundBrush);
    if (k.hasBackground)
        k.background = f.background().color().rgb();
    k.vertical = f.verticalAlignment();
    return k;
}

struct Snapshot
{
    std::vector<BlockKey> blocks;
    std::vector<std::pair<QChar, CharKey>> chars;
};

Snapshot snapshot(const QTextDocument &doc)
{
    Snapshot s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        BlockKey k;
        k.align = static_cast<int>(f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute);
        k.leftTwips = qRound(f.leftMargin() * 20);
        k.indentTwips = qRound(f.textIndent() * 20);
        k.rightTwips = qRound(f.rightMargin() * 20);
        k.listStyle = b.textList() ? b.textList()->format().style() : 0;
        k.text = b.text();
        s.blocks.push_back(k);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const CharKey key = keyOf(fragment.charFormat());
            for (const QChar c : fragment.text())
                s.chars.emplace_back(c, key);
        }
    }
    return s;
}

class DocumentGenerator
{
public:
    explicit DocumentGenerator(unsigned seed) : m_rng(seed) { }

    void fill(QTextDocument &doc)
    {
        doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
        QTextCursor cursor(&doc);
        const int paragraphs = pick(1, 12);
        QTextList *list = nullptr;
        for (int p = 0; p < paragraphs; ++p) {
            if (p > 0)
                cursor.insertBlock();
            cursor.setBlockFormat(blockFormat());
            if (pick(0, 3) == 0) {
                if (list)
                    list->add(cursor.block());
                else
                    list = cursor.createList(listFormat());
            } else {
                list = nullptr;
            }
            const int runs = pick(0, 6);
            for (int r = 0; r < runs; ++r)
                cursor.insertText(text(), charFormat());
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    QTextListFormat listFormat()
    {
        QTextListFormat f;
        f.setStyle(pick(0, 1) ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
        f.setIndent(0);
        return f;
    }

    QTextBlockFormat blockFormat()
    {
        static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
        QTextBlockFormat f;
        f.setAlignment(kAlign[pick(0, 3)]);
        f.setLeftMargin(pick(0, 2000) / 20.0);
        f.setTextIndent(pick(-400, 400) / 20.0);
        if (pick(0, 3) == 0)
            f.setRightMargin(pick(0, 1000) / 20.0);
        return f;
    }

    QTextCharFormat charFormat()
    {
        static const QString kFamilies[] = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                                            QStringLiteral("Courier New"),
                                            QStringLiteral("\uFF2D\uFF33 \u660E\u671D")};
        QTextCharFormat f;
        f.setFontFamilies({kFamilies[pick(0, 3)]});
        f.setFontPointSize(pick(12, 144) / 2.0);
        if (pick(0, 2) == 0)
            f.setFontWeight(QFont::Bold);
        if (pick(0, 2) == 0)
            f.setFontItalic(true);
        if (pick(0, 3) == 0)
            f.setFontUnderline(true);
        if (pick(0, 5) == 0)
            f.setFontStrikeOut(true);
        if (pick(0, 2) == 0)
            f.setForeground(QColor(pick(0, 255), pick(0, 255), pick(0, 255)));
        if (pick(0, 4) == 0)
            f.setBackground(QColor(pick(0, 255), pick(0, 255), pick(0, 255)));
        const int v = pick(0, 7);
        if (v == 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (v == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return f;
    }

    QString text()
    {
        // Pieces chosen to exercise escaping, delimiters after control words and every way the
        // writer puts a character: plain, \'hh, named control words and \uN?.
        static const QStringList kPieces = {
            QStringLiteral("word"), QStringLiteral(" "), QStringLiteral("123"),
            QStringLiteral("\\"), QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("\t"),
            QString(QChar(0x2028)), QStringLiteral("caf\u00e9"), QStringLiteral("\u2018q\u2019"),
            QStringLiteral("\u201cdq\u201d"), QStringLiteral("\u2026"), QStringLiteral("\u20ac"),
            QStringLiteral("\u2014\u2013"), QStringLiteral("\u0416\u0438\u0437\u043d\u044c"),
            QStringLiteral("\u65e5\u672c"), QStringLiteral("\U0001F600"), QStringLiteral("\u00a0"),
            QStringLiteral("-x"), QStringLiteral("$Date$"), QStringLiteral(";"),
            QStringLiteral("\u0152\u0178"), QStringLiteral("\u00ff")};
        QString s;
        const int n = pick(1, 5);
        for (int i = 0; i < n; ++i)
            s += kPieces[pick(0, static_cast<int>(kPieces.size()) - 1)];
        return s;
    }

    std::mt19937 m_rng;
};

TEST(RtfRoundTrip, GeneratedDocumentsKeepTextAndFormats)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QTextDocument original;
        DocumentGenerator(seed).fill(original);
        const QByteArray rtf = rtf::RtfWriter::write(original);

        QTextDocument copy;
        copy.setDefaultFont(original.defaultFont());
        rtf::RtfReader::read(rtf, copy);

        const Snapshot want = snapshot(original);
        const Snapshot got = snapshot(copy);
        ASSERT_EQ(want.blocks.size(), got.blocks.size()) << rtf.toStdString();
        for (size_t i = 0; i < want.blocks.size(); ++i)
            ASSERT_EQ(want.blocks[i], got.blocks[i]) << "block " << i << "\n" << rtf.toStdString();
        ASSERT_EQ(want.chars.size(), got.chars.size()) << rtf.toStdString();
        for (size_t i = 0; i < want.chars.size(); ++i) {
            ASSERT_EQ(want.chars[i].first, got.chars[i].first) << "char " << i;
            ASSERT_EQ(want.chars[i].second, got.chars[i].second)
                    << "char " << i << "\n" << rtf.toStdString();
        }
        // Writing what was read gives the same bytes again.
        ASSERT_EQ(rtf, rtf::RtfWriter::write(copy));
    }
}

} // namespace
