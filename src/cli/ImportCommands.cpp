#include "ImportCommands.h"

#include "AppError.h"
#include "FolderImport.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "Output.h"
#include "TreeRecords.h"
#include "UserInfo.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace ImportCommands {

int importFolder(const QString &file, const QString &folder)
{
    // Everything is read before the notebook is written, so a bad folder changes nothing.
    NotebookXml xml = NotebookFile::load(file);
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    if (!tree.hasTreeElement)
        throw AppError(QStringLiteral("Error with file: the notebook has no \"Tree\" element."));
    QStringList skipped;
    const QList<FolderImport::ImportedNote> imported = FolderImport::read(folder, {}, &skipped);

    QList<TreeEntry> entries;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        entries.append({node.title, row.depth, node.nodeId, node.iconIndex,
                        node.parent >= 0 ? tree.nodes[size_t(node.parent)].nodeId : 0});
    }
    int nextId = tree.nextNodeId;
    for (const RebuiltNode &node : tree.nodes)
        nextId = std::max(nextId, node.nodeId);
    if (std::numeric_limits<int>::max() - nextId <= imported.size() + 1)
        throw AppError(QStringLiteral("The notebook has no free note ids left for the import."));

    // The folder itself is the branch's top note; what it holds goes below it.
    const QString editor = UserInfo::editorName();
    std::vector<int> idAtDepth;
    const auto add = [&](const FolderImport::ImportedNote &note, int level) {
        const int id = ++nextId;
        idAtDepth.resize(size_t(level));
        entries.append({note.title, level, id, -1, level > 0 ? idAtDepth.back() : 0});
        idAtDepth.push_back(id);
        FolderImport::writeRecords(xml, id, note, editor);
    };
    FolderImport::ImportedNote top;
    top.title = QFileInfo(QDir(folder).absolutePath()).fileName();
    add(top, 0);
    for (const FolderImport::ImportedNote &note : imported)
        add(note, note.depth + 1);
    TreeRecords::write(xml, nextId, entries);
    NotebookFile::save(file, xml);
    writeLine(QStringLiteral("%1 notes added").arg(imported.size() + 1));
    if (!skipped.isEmpty())
        writeLine(FolderImport::skippedText(skipped));
    return 0;
}

} // namespace ImportCommands
