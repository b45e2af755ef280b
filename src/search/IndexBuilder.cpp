#include "IndexBuilder.h"

#include "AppError.h"
#include "Base64.h"
#include "NotebookXml.h"
#include "RtfPlainText.h"
#include "SheetText.h"

#include <QHash>

#include <cstring>

namespace {

// The node id after a record's prefix ("Note12" → 12); -1 when the rest is not a plain number.
int idAfter(const char *name, size_t prefixLength)
{
    const QByteArrayView digits(name + prefixLength);
    if (digits.isEmpty() || digits.size() > 10)
        return -1;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
    }
    bool ok = false;
    const int id = digits.toByteArray().toInt(&ok);
    return ok ? id : -1;
}

bool hasPrefix(const char *name, const char *prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

QStringList taskTexts(pugi::xml_node tasks, int nodeId, int count)
{
    QStringList texts;
    const QByteArray prefix = QByteArray("Task") + QByteArray::number(nodeId) + "IDX";
    for (const auto &[n, row] : Xml::numberedChildren(tasks, prefix, count)) {
        for (const char *attribute : {"Task", "Notes"}) {
            const QString text = Xml::attribute(row, attribute);
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    return texts;
}

} // namespace

namespace IndexBuilder {

std::vector<NoteSource> snapshot(const NotebookXml &xml, const QSet<int> &nodeIds)
{
    QHash<int, NoteSource> sources;
    QHash<int, pugi::xml_node> taskElements;
    QHash<int, int> taskCounts;
    QSet<int> notesSeen;
    for (pugi::xml_node child = xml.root().first_child(); child; child = child.next_sibling()) {
        const char *name = child.name();
        if (hasPrefix(name, "Note")) {
            const int id = idAfter(name, 4);
            // The first record of a name is the one the notebook reads.
            if (!nodeIds.contains(id) || notesSeen.contains(id))
                continue;
            notesSeen.insert(id);
            NoteSource &source = sources[id];
            source.nodeId = id;
            const pugi::xml_node text = child.first_child();
            if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)
                source.noteBase64 = QByteArray(text.value());
        } else if (hasPrefix(name, "Sheet")) {
            const int id = idAfter(name, 5);
            if (!nodeIds.contains(id))
                continue;
            NoteSource &source = sources[id];
            source.nodeId = id;
            const pugi::xml_node text = child.first_child();
            if (source.sheetBase64.isEmpty()
                && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata))
                source.sheetBase64 = QByteArray(text.value());
        } else if (hasPrefix(name, "Task")) {
            const int id = idAfter(name, 4);
            if (nodeIds.contains(id) && !taskElements.contains(id))
                taskElements.insert(id, child);
        } else if (hasPrefix(name, "Settings")) {
            const int id = idAfter(name, 8);
            const QString count = Xml::attribute(child, "TaskCount");
            if (nodeIds.contains(id) && !taskCounts.contains(id) && Xml::isInt(count))
                taskCounts.insert(id, count.toInt());
        }
    }
    for (auto it = taskElements.cbegin(); it != taskElements.cend(); ++it) {
        NoteSource &source = sources[it.key()];
        source.nodeId = it.key();
        source.taskTexts = taskTexts(it.value(), it.key(), taskCounts.value(it.key(), 0));
    }
    std::vector<NoteSource> result;
    result.reserve(size_t(sources.size()));
    for (NoteSource &source : sources)
        result.push_back(std::move(source));
    return result;
}

QStringList sheetCells(const QByteArray &record)
{
    try {
        return SheetText::cellTexts(record);
    } catch (const AppError &) {
        // A sheet that cannot be read is left out of the search, as the editor shows none.
        return {};
    }
}

IndexedNote extract(const NoteSource &source)
{
    const QString text = source.noteBase64.isEmpty()
        ? QString()
        : rtf::plainTextOfRtf(Base64::decode(source.noteBase64));
    const QStringList cells = source.sheetBase64.isEmpty()
        ? QStringList()
        : sheetCells(Base64::decode(source.sheetBase64));
    return IndexedNote::make(text, source.taskTexts, cells);
}

SearchIndex build(const std::vector<NoteSource> &sources, const std::atomic<bool> &cancel,
                  const std::function<void(int)> &progress)
{
    SearchIndex index;
    int done = 0;
    for (const NoteSource &source : sources) {
        if (cancel.load(std::memory_order_relaxed))
            break;
        index.setNote(source.nodeId, extract(source));
        if (progress && ++done % 64 == 0)
            progress(done);
    }
    return index;
}

} // namespace IndexBuilder
