#include "HtmlTidy.h"

#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace HtmlTidy {

QString mergeStyles(const QString &html)
{
    static const QRegularExpression twice(
        QStringLiteral("<(\\w+)((?:\\s+[^\\s>]+=\"[^\"]*\")*?)\\s+style=\"[^\"]*\"((?:\\s+[^\\s>]+="
                       "\"[^\"]*\")*?\\s+style=\"[^\"]*\")"));
    QString out = html;
    // A tag may have a third one; each pass takes one away.
    for (qsizetype before = -1; before != out.size();) {
        before = out.size();
        out.replace(twice, QStringLiteral("<\\1\\2\\3"));
    }
    return out;
}

QString nestLists(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(ul|ol|li)\\b[^>]*>"));
    struct Frame
    {
        bool list; // a list, or an item
        bool closesItem = false; // its end also ends the item it was moved into
        qsizetype itemEnd = -1; // where in out the last item of this list ends, when nothing but
                                // white space follows it
    };
    QList<Frame> open;
    QString out;
    qsizetype at = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString between = html.mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        if (!open.isEmpty() && !between.trimmed().isEmpty())
            open.last().itemEnd = -1;
        out += between;
        const bool closing = !match.capturedView(1).isEmpty();
        const bool list = match.capturedView(2) != u"li";
        if (!closing && list && !open.isEmpty() && open.last().list) {
            // A list right inside a list: into the item before it, or a new item.
            Frame &parent = open.last();
            if (parent.itemEnd >= 0)
                out.truncate(parent.itemEnd);
            else
                out += QStringLiteral("<li>");
            parent.itemEnd = -1;
            out += match.captured();
            open.append({true, true, -1});
            continue;
        }
        if (!closing) {
            if (!open.isEmpty())
                open.last().itemEnd = -1;
            open.append({list, false, -1});
            out += match.captured();
            continue;
        }
        const Frame frame = open.isEmpty() ? Frame {list} : open.takeLast();
        if (!list && !open.isEmpty())
            open.last().itemEnd = out.size();
        out += match.captured();
        if (frame.closesItem) {
            out += QStringLiteral("</li>");
            if (!open.isEmpty())
                open.last().itemEnd = out.size() - 5;
        }
    }
    return out + html.mid(at);
}

QString dropUnsafeLinks(const QString &html)
{
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"]*)\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QStringList safe {QStringLiteral("http"), QStringLiteral("https"),
                                   QStringLiteral("mailto"), QStringLiteral("file"),
                                   QStringLiteral("ftp")};
    QString out;
    qsizetype at = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The address as the browser reads it: entities undone, white space and controls gone.
        const QString href = QUrl(QString(match.captured(1))
                                      .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                                      .remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]"))))
                                 .scheme()
                                 .toLower();
        out += html.mid(at, match.capturedStart() - at);
        out += href.isEmpty() || safe.contains(href) ? match.captured() : match.captured(2);
        at = match.capturedEnd();
    }
    return out + html.mid(at);
}

} // namespace HtmlTidy
