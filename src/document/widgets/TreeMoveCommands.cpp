#include "TreeMoveCommands.h"

#include "Notebook.h"
#include "TreeUndoCommands.h"

#include <QCollator>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>

TreeMoveCommands::TreeMoveCommands(Notebook &notebook, QTreeWidget &tree, QUndoStack &history)
    : m_notebook(notebook), m_tree(tree), m_history(history)
{
}

void TreeMoveCommands::push(QTreeWidgetItem *item, QTreeWidgetItem *parent, int row,
                            const char *text)
{
    TreePlace to;
    to.parentId = parent ? Notebook::nodeId(parent) : TreePlace::kTopLevel;
    to.row = row;
    const TreePlace from = TreePlaces::of(item);
    if (from == to)
        return;
    m_history.push(new MoveNoteCommand(m_notebook, m_tree, Notebook::nodeId(item), from, to,
                                       QString::fromLatin1(text)));
}

void TreeMoveCommands::moveSelected(int rowStep)
{
    QTreeWidgetItem *item = m_notebook.selectedNode();
    if (!item)
        return;
    QTreeWidgetItem *parent = item->parent();
    const int row = TreePlaces::of(item).row + rowStep;
    const int count = parent ? parent->childCount() : m_tree.topLevelItemCount();
    if (row < 0 || row >= count)
        return;
    push(item, parent, row, rowStep < 0 ? "Move Up" : "Move Down");
}

void TreeMoveCommands::moveUp()
{
    moveSelected(-1);
}

void TreeMoveCommands::moveDown()
{
    moveSelected(1);
}

void TreeMoveCommands::indent()
{
    QTreeWidgetItem *item = m_notebook.selectedNode();
    if (!item)
        return;
    const int row = TreePlaces::of(item).row;
    if (row == 0)
        return; // no note above to go into
    QTreeWidgetItem *above = TreePlaces::children(m_tree, item->parent()).at(row - 1);
    push(item, above, above->childCount(), "Indent");
}

void TreeMoveCommands::outdent()
{
    QTreeWidgetItem *item = m_notebook.selectedNode();
    if (!item || !item->parent())
        return;
    QTreeWidgetItem *parent = item->parent();
    push(item, parent->parent(), TreePlaces::of(parent).row + 1, "Outdent");
}

void TreeMoveCommands::sortChildren()
{
    QTreeWidgetItem *parent = m_notebook.selectedNode();
    QList<QTreeWidgetItem *> children = TreePlaces::children(m_tree, parent);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers compare by value: each run of digits is padded to one width first, since the
    // collator's own numeric mode is missing under some locales.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const auto key = [](QString title) {
        for (qsizetype at = 0;;) {
            const QRegularExpressionMatch match = digits.match(title, at);
            if (!match.hasMatch())
                return title;
            const QString padded = match.captured().rightJustified(20, u'0');
            title.replace(match.capturedStart(), match.capturedLength(), padded);
            at = match.capturedStart() + padded.size();
        }
    };
    QList<QTreeWidgetItem *> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                         return collator.compare(key(a->text(0)), key(b->text(0))) < 0;
                     });
    if (sorted == children)
        return;
    const auto ids = [](const QList<QTreeWidgetItem *> &items) {
        QList<int> list;
        for (const QTreeWidgetItem *item : items)
            list.append(Notebook::nodeId(item));
        return list;
    };
    TreePlace place;
    place.parentId = parent ? Notebook::nodeId(parent) : TreePlace::kTopLevel;
    m_history.push(new ReorderChildrenCommand(m_notebook, m_tree, place, ids(children), ids(sorted),
                                              QStringLiteral("Sort Children")));
}

void TreeMoveCommands::dropMove(QTreeWidgetItem *item, QTreeWidgetItem *parent, int row)
{
    if (!item || TreePlaces::isInBranch(parent, item))
        return;
    const TreePlace from = TreePlaces::of(item);
    if (item->parent() == parent && from.row < row)
        --row; // the rows after the item move up once it has left
    push(item, parent, row, "Move");
}
