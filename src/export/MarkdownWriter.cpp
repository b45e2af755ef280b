#include "MarkdownWriter.h"

#include "BrushColor.h"
#include "MarkdownText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace MarkdownWriter {

namespace {

// What of a fragment's format Markdown can show.
struct Style
{
    bool bold = false, italic = false, strike = false, underline = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    QString color, background, href;

    bool operator==(const Style &) const = default;
    bool hasMarks() const { return bold || italic || strike; }
};

QString cssColor(const QBrush &brush)
{
    const std::optional<QColor> color = BrushColor::painted(brush);
    return color ? color->name() : QString();
}

Style styleOf(const QTextCharFormat &format)
{
    Style style;
    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.strike = format.fontStrikeOut();
    style.underline = format.fontUnderline() && !format.isAnchor();
    style.vertical = format.verticalAlignment();
    // A link's colour is the link's look, not a colour of the text.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && !format.isAnchor()) {
        const QString color = cssColor(format.foreground());
        style.color = color == u"#000000" ? QString() : color; // black is the text's own colour
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        const QString color = cssColor(format.background());
        style.background = color == u"#ffffff" ? QString() : color;
    }
    if (format.isAnchor())
        style.href = format.anchorHref();
    return style;
}

struct Run
{
    Style style;
    QString text; // the characters, or for a picture its file name
    bool picture = false;
};

QList<Run> runsOf(const QTextBlock &block,
                  const std::function<QString(const QString &)> &pictureFile)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            const QString file = pictureFile(format.toImageFormat().name());
            for (qsizetype i = 0; i < fragment.length(); ++i)
                runs.append({styleOf(format), file, true});
            continue;
        }
        const Style style = styleOf(format);
        if (!runs.isEmpty() && !runs.last().picture && runs.last().style == style)
            runs.last().text += fragment.text();
        else
            runs.append({style, fragment.text(), false});
    }
    return runs;
}

bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber();
}

// Writes the runs of one block, or one table cell, as inline Markdown.
class InlineWriter
{
public:
    explicit InlineWriter(bool lineStart) : m_lineStart(lineStart) { }

    QString write(const QList<Run> &runs, const QString &lineBreak)
    {
        m_lineBreak = lineBreak;
        for (qsizetype i = 0; i < runs.size();) {
            // A link spans the runs of one address.
            qsizetype end = i + 1;
            while (end < runs.size() && runs[end].style.href == runs[i].style.href)
                ++end;
            const QString &href = runs[i].style.href;
            if (!href.isEmpty() && !runs[i].picture)
                m_out += u'[';
            for (qsizetype k = i; k < end; ++k)
                run(runs, k);
            if (!href.isEmpty() && !runs[i].picture)
                m_out += QStringLiteral("](") + destination(href) + u')';
            i = end;
        }
        return m_out;
    }

private:
    // Markdown's marks (**, *, ~~) read back only where they touch a letter or digit on the
    // inside and no other mark on the outside; elsewhere the HTML tags do.
    static bool marksReadBack(const QList<Run> &runs, qsizetype at, const QString &core)
    {
        if (core.isEmpty() || !isWordChar(core.front()) || !isWordChar(core.back()))
            return false;
        const auto touches = [&](qsizetype other, bool before) {
            if (other < 0 || other >= runs.size() || !runs[other].style.hasMarks())
                return false;
            const QString &text = runs[other].text;
            return text.isEmpty() || !(before ? text.back() : text.front()).isSpace();
        };
        return !touches(at - 1, true) && !touches(at + 1, false);
    }

    void run(const QList<Run> &runs, qsizetype at)
    {
        const Run &r = runs[at];
        if (r.picture) {
            m_out += QStringLiteral("![](") + destination(r.text) + u')';
            m_lineStart = false;
            return;
        }
        // Line breaks inside the paragraph go outside the marks.
        const QStringList lines = r.text.split(QChar::LineSeparator);
        for (qsizetype n = 0; n < lines.size(); ++n) {
            if (n > 0) {
                m_out += m_lineBreak;
                m_lineStart = m_lineBreak.endsWith(u'\n');
            }
            styled(runs, at, lines[n]);
        }
    }

    void styled(const QList<Run> &runs, qsizetype at, const QString &text)
    {
        const Style &s = runs[at].style;
        // White space at the ends stays outside the marks, where Markdown lets them close.
        qsizetype from = 0, to = text.size();
        if (s.hasMarks() || s.underline) {
            while (from < to && text[from].isSpace())
                ++from;
            while (to > from && text[to - 1].isSpace())
                --to;
        }
        const QString core = text.mid(from, to - from);
        if (core.isEmpty()) {
            plain(text);
            return;
        }
        plain(text.left(from));
        QString open, close;
        const auto wrap = [&](const QString &o, const QString &c) {
            open += o;
            close.prepend(c);
        };
        if (!s.color.isEmpty() || !s.background.isEmpty()) {
            QStringList css;
            if (!s.color.isEmpty())
                css << QStringLiteral("color:%1").arg(s.color);
            if (!s.background.isEmpty())
                css << QStringLiteral("background-color:%1").arg(s.background);
            wrap(QStringLiteral("<span style=\"%1\">").arg(css.join(u';')),
                 QStringLiteral("</span>"));
        }
        if (s.vertical == QTextCharFormat::AlignSuperScript)
            wrap(QStringLiteral("<sup>"), QStringLiteral("</sup>"));
        else if (s.vertical == QTextCharFormat::AlignSubScript)
            wrap(QStringLiteral("<sub>"), QStringLiteral("</sub>"));
        if (s.underline)
            wrap(QStringLiteral("<u>"), QStringLiteral("</u>"));
        const bool marks = marksReadBack(runs, at, core);
        if (s.bold)
            marks ? wrap(QStringLiteral("**"), QStringLiteral("**"))
                  : wrap(QStringLiteral("<strong>"), QStringLiteral("</strong>"));
        if (s.italic)
            marks ? wrap(QStringLiteral("*"), QStringLiteral("*"))
                  : wrap(QStringLiteral("<em>"), QStringLiteral("</em>"));
        if (s.strike)
            marks ? wrap(QStringLiteral("~~"), QStringLiteral("~~"))
                  : wrap(QStringLiteral("<del>"), QStringLiteral("</del>"));
        m_out += open;
        m_lineStart = m_lineStart && open.isEmpty();
        plain(core);
        m_out += close;
        plain(text.mid(to));
    }

    void plain(const QString &text)
    {
        if (text.isEmpty())
            return;
        m_out += MarkdownText::escape(text, m_lineStart);
        m_lineStart = false;
    }

    QString m_out;
    QString m_lineBreak;
    bool m_lineStart;
};

QString inlineText(const QTextBlock &block, const QString &lineBreak,
                   const std::function<QString(const QString &)> &pictureFile)
{
    return InlineWriter(true).write(runsOf(block, pictureFile), lineBreak);
}

QString table(QTextTable *table, const std::function<QString(const QString &)> &pictureFile)
{
    QString md;
    for (int row = 0; row < table->rows(); ++row) {
        md += u'|';
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QStringList blocks;
            if (cell.row() == row && cell.column() == column) {
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentBlock().isValid())
                        blocks.append(InlineWriter(false).write(
                            runsOf(it.currentBlock(), pictureFile), QStringLiteral("<br/>")));
                }
            }
            md += u' ' + blocks.join(QStringLiteral("<br/>")) + QStringLiteral(" |");
        }
        md += u'\n';
        if (row == 0)
            md += QStringLiteral("|") + QStringLiteral("---|").repeated(table->columns()) + u'\n';
    }
    return md;
}

class BlockWriter
{
public:
    explicit BlockWriter(const std::function<QString(const QString &)> &pictureFile)
        : m_pictureFile(pictureFile)
    {
    }

    QString write(QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
                endList();
                m_out += table(t, m_pictureFile) + u'\n';
            } else if (it.currentFrame()) {
                write(it.currentFrame());
            } else {
                block(it.currentBlock());
            }
        }
        endList();
        return m_out;
    }

private:
    struct Level
    {
        int indent;
        qsizetype width; // of the marker, which the items below are indented by
    };

    void endList()
    {
        if (!m_levels.isEmpty())
            m_out += u'\n';
        m_levels.clear();
    }

    void block(const QTextBlock &block)
    {
        if (QTextList *list = block.textList()) {
            listItem(block, list);
            return;
        }
        endList();
        const QString text = inlineText(block, QStringLiteral("\\\n"), m_pictureFile);
        if (text.isEmpty())
            return;
        const int heading = block.blockFormat().headingLevel();
        if (heading > 0)
            m_out += QString(qMin(heading, 6), u'#') + u' '
                + QString(text).replace(QStringLiteral("\\\n"), QStringLiteral("<br/>"));
        else
            m_out += text;
        m_out += QStringLiteral("\n\n");
    }

    void listItem(const QTextBlock &block, QTextList *list)
    {
        const QTextListFormat format = list->format();
        const int indent = format.indent();
        while (!m_levels.isEmpty() && m_levels.last().indent >= indent)
            m_levels.removeLast();
        qsizetype width = 0;
        for (const Level &level : m_levels)
            width += level.width;
        const QString prefix(width, u' ');
        const bool ordered = format.style() <= QTextListFormat::ListDecimal
            && format.style() >= QTextListFormat::ListUpperRoman;
        const QString marker = ordered ? QStringLiteral("%1. ").arg(list->itemNumber(block) + 1)
                                       : QStringLiteral("- ");
        m_levels.append({indent, marker.size()});
        const QString lineBreak = QStringLiteral("\\\n") + prefix + QString(marker.size(), u' ');
        m_out += prefix + marker + inlineText(block, lineBreak, m_pictureFile) + u'\n';
    }

    const std::function<QString(const QString &)> &m_pictureFile;
    QString m_out;
    QList<Level> m_levels;
};

} // namespace

QString destination(const QString &address)
{
    QString escaped = address;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'<', QStringLiteral("\\<"))
        .replace(u'>', QStringLiteral("\\>"))
        .replace(u'\n', u' ');
    return u'<' + escaped + u'>';
}

QString write(const QTextDocument &document,
              const std::function<QString(const QString &)> &pictureFile)
{
    return BlockWriter(pictureFile).write(document.rootFrame()).trimmed() + u'\n';
}

} // namespace MarkdownWriter
