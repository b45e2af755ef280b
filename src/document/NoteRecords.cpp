#include "NoteRecords.h"

#include "Base64.h"
#include "NotebookXml.h"

#include <map>

namespace NoteRecords {

namespace {

void setText(pugi::xml_node element, const QByteArray &text)
{
    if (!text.isEmpty())
        element.append_child(pugi::node_pcdata)
            .set_value(text.constData(), static_cast<size_t>(text.size()));
}

QByteArrayView firstChildText(pugi::xml_node element)
{
    const pugi::xml_node child = element.first_child();
    if (!child || (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata))
        return {};
    return QByteArrayView(child.value());
}

// The decoded bytes of a record; none when it is missing or its text is empty.
std::optional<QByteArray> readNonEmpty(const NotebookXml &xml, const QString &recordName)
{
    const pugi::xml_node element = xml.element(recordName);
    const QByteArrayView text = element ? firstChildText(element) : QByteArrayView();
    if (text.isEmpty())
        return std::nullopt;
    return Base64::decode(text);
}

const char *const kKinds[] = {"Note", "Picture", "Settings", "Task", "Sheet"};

} // namespace

std::span<const char *const> kinds()
{
    return kKinds;
}

std::optional<RecordName> parseName(QByteArrayView elementName)
{
    for (const char *kind : kKinds) {
        const QByteArrayView prefix(kind);
        if (!elementName.startsWith(prefix))
            continue;
        const QByteArrayView digits = elementName.sliced(prefix.size());
        bool ok = false;
        const int id = digits.isEmpty() || digits.startsWith('+') ? 0 : digits.toInt(&ok);
        if (ok)
            return RecordName {kind, id};
    }
    return std::nullopt;
}

QString name(const char *prefix, int nodeId)
{
    return QString::fromLatin1(prefix) + QString::number(nodeId);
}

void writeNote(NotebookXml &xml, int nodeId, const QByteArray &rtf)
{
    xml.replaceElement(name("Note", nodeId),
                       [&](pugi::xml_node element) { setText(element, Base64::encode(rtf)); });
}

void writePicture(NotebookXml &xml, int nodeId, const QByteArray &jpeg)
{
    xml.replaceElement(name("Picture", nodeId),
                       [&](pugi::xml_node element) { setText(element, Base64::encode(jpeg)); });
}

void writeSettings(NotebookXml &xml, int nodeId, const NoteSettingsRecord &settings)
{
    xml.replaceElement(name("Settings", nodeId), [&](pugi::xml_node element) {
        Xml::setAttribute(element, "PageIndex", settings.pageIndex);
        Xml::setAttribute(element, "ColCount", settings.colCount);
        Xml::setAttribute(element, "RowCount", settings.rowCount);
        Xml::setAttribute(element, "ImageCount", 0);
        Xml::setAttribute(element, "TaskCount", settings.taskCount);
        Xml::setAttribute(element, "Editor", settings.editor);
        Xml::setAttribute(element, "TreeWidth", settings.treeWidth);
    });
}

void writeTasks(NotebookXml &xml, int nodeId, const QList<TaskRecord> &tasks)
{
    static const char *const kTexts[] = {"Start", "Due", "Priority", "Notes", "Time"};
    const std::string prefix = name("Task", nodeId).toStdString() + "IDX";
    xml.replaceElement(name("Task", nodeId), [&](pugi::xml_node element) {
        for (qsizetype n = 0; n < tasks.size(); ++n) {
            const TaskRecord &task = tasks[n];
            pugi::xml_node row = element.append_child((prefix + std::to_string(n)).c_str());
            Xml::setAttribute(row, "Checked",
                              task.checked ? QStringLiteral("True") : QStringLiteral("False"));
            Xml::setAttribute(row, "Task", task.caption);
            for (int i = 0; i < 5; ++i)
                Xml::setAttribute(row, kTexts[i], task.subItems.value(i));
        }
    });
}

void writeSheet(NotebookXml &xml, int nodeId, const QByteArray &workbook)
{
    xml.replaceElement(name("Sheet", nodeId),
                       [&](pugi::xml_node element) { setText(element, Base64::encode(workbook)); });
}

void removeSheet(NotebookXml &xml, int nodeId)
{
    xml.removeElement(name("Sheet", nodeId));
}

std::optional<QByteArray> readSheet(const NotebookXml &xml, int nodeId)
{
    return readNonEmpty(xml, name("Sheet", nodeId));
}

std::optional<QByteArray> readNote(const NotebookXml &xml, int nodeId)
{
    return readNonEmpty(xml, name("Note", nodeId));
}

std::optional<QByteArray> readPicture(const NotebookXml &xml, int nodeId)
{
    const pugi::xml_node element = xml.element(name("Picture", nodeId));
    if (!element)
        return std::nullopt;
    return Base64::decode(firstChildText(element));
}

QList<TaskRecord> readTasks(const NotebookXml &xml, int nodeId, int count, const QString &today)
{
    QList<TaskRecord> tasks;
    const pugi::xml_node element = xml.element(name("Task", nodeId));
    if (!element || count <= 0)
        return tasks;
    // The rows named Task<id>IDX<n> for 0 <= n < count, found by one pass over the children
    // rather than by count look-ups, which a hostile count would make endless.
    const std::map<qint64, pugi::xml_node> rows
        = Xml::numberedChildren(element, name("Task", nodeId).toUtf8() + "IDX", count);
    static const char *const kTexts[] = {"Start", "Due", "Priority", "Notes", "Time"};
    for (const auto &[n, row] : rows) {
        TaskRecord task;
        task.caption = Xml::attribute(row, "Task");
        task.checked = Xml::attribute(row, "Checked") == QLatin1String("True");
        const int attributes
            = static_cast<int>(std::distance(row.attributes_begin(), row.attributes_end()));
        if (attributes < 3) {
            task.subItems = {today, today, QString(), QString(), QStringLiteral("0")};
        } else {
            for (int i = 0; i < 5; ++i) {
                if (i == 4 && attributes < 7) {
                    task.subItems.append(QStringLiteral("0"));
                    break;
                }
                if (!Xml::hasAttribute(row, kTexts[i]))
                    break;
                task.subItems.append(Xml::attribute(row, kTexts[i]));
            }
        }
        tasks.append(task);
    }
    return tasks;
}

} // namespace NoteRecords
