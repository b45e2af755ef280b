#include "NotebookCheck.h"

#include "AppError.h"
#include "Base64.h"
#include "NoteRecords.h"
#include "NotebookXml.h"
#include "RtfLexer.h"
#include "RtfReader.h"
#include "TreeRecords.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <string_view>

namespace NotebookCheck {

namespace {

// The text of a record as the loaders take it: the first child's value.
QByteArrayView recordText(pugi::xml_node record)
{
    return QByteArrayView(record.first_child().value());
}

QString base64Problem(const char *what, QByteArrayView text)
{
    const qsizetype at = Base64::firstInvalid(text);
    if (at < 0)
        return {};
    if (at == text.size())
        return QStringLiteral("the %1 is not valid Base64: it ends inside a group of four "
                              "characters")
            .arg(QLatin1String(what));
    return QStringLiteral("the %1 is not valid Base64: character %2 (byte %3 of the record)")
        .arg(QLatin1String(what))
        .arg(text[at] > ' ' && text[at] < 127
                 ? QStringLiteral("'%1'").arg(QChar(text[at]))
                 : QStringLiteral("0x%1").arg(quint8(text[at]), 2, 16, QChar(u'0')))
        .arg(at);
}

// The group structure of the RTF: the reader takes any bytes, so what tells a damaged text is a
// group closed that was never opened, groups still open at the end (a cut text), \bin data cut
// short or text after the outermost group.
QString rtfProblem(const QByteArray &rtf)
{
    if (!rtf::RtfReader::looksLikeRtf(rtf))
        return QStringLiteral("the text is not RTF: it shows as plain text");
    rtf::RtfLexer lexer(std::string_view(rtf.constData(), size_t(rtf.size())));
    qint64 depth = 0;
    bool closed = false;
    for (rtf::RtfToken token = lexer.next(); token.type != rtf::RtfToken::End;
         token = lexer.next()) {
        if (closed) {
            if (token.type == rtf::RtfToken::Text
                && QByteArrayView(token.text.data(), qsizetype(token.text.size()))
                       .trimmed()
                       .isEmpty())
                continue;
            return QStringLiteral("the RTF goes on after its outermost group has ended (byte %1)")
                .arg(lexer.position());
        }
        if (token.type == rtf::RtfToken::GroupOpen) {
            ++depth;
        } else if (token.type == rtf::RtfToken::GroupClose) {
            if (depth == 0)
                return QStringLiteral("the RTF closes a group it never opened (byte %1)")
                    .arg(lexer.position());
            closed = --depth == 0;
        } else if (token.type == rtf::RtfToken::ControlWord && token.word == "bin" && token.hasParam
                   && token.param > 0) {
            if (qint64(lexer.takeBinary(token.param).size()) < token.param)
                return QStringLiteral("the RTF ends inside binary data: the text is cut short");
        }
    }
    if (depth > 0)
        return QStringLiteral("the RTF ends with %1 group(s) still open: the text is cut short")
            .arg(depth);
    return {};
}

QString pictureProblem(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (reader.read().isNull())
        return QStringLiteral("the picture cannot be decoded (%1)").arg(reader.errorString());
    if (format != "jpeg")
        return QStringLiteral("the picture is %1, not JPEG")
            .arg(QString::fromLatin1(format).toUpper());
    return {};
}

// What showing the note does with its "Settings" record: the page and the task count must be
// integers, the tree width too unless it is "0". Gives the task count read.
QString settingsProblem(pugi::xml_node settings, int &taskCount)
{
    try {
        const int page = Xml::attributeInt(settings, "PageIndex");
        const QString treeWidth = Xml::attribute(settings, "TreeWidth");
        if (treeWidth != QLatin1String("0"))
            Xml::toInt(treeWidth);
        taskCount = Xml::attributeInt(settings, "TaskCount");
        if (page < 0 || page > 3)
            return QStringLiteral("the page index %1 names no editor page").arg(page);
    } catch (const AppError &error) {
        return QStringLiteral("the settings cannot be read: %1").arg(error.message());
    }
    return {};
}

// The task rows the count promises: every one present, each with the attributes its form needs.
QStringList taskProblems(const NotebookXml &xml, int id, int taskCount)
{
    QStringList problems;
    const pugi::xml_node tasks = xml.element(NoteRecords::name("Task", id));
    if (taskCount <= 0)
        return problems;
    if (!tasks)
        return {QStringLiteral("the settings promise %1 task(s) but there is no task record")
                    .arg(taskCount)};
    const std::map<qint64, pugi::xml_node> rows
        = Xml::numberedChildren(tasks, NoteRecords::name("Task", id).toUtf8() + "IDX", taskCount);
    if (qint64(rows.size()) < taskCount)
        problems << QStringLiteral("the settings promise %1 task(s) but the task record holds %2")
                        .arg(taskCount)
                        .arg(rows.size());
    static const char *const kNeeded[] = {"Checked", "Task", "Start", "Due", "Priority", "Notes"};
    for (const auto &[n, row] : rows) {
        const int attributes = int(std::distance(row.attributes_begin(), row.attributes_end()));
        for (int i = 0; i < (attributes < 3 ? 2 : 6); ++i) {
            if (!Xml::hasAttribute(row, kNeeded[i])) {
                problems << QStringLiteral("task %1 has no \"%2\"")
                                .arg(n)
                                .arg(QLatin1String(kNeeded[i]));
                break;
            }
        }
    }
    return problems;
}

QStringList noteProblems(const NotebookXml &xml, int id)
{
    QStringList problems;
    if (const pugi::xml_node note = xml.element(NoteRecords::name("Note", id))) {
        const QByteArrayView text = recordText(note);
        const QString base64 = base64Problem("text", text);
        if (!base64.isEmpty())
            problems << base64;
        if (!text.isEmpty()) {
            const QString rtf = rtfProblem(Base64::decode(text));
            if (!rtf.isEmpty())
                problems << rtf;
        }
    }
    if (const pugi::xml_node picture = xml.element(NoteRecords::name("Picture", id))) {
        const QByteArrayView text = recordText(picture);
        const QString base64 = base64Problem("picture", text);
        if (!base64.isEmpty())
            problems << base64;
        const QByteArray bytes = Base64::decode(text);
        const QString decoded = bytes.isEmpty() ? QString() : pictureProblem(bytes);
        if (!decoded.isEmpty())
            problems << decoded;
    }
    int taskCount = 0;
    if (const pugi::xml_node settings = xml.element(NoteRecords::name("Settings", id))) {
        const QString settingsText = settingsProblem(settings, taskCount);
        if (!settingsText.isEmpty())
            problems << settingsText;
    }
    return problems + taskProblems(xml, id, taskCount);
}

QString line(const QString &id, const QString &title, const QString &problem)
{
    QString shownTitle = title;
    shownTitle.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return id + u'\t' + shownTitle + u'\t' + problem;
}

// Records named by a prefix and a decimal id, as the program writes them.
void collectRecordIds(const NotebookXml &xml, QHash<int, QStringList> &records)
{
    for (pugi::xml_node child = xml.root().first_child(); child; child = child.next_sibling()) {
        if (const auto record = NoteRecords::parseName(child.name()))
            records[record->nodeId] << QString::fromUtf8(child.name());
    }
}

} // namespace

QStringList problems(const NotebookXml &xml)
{
    QStringList lines;
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    if (!tree.hasTreeElement)
        lines << line(QStringLiteral("-"), {},
                      QStringLiteral("the notebook has no \"Tree\" element: it opens with no "
                                     "notes"));
    QHash<int, QString> titles;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        const QString id = QString::number(node.nodeId);
        if (titles.contains(node.nodeId)) {
            lines << line(id, node.title,
                          QStringLiteral("shares its id with the note \"%1\": both show the same "
                                         "records")
                              .arg(titles.value(node.nodeId)));
            continue;
        }
        titles.insert(node.nodeId, node.title);
        for (const QString &problem : noteProblems(xml, node.nodeId))
            lines << line(id, node.title, problem);
    }
    QHash<int, QStringList> records;
    collectRecordIds(xml, records);
    QList<int> orphans;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        if (!titles.contains(it.key()))
            orphans << it.key();
    std::sort(orphans.begin(), orphans.end());
    for (int id : orphans)
        lines << line(QString::number(id), {},
                      QStringLiteral("the records %1 belong to no note of the tree: the next "
                                     "save drops them")
                          .arg(records.value(id).join(QStringLiteral(", "))));
    return lines;
}

} // namespace NotebookCheck
