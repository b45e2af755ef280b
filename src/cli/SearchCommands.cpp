#include "SearchCommands.h"

#include "Arguments.h"
#include "IndexBuilder.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "Output.h"
#include "TreeRecords.h"

#include <QSet>

namespace SearchCommands {

int search(const QStringList &words)
{
    const Arguments parsed(words,
                           {QStringLiteral("--case"), QStringLiteral("--accents"),
                            QStringLiteral("--whole-words"), QStringLiteral("--all-words")});
    const QStringList args = parsed.positional({"FILE", "WORD..."}, 2);
    SearchOptions options;
    options.matchCase = parsed.flag(QStringLiteral("--case"));
    options.matchAccents = parsed.flag(QStringLiteral("--accents"));
    options.wholeWords = parsed.flag(QStringLiteral("--whole-words"));
    options.allWords = parsed.flag(QStringLiteral("--all-words"));
    const SearchQuery query = SearchQuery::parse(args.mid(1).join(u' '), options);
    if (query.isEmpty())
        throw UsageError(QStringLiteral("nothing to search for: give one or more words"));

    const NotebookXml xml = NotebookFile::load(args.at(0));
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    QList<NoteTitle> titles;
    QSet<int> ids;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        titles.append({node.nodeId, node.title});
        ids.insert(node.nodeId);
    }
    const std::atomic<bool> never(false);
    const SearchIndex index = IndexBuilder::build(IndexBuilder::snapshot(xml, ids), never);
    const QList<SearchHit> hits = index.search(query, titles);
    for (const SearchHit &hit : hits)
        writeLine(QStringLiteral("%1\t%2\t%3\t%4")
                      .arg(QString::number(hit.nodeId), hit.title, QString::number(hit.count),
                           hit.context));
    return hits.isEmpty() ? 3 : 0;
}

} // namespace SearchCommands
