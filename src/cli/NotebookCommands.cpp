#include "NotebookCommands.h"

#include "AppError.h"
#include "NoteRecords.h"
#include "NotebookCheck.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "Output.h"
#include "OutputGuard.h"
#include "RichTextFile.h"
#include "TreeRecords.h"

#include <QDate>
#include <QFileInfo>
#include <QTextDocument>

#include <cstring>

namespace NotebookCommands {

namespace {

// The icon a node shows once the automatic icons are applied: 0 with children, 1 without,
// for every index up to 2.
std::vector<int> shownIcons(const RebuiltTree &tree)
{
    std::vector<bool> hasChildren(tree.nodes.size(), false);
    for (const RebuiltNode &node : tree.nodes) {
        if (node.parent >= 0)
            hasChildren[static_cast<size_t>(node.parent)] = true;
    }
    std::vector<int> icons;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const int icon = tree.nodes[i].iconIndex;
        icons.push_back(icon <= 2 ? (hasChildren[i] ? 0 : 1) : icon);
    }
    return icons;
}

} // namespace

void requireNote(const NotebookXml &xml, int nodeId)
{
    for (const RebuiltNode &node : TreeRecords::read(xml, 0).nodes) {
        if (node.nodeId == nodeId)
            return;
    }
    throw AppError(QStringLiteral("no note with the id %1").arg(nodeId));
}

int tree(const QString &file)
{
    const NotebookXml xml = NotebookFile::load(file);
    const RebuiltTree rebuilt = TreeRecords::read(xml, 0);
    if (!rebuilt.hasTreeElement)
        throw AppError(
            QStringLiteral("Error with file: \"%1\" has no \"Tree\" element.").arg(file));
    const std::vector<int> icons = shownIcons(rebuilt);
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(rebuilt)) {
        const RebuiltNode &node = rebuilt.nodes[static_cast<size_t>(row.index)];
        writeLine(QStringLiteral("%1\t%2\t%3\t%4")
                      .arg(row.depth)
                      .arg(node.nodeId)
                      .arg(icons[static_cast<size_t>(row.index)])
                      .arg(node.title));
    }
    return 0;
}

int cat(const QString &file, int nodeId, bool rawRtf)
{
    const NotebookXml xml = NotebookFile::load(file);
    requireNote(xml, nodeId);
    const QByteArray rtf = NoteRecords::readNote(xml, nodeId).value_or(QByteArray());
    if (rawRtf) {
        writeOut(rtf);
        return 0;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    RichTextFile::loadBytes(rtf, document);
    const QString text = RichTextFile::plainText(document);
    writeOut((text.isEmpty() ? text : text + u'\n').toUtf8());
    return 0;
}

int tasks(const QString &file, int nodeId)
{
    const NotebookXml xml = NotebookFile::load(file);
    requireNote(xml, nodeId);
    const pugi::xml_node settings = xml.element(NoteRecords::name("Settings", nodeId));
    const int count = settings ? Xml::attributeInt(settings, "TaskCount") : 0;
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const TaskRecord &task : NoteRecords::readTasks(xml, nodeId, count, today)) {
        QStringList fields {task.checked ? QStringLiteral("1") : QStringLiteral("0"), task.caption};
        fields += task.subItems;
        writeLine(fields.join(u'\t'));
    }
    return 0;
}

int picture(const QString &file, int nodeId, const QString &out, bool force)
{
    if (out != u"-")
        OutputGuard::check(out, {file}, OutputGuard::Kind::Jpeg, force);
    const NotebookXml xml = NotebookFile::load(file);
    requireNote(xml, nodeId);
    const QByteArray bytes = NoteRecords::readPicture(xml, nodeId).value_or(QByteArray());
    if (bytes.isEmpty())
        return 3;
    writeResult(out, bytes);
    return 0;
}

int info(const QString &file)
{
    const qint64 fileSize = QFileInfo(file).size();
    const NotebookXml xml = NotebookFile::load(file);
    const RebuiltTree rebuilt = TreeRecords::read(xml, 0);
    int records = 0;
    for (pugi::xml_node child = xml.root().first_child(); child; child = child.next_sibling()) {
        const QString name = QString::fromUtf8(child.name());
        for (const char *prefix : {"Note", "Picture", "Settings", "Task", "Sheet"}) {
            const QString rest = name.mid(static_cast<qsizetype>(std::strlen(prefix)));
            if (name.startsWith(QLatin1String(prefix)) && Xml::isInt(rest))
                ++records;
        }
    }
    const pugi::xml_node last = xml.element(QStringLiteral("Properties")).child("Settings");
    writeLine(QStringLiteral("nodes\t%1").arg(rebuilt.nodes.size()));
    writeLine(QStringLiteral("IDX\t%1").arg(rebuilt.nextNodeId));
    writeLine(QStringLiteral("LastPage\t%1").arg(Xml::attribute(last, "LastPage")));
    writeLine(QStringLiteral("records\t%1").arg(records));
    writeLine(QStringLiteral("file bytes\t%1").arg(fileSize));
    writeLine(QStringLiteral("xml bytes\t%1").arg(xml.serialize().size()));
    return 0;
}

int check(const QString &file)
{
    const NotebookXml xml = NotebookFile::load(file);
    const QStringList problems = NotebookCheck::problems(xml);
    for (const QString &problem : problems)
        writeLine(problem);
    return problems.isEmpty() ? 0 : 1;
}

int repack(const QString &in, const QString &out, bool force)
{
    OutputGuard::check(out, {in}, OutputGuard::Kind::Notebook, force);
    NotebookFile::save(out, NotebookFile::load(in));
    return 0;
}

} // namespace NotebookCommands
