#include "NotebookTokens.h"

#include "NoteRecords.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RtfPlainText.h"
#include "SheetText.h"
#include "TreeRecords.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace NotebookTokens {

namespace {

// A record's marks by the hash of its stored text: a notebook read again costs little.
template<typename Read>
void collectRecord(const pugi::xml_node &record, QSet<QString> &tokens, Read read)
{
    static QHash<QByteArray, QSet<QString>> known;
    const QByteArray key
        = QCryptographicHash::hash(QByteArrayView(record.text().get()), QCryptographicHash::Sha1);
    auto it = known.find(key);
    if (it == known.end())
        it = known.insert(key, read());
    tokens.unite(*it);
}

void collect(const QString &text, QSet<QString> &tokens)
{
    static const QRegularExpression mark(QStringLiteral("tk[A-Z][0-9]+q"));
    for (const QRegularExpressionMatch &match : mark.globalMatch(text))
        tokens.insert(match.captured());
}

} // namespace

QString make(char machine, int number)
{
    return QStringLiteral("tk%1%2q").arg(QChar::fromLatin1(machine)).arg(number);
}

// Only the records of notes in the tree count: those of a note deleted since the last save are
// dropped by the next save, as the user asked.
QSet<QString> in(const NotebookXml &notebook)
{
    QSet<int> inTree;
    for (const RebuiltNode &node : TreeRecords::read(notebook, 0).nodes)
        inTree.insert(node.nodeId);
    QSet<QString> tokens;
    for (pugi::xml_node child = notebook.root().first_child(); child;
         child = child.next_sibling()) {
        const auto record = NoteRecords::parseName(child.name());
        if (record && !inTree.contains(record->nodeId))
            continue;
        const QString kind = record ? QString::fromLatin1(record->kind) : QString();
        try {
            if (kind == QLatin1String("Note")) {
                collectRecord(child, tokens, [&] {
                    QSet<QString> marks;
                    if (const auto rtf = NoteRecords::readNote(notebook, record->nodeId))
                        collect(rtf::plainTextOfRtf(*rtf), marks);
                    return marks;
                });
            } else if (kind == QLatin1String("Sheet")) {
                collectRecord(child, tokens, [&] {
                    QSet<QString> marks;
                    if (const auto sheet = NoteRecords::readSheet(notebook, record->nodeId))
                        collect(SheetText::cellTexts(*sheet).join(u' '), marks);
                    return marks;
                });
            } else {
                collect(QString::fromUtf8(Xml::printed(child)), tokens);
            }
        } catch (const std::exception &) {
            // A record that cannot be read holds no marks anyone could see.
        }
    }
    return tokens;
}

// Files are read again and again as the simulation goes on: what a content gave is kept.
QSet<QString> inFile(const QString &path)
{
    static QHash<QByteArray, QSet<QString>> known;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    QSet<QString> marks;
    try {
        marks = in(NotebookFile::load(path));
    } catch (const std::exception &) {
        // A copy cut short holds nothing anyone could open.
    }
    known.insert(key, marks);
    return marks;
}

} // namespace NotebookTokens
