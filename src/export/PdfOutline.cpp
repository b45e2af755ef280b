#include "PdfOutline.h"

#include "AppError.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace PdfOutline {

namespace {

[[noreturn]] void unreadable(const char *what)
{
    throw AppError(
        QStringLiteral("The PDF cannot be given an outline: %1.").arg(QString::fromLatin1(what)));
}

// A PDF text string in UTF-16 with its byte order mark, written in hex.
QByteArray textString(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar ch : text)
        hex += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

int trailerInt(const QByteArray &trailer, const char *key)
{
    const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(trailer));
    if (!match.hasMatch())
        unreadable("the trailer lacks a value");
    return match.captured(1).toInt();
}

QByteArray objectText(const QByteArray &pdf, int number)
{
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj";
    const qsizetype start = pdf.lastIndexOf(head);
    if (start < 0)
        unreadable("an object is missing");
    const qsizetype end = pdf.indexOf("endobj", start);
    return pdf.mid(start + head.size(), end - start - head.size()).trimmed();
}

struct Node
{
    int object = 0;
    int parent = -1; // index into nodes; -1 for the outline root
    std::vector<int> children;
};

} // namespace

QByteArray add(const QByteArray &pdf, const QList<Entry> &entries)
{
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (startXrefAt < 0 || trailerAt < 0)
        unreadable("no trailer");
    const QByteArray trailer = pdf.mid(trailerAt, startXrefAt - trailerAt);
    const int size = trailerInt(trailer, "Size");
    const int root = trailerInt(trailer, "Root");
    const qsizetype previousXref
        = pdf.mid(startXrefAt + 9, 24).trimmed().split('\n').first().trimmed().toLongLong();

    const QByteArray catalog = objectText(pdf, root);
    const QRegularExpression pagesRef(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch pagesMatch = pagesRef.match(QString::fromLatin1(catalog));
    if (!pagesMatch.hasMatch())
        unreadable("the catalog names no page tree");
    const QByteArray pages = objectText(pdf, pagesMatch.captured(1).toInt());
    const qsizetype kidsAt = pages.indexOf("/Kids");
    if (kidsAt < 0)
        unreadable("the page tree lists no pages");
    const QByteArray kids = pages.mid(pages.indexOf('[', kidsAt) + 1,
                                      pages.indexOf(']', kidsAt) - pages.indexOf('[', kidsAt) - 1);
    QList<int> pageObjects;
    const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(kids)); it.hasNext();)
        pageObjects.append(it.next().captured(1).toInt());
    if (pageObjects.isEmpty())
        unreadable("the page tree lists no pages");

    // The outline as a tree: node 0 is its root, then one node per entry.
    std::vector<Node> nodes(size_t(entries.size() + 1));
    nodes[0].object = size;
    std::vector<int> lastAtDepth {0};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Node &node = nodes[size_t(i + 1)];
        node.object = size + int(i) + 1;
        const int depth = std::clamp(entries[i].depth, 0, int(lastAtDepth.size()) - 1);
        node.parent = lastAtDepth[size_t(depth)];
        nodes[size_t(node.parent)].children.push_back(int(i + 1));
        lastAtDepth.resize(size_t(depth + 1));
        lastAtDepth.push_back(int(i + 1));
    }

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    std::vector<std::pair<int, qsizetype>> offsets;
    const auto beginObject = [&](int number) {
        offsets.emplace_back(number, pdf.size() + update.size());
        update += QByteArray::number(number) + " 0 obj\n";
    };
    const auto objectRef
        = [&](int index) { return QByteArray::number(nodes[size_t(index)].object) + " 0 R"; };
    // Count: the number of entries below, shown open.
    std::function<int(int)> descendants = [&](int index) {
        int count = 0;
        for (const int child : nodes[size_t(index)].children)
            count += 1 + descendants(child);
        return count;
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        const Node &node = nodes[n];
        beginObject(node.object);
        update += "<<";
        if (n == 0) {
            update += " /Type /Outlines";
        } else {
            const Entry &entry = entries[qsizetype(n - 1)];
            const int page = std::clamp(entry.page, 0, int(pageObjects.size()) - 1);
            update += " /Title " + textString(entry.title);
            update += " /Parent " + objectRef(node.parent);
            update += " /Dest [" + QByteArray::number(pageObjects[page]) + " 0 R /Fit]";
            const std::vector<int> &siblings = nodes[size_t(node.parent)].children;
            const auto at = std::find(siblings.begin(), siblings.end(), int(n)) - siblings.begin();
            if (at > 0)
                update += " /Prev " + objectRef(siblings[size_t(at - 1)]);
            if (size_t(at + 1) < siblings.size())
                update += " /Next " + objectRef(siblings[size_t(at + 1)]);
        }
        if (!node.children.empty()) {
            update += " /First " + objectRef(node.children.front());
            update += " /Last " + objectRef(node.children.back());
            update += " /Count " + QByteArray::number(descendants(int(n)));
        }
        update += " >>\nendobj\n";
    }
    // The catalog again, now naming the outline and asking viewers to show it.
    beginObject(root);
    QByteArray dict = catalog;
    const qsizetype close = dict.lastIndexOf(">>");
    dict.insert(close, " /Outlines " + objectRef(0) + " /PageMode /UseOutlines ");
    update += dict + "\nendobj\n";

    const qsizetype xrefAt = pdf.size() + update.size();
    update += "xref\n";
    std::sort(offsets.begin(), offsets.end());
    for (size_t i = 0; i < offsets.size();) {
        size_t j = i;
        while (j + 1 < offsets.size() && offsets[j + 1].first == offsets[j].first + 1)
            ++j;
        update += QByteArray::number(offsets[i].first) + ' ' + QByteArray::number(j - i + 1) + '\n';
        for (size_t k = i; k <= j; ++k)
            update += QByteArray::number(offsets[k].second).rightJustified(10, '0') + " 00000 n \n";
        i = j + 1;
    }
    QByteArray info;
    const QRegularExpressionMatch infoMatch
        = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"))
              .match(QString::fromLatin1(trailer));
    if (infoMatch.hasMatch())
        info = " /Info " + infoMatch.captured(1).toLatin1() + " 0 R";
    update += "trailer\n<< /Size " + QByteArray::number(size + int(nodes.size())) + " /Root "
        + QByteArray::number(root) + " 0 R" + info + " /Prev " + QByteArray::number(previousXref)
        + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf + update;
}

} // namespace PdfOutline
