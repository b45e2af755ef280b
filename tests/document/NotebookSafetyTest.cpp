// Snapshots, streamed packing, backups, recovery copies and the three-way merge, without windows.
#include "AppError.h"
#include "NoteRecords.h"
#include "NotebookBackups.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookMerge.h"
#include "NotebookRecovery.h"
#include "NotebookXml.h"
#include "SyncConflicts.h"
#include "TreeRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

namespace {

// What pugixml itself prints for the whole document: what a snapshot must reproduce.
QByteArray printedWhole(const NotebookXml &xml)
{
    struct Collect : pugi::xml_writer
    {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    } out;
    out.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml.root().print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.bytes;
}

QByteArray inflateWithZlib(const QByteArray &packed, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    uLongf length = uLongf(size);
    const int result
        = uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                     reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size()));
    return result == Z_OK ? out.left(qsizetype(length)) : QByteArray("zlib error");
}

void setNote(NotebookXml &xml, int id, const QByteArray &text)
{
    NoteRecords::writeNote(xml, id, text);
    NoteRecords::writePicture(xml, id, {});
}

QString noteText(const NotebookXml &xml, int id)
{
    const std::optional<QByteArray> note = NoteRecords::readNote(xml, id);
    return note ? QString::fromUtf8(note->trimmed()) : QStringLiteral("<none>");
}

// A notebook of notes id -> title, all at the top level unless a parent is given.
NotebookXml notebook(const QList<std::tuple<int, QString, int>> &notes)
{
    NotebookXml xml;
    QList<TreeEntry> entries;
    int next = 1;
    for (const auto &[id, title, parent] : notes) {
        int level = 0;
        for (const TreeEntry &e : entries)
            if (e.nodeId == parent)
                level = e.level + 1;
        entries.append({title, level, id, 1, parent});
        setNote(xml, id, title.toUtf8());
        next = std::max(next, id + 1);
    }
    TreeRecords::write(xml, next, entries);
    return xml;
}

QString shape(const NotebookXml &xml)
{
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    QStringList lines;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        lines << QString(row.depth, u'.') + node.title + u'=' + noteText(xml, node.nodeId);
    }
    return lines.join(u' ');
}

TEST(NotebookSnapshot, WritesWhatPugixmlPrints)
{
    const char *const documents[] = {
        "<JotpadDocument/>", "<JotpadDocument a=\"x&amp;y\" b=\"&quot;\"><Tree/></JotpadDocument>",
        "<R><Note1>QUJD</Note1><Task1><Task1IDX0 Task=\"a&lt;b\"/></Task1><Properties>"
        "<Settings LastPage=\"1\"/></Properties></R>"};
    for (const char *text : documents) {
        const NotebookXml xml = NotebookXml::parse(text);
        EXPECT_EQ(xml.serialize(), printedWhole(xml)) << text;
    }
}

TEST(NotebookSnapshot, StaysAsTakenWhileTheNotebookChanges)
{
    NotebookXml xml = notebook({{1, QStringLiteral("one"), 0}, {2, QStringLiteral("two"), 0}});
    const QByteArray before = xml.serialize();
    const std::shared_ptr<const NotebookSnapshot> snapshot = xml.snapshot();

    // Written on another thread while this one replaces and removes what the snapshot holds.
    QByteArray written;
    std::thread writer([&] {
        for (int round = 0; round < 50; ++round) {
            struct Collect : pugi::xml_writer
            {
                QByteArray bytes;
                void write(const void *data, size_t size) override
                {
                    bytes.append(static_cast<const char *>(data), qsizetype(size));
                }
            } out;
            snapshot->write(out);
            written = out.bytes;
        }
    });
    for (int round = 0; round < 200; ++round) {
        setNote(xml, 1, QByteArray::number(round));
        xml.removeElement(QStringLiteral("Picture2"));
        setNote(xml, 3, "new");
    }
    writer.join();
    EXPECT_EQ(written, before);
    EXPECT_NE(xml.serialize(), before);
    EXPECT_EQ(noteText(xml, 1), QStringLiteral("199"));
}

TEST(NotebookSnapshot, OutlivesTheNotebookItWasTakenFrom)
{
    std::shared_ptr<const NotebookSnapshot> snapshot;
    QByteArray expected;
    {
        NotebookXml xml = notebook({{1, QStringLiteral("one"), 0}});
        expected = xml.serialize();
        snapshot = xml.snapshot();
        xml = NotebookXml(); // what File > Open does while a save runs
    }
    QTemporaryDir dir;
    NotebookFile::save(dir.filePath(QStringLiteral("a.mqdPrime")), *snapshot);
    EXPECT_EQ(NotebookFile::load(dir.filePath(QStringLiteral("a.mqdPrime"))).serialize(), expected);
}

TEST(NotebookXml, CountsChangedElementsUntilASaveTakesThem)
{
    NotebookXml xml;
    setNote(xml, 1, "a");
    const quint64 saved = xml.changeNumber();
    setNote(xml, 2, "b");
    xml.removeElement(QStringLiteral("Picture1"));
    xml.forgetChangesUpTo(saved);
    std::vector<QByteArray> changed = xml.changedElements();
    EXPECT_EQ(changed, (std::vector<QByteArray> {"Note2", "Picture1", "Picture2"}));
    xml.forgetChangesUpTo(xml.changeNumber());
    EXPECT_TRUE(xml.changedElements().empty());
}

TEST(NotebookPacker, MakesOneZlibStreamFromPiecesOfAnySize)
{
    // Around the packer's 8 MB parts: empty, inside the first, at and across part edges.
    const qsizetype part = qsizetype(8) << 20;
    for (const qsizetype size :
         {qsizetype(0), qsizetype(1), part - 1, part, part + 1, 2 * part + 12345}) {
        QByteArray xml(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            xml[i] = char("<Note>ABCDEFGHIJ</Note>\n"[i % 23] + (i / 4096 % 3));
        NotebookContainer::Packer packer;
        for (qsizetype at = 0; at < size;) { // pieces of uneven length, as a serialiser gives
            const qsizetype piece = std::min<qsizetype>(size - at, 1 + (at * 7919) % 3000000);
            packer.write(xml.constData() + at, piece);
            at += piece;
        }
        const QByteArray packed = packer.finish();
        ASSERT_TRUE(packed.startsWith("\x78\xDA")) << size;
        EXPECT_EQ(NotebookContainer::decompress(packed), xml) << size;
        EXPECT_EQ(inflateWithZlib(packed, size), xml) << size;
    }
}

TEST(NotebookBackups, KeepsTheNewestVersionsNamedByTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Diary.mqdPrime"));
    const QString backups = dir.filePath(QStringLiteral("backups"));
    NotebookBackups::keep(file, backups, 3); // nothing there yet: nothing kept
    EXPECT_TRUE(NotebookBackups::list(backups).isEmpty());
    for (int version = 1; version <= 5; ++version) {
        // Replaced as saves replace it: a new file renamed over the old one.
        QSaveFile save(file);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write(QByteArray::number(version));
        ASSERT_TRUE(save.commit());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        ASSERT_TRUE(out.setFileTime(QDateTime(QDate(2026, 1, version), QTime(10, 0)),
                                    QFileDevice::FileModificationTime));
        out.close();
        NotebookBackups::keep(file, backups, 3);
    }
    const QList<NotebookBackups::Backup> kept = NotebookBackups::list(backups);
    ASSERT_EQ(kept.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept[i].notebook, QStringLiteral("Diary"));
        EXPECT_EQ(kept[i].time, QDateTime(QDate(2026, 1, 5 - i), QTime(10, 0))) << i;
        QFile in(kept[i].path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray::number(5 - i)) << i;
    }
    EXPECT_TRUE(
        QFileInfo(kept[0].path).fileName().startsWith(QStringLiteral("Diary 2026-01-05 10-00-00")));
    NotebookBackups::keep(file, backups, 0);
    EXPECT_EQ(NotebookBackups::list(backups).size(), 3);
}

// Writes bytes into the file in place, as a sync tool that copies over it does (same inode).
void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(NotebookBackups, KeepApartPerNotebookPathAndKeepWhatWasPromised)
{
    QTemporaryDir dir;
    const QString backups = dir.filePath(QStringLiteral("backups"));
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    const QString inA = dir.filePath(QStringLiteral("a/notes.mqdPrime"));
    const QString inB = dir.filePath(QStringLiteral("b/notes.mqdPrime"));
    writeInPlace(inA, "A1");
    writeInPlace(inB, "B1");
    const QString unsaved = NotebookBackups::keptCopyPath(backups, inA, QStringLiteral("unsaved"));
    writeInPlace(unsaved, "A unsaved");
    NotebookBackups::keep(inA, backups, 2);
    NotebookBackups::keep(inB, backups, 2);
    // A sync tool writes A in place: the backup, a copy of its own, keeps A1.
    writeInPlace(inA, "A2-longer");
    NotebookBackups::keep(inA, backups, 2);
    NotebookBackups::keep(inA, backups, 2); // the same content again: nothing more is kept
    writeInPlace(inA, "A3");
    NotebookBackups::keep(inA, backups, 2);

    QStringList seen;
    for (const NotebookBackups::Backup &backup : NotebookBackups::list(backups)) {
        EXPECT_EQ(backup.notebook, QStringLiteral("notes"));
        seen << QFileInfo(backup.origin).dir().dirName() + u':'
                + QString::fromUtf8(bytesOf(backup.path))
                + (backup.kept ? QStringLiteral(" kept") : QString());
    }
    seen.sort();
    EXPECT_EQ(seen,
              QStringList({QStringLiteral("a:A unsaved kept"), QStringLiteral("a:A2-longer"),
                           QStringLiteral("a:A3"), QStringLiteral("b:B1")}));
    EXPECT_NE(NotebookBackups::folderFor(backups, inA), NotebookBackups::folderFor(backups, inB));
}

TEST(NotebookRecovery, HoldsOnlyTheChangesAndPutsThemBack)
{
    NotebookXml saved = notebook({{1, QStringLiteral("one"), 0},
                                  {2, QStringLiteral("two"), 0},
                                  {3, QStringLiteral("three"), 0}});
    saved.forgetChangesUpTo(saved.changeNumber());
    NotebookXml working = NotebookXml::parse(saved.serialize());
    setNote(working, 2, "two changed");
    working.removeElement(QStringLiteral("Note3"));
    working.removeElement(QStringLiteral("Picture3"));
    QList<TreeEntry> tree {{QStringLiteral("one"), 0, 1, 1, 0},
                           {QStringLiteral("two"), 1, 2, 1, 1}};

    const NotebookXml copy
        = NotebookRecovery::build(working, QStringLiteral("/x/a.mqdPrime"), 42, 0, 4, 2, tree);
    const QByteArray text = copy.serialize();
    EXPECT_TRUE(text.contains("<Note2>")) << text.constData();
    EXPECT_FALSE(text.contains("<Note1>")) << "an unchanged note is not copied";
    EXPECT_TRUE(text.contains("Name=\"Note3\"")) << text.constData();

    QTemporaryDir dir;
    const QString path = NotebookRecovery::fileFor(dir.path(), QStringLiteral("/x/a.mqdPrime"),
                                                   QStringLiteral("42"));
    NotebookFile::save(path, copy);
    const QList<NotebookRecovery::Copy> copies = NotebookRecovery::list(dir.path());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].notebookFile, QStringLiteral("/x/a.mqdPrime"));
    EXPECT_EQ(copies[0].processId, 42);

    NotebookXml restored = NotebookXml::parse(saved.serialize());
    EXPECT_EQ(NotebookRecovery::apply(NotebookFile::load(path), restored), 2);
    EXPECT_EQ(shape(restored), QStringLiteral("one=one .two=two changed"));
    EXPECT_FALSE(restored.element(QStringLiteral("Note3")));

    EXPECT_TRUE(NotebookRecovery::holdsNothingNew(NotebookFile::load(path), restored));
    EXPECT_FALSE(NotebookRecovery::holdsNothingNew(NotebookFile::load(path), saved));
}

// Two notebooks of one name, and two windows of one notebook, each keep a recovery file of
// their own: a shared one gave back only the last writer's work.
TEST(NotebookRecovery, EachNotebookAndWindowHasItsOwnFile)
{
    const QString folder = QStringLiteral("/data/recovery");
    const auto file = [&](const char *notebook, const char *owner) {
        return NotebookRecovery::fileFor(folder, QString::fromLatin1(notebook),
                                         QString::fromLatin1(owner));
    };
    const std::pair<QString, qint64> files[] = {{file("/x/a.mqdPrime", "7"), 7},
                                                {file("/y/a.mqdPrime", "7"), 7},
                                                {file("/x/a.mqdPrime", "8"), 8},
                                                {file("/x/a.mqdPrime", "7_2"), 7},
                                                {file("", "7"), 7},
                                                {file("", "7_2"), 7}};
    QSet<QString> distinct;
    for (const auto &[name, process] : files) {
        distinct.insert(name);
        EXPECT_TRUE(name.startsWith(folder + u'/')) << name.toStdString();
        EXPECT_EQ(NotebookRecovery::processOfFile(name), process) << name.toStdString();
        EXPECT_EQ(NotebookRecovery::processOfFile(NotebookRecovery::baseFileFor(name)), process);
    }
    EXPECT_EQ(distinct.size(), qsizetype(std::size(files)));
}

TEST(NotebookMerge, TakesEachSidesChangesByNoteId)
{
    using Notes = QList<std::tuple<int, QString, int>>;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    struct Case
    {
        const char *what;
        std::function<void(NotebookXml &ours, NotebookXml &theirs)> edit;
        Notes oursTree, theirsTree; // empty: as the base
        const char *expected;
    };
    const Notes base {{1, a, 0}, {2, b, 0}, {3, c, 2}};
    const Case cases[] = {
        {"nothing changed", [](NotebookXml &, NotebookXml &) {}, {}, {}, "A=A B=B .C=C"},
        {"changed there",
         [](NotebookXml &, NotebookXml &t) { setNote(t, 1, "A2"); },
         {},
         {},
         "A=A2 B=B .C=C"},
        {"changed here",
         [](NotebookXml &o, NotebookXml &) { setNote(o, 1, "A1"); },
         {},
         {},
         "A=A1 B=B .C=C"},
        {"changed on both sides",
         [](NotebookXml &o, NotebookXml &t) {
             setNote(o, 1, "A1");
             setNote(t, 1, "A2");
         },
         {},
         {},
         "A=A1 A (other version)=A2 B=B .C=C"},
        {"added on each side under the same id",
         [](NotebookXml &o, NotebookXml &t) {
             setNote(o, 4, "mine");
             setNote(t, 4, "theirs");
         },
         {{1, a, 0}, {2, b, 0}, {3, c, 2}, {4, QStringLiteral("D"), 0}},
         {{1, a, 0}, {2, b, 0}, {3, c, 2}, {4, QStringLiteral("E"), 0}},
         "A=A B=B .C=C D=mine E=theirs"},
        {"deleted there, untouched here",
         [](NotebookXml &, NotebookXml &) {},
         {},
         {{1, a, 0}, {2, b, 0}},
         "A=A B=B"},
        {"renamed here, deleted there",
         [](NotebookXml &o, NotebookXml &) { setNote(o, 3, "C"); },
         {{1, a, 0}, {2, b, 0}, {3, QStringLiteral("C renamed"), 2}},
         {{1, a, 0}, {2, b, 0}},
         "A=A B=B .C renamed=C"},
        {"deleted here, renamed there",
         [](NotebookXml &, NotebookXml &t) { setNote(t, 3, "C"); },
         {{1, a, 0}, {2, b, 0}},
         {{1, a, 0}, {2, b, 0}, {3, QStringLiteral("C renamed"), 2}},
         "A=A B=B .C renamed=C"},
        {"deleted here, changed there",
         [](NotebookXml &, NotebookXml &t) { setNote(t, 3, "C2"); },
         {{1, a, 0}, {2, b, 0}},
         {},
         "A=A B=B .C=C2"},
        {"moved there",
         [](NotebookXml &, NotebookXml &) {},
         {},
         {{1, a, 0}, {3, c, 1}, {2, b, 0}},
         "A=A .C=C B=B"},
        {"moved into each other on both sides",
         [](NotebookXml &, NotebookXml &) {},
         {{1, a, 0}, {2, b, 1}, {3, c, 2}},
         {{2, b, 0}, {3, c, 2}, {1, a, 3}},
         "A=A .B=B ..C=C"},
    };
    for (const Case &test : cases) {
        const NotebookXml baseXml = notebook(base);
        NotebookXml ours = test.oursTree.isEmpty() ? notebook(base) : notebook(test.oursTree);
        NotebookXml theirs = test.theirsTree.isEmpty() ? notebook(base) : notebook(test.theirsTree);
        // Records the trees no longer hold are removed, as a save does.
        for (int id = 1; id <= 4; ++id) {
            const auto has = [&](const Notes &notes) {
                return std::any_of(notes.begin(), notes.end(),
                                   [&](const auto &n) { return std::get<0>(n) == id; });
            };
            if (!test.oursTree.isEmpty() && !has(test.oursTree))
                ours.removeElement(QStringLiteral("Note%1").arg(id));
            if (!test.theirsTree.isEmpty() && !has(test.theirsTree))
                theirs.removeElement(QStringLiteral("Note%1").arg(id));
        }
        test.edit(ours, theirs);
        const NotebookMerge::Result merged = NotebookMerge::merge(baseXml, ours, theirs);
        EXPECT_EQ(shape(merged.notebook), QString::fromUtf8(test.expected)) << test.what;
        EXPECT_FALSE(merged.summary.isEmpty()) << test.what;
    }
}

// Every kind of record a note keeps goes through the merge as the note's text does: a kind the
// merge did not know was emptied in the merged notebook (sheets were, once).
TEST(NotebookMerge, KnowsEveryKindOfRecordANoteKeeps)
{
    const auto withRecord = [](const char *kind, const char *text) {
        NotebookXml xml = notebook({{1, QStringLiteral("A"), 0}});
        xml.replaceElement(NoteRecords::name(kind, 1), [&](pugi::xml_node element) {
            element.append_child(pugi::node_pcdata).set_value(text);
        });
        return xml;
    };
    const auto recordText = [](const NotebookXml &xml, const char *kind, int id) {
        const pugi::xml_node element = xml.element(NoteRecords::name(kind, id));
        return element ? QString::fromUtf8(element.text().get()) : QStringLiteral("<none>");
    };
    for (const char *kind : NoteRecords::kinds()) {
        const NotebookXml base = withRecord(kind, "base");
        // Changed on one side: that side's record is taken.
        for (const bool theirSide : {false, true}) {
            const NotebookXml changed = withRecord(kind, "changed");
            const NotebookMerge::Result merged = theirSide
                ? NotebookMerge::merge(base, base, changed)
                : NotebookMerge::merge(base, changed, base);
            EXPECT_EQ(recordText(merged.notebook, kind, 1), QStringLiteral("changed"))
                << kind << (theirSide ? " changed there" : " changed here");
        }
        // Changed on both: ours stays, theirs goes into the "(other version)" note.
        const NotebookMerge::Result both
            = NotebookMerge::merge(base, withRecord(kind, "mine"), withRecord(kind, "theirs"));
        EXPECT_EQ(recordText(both.notebook, kind, 1), QStringLiteral("mine")) << kind;
        EXPECT_EQ(both.bothChanged, 1) << kind;
        const RebuiltTree tree = TreeRecords::read(both.notebook, 0);
        ASSERT_EQ(tree.nodes.size(), 2u) << kind;
        EXPECT_EQ(recordText(both.notebook, kind, tree.nodes[1].nodeId), QStringLiteral("theirs"))
            << kind;
    }
}

// A sync tool's conflict copy may be older than the base: nothing of it may undo or delete what
// ours holds; what differs is kept beside.
TEST(NotebookMerge, ACopyOfUnknownAgeNeverUndoesOrDeletes)
{
    using Notes = QList<std::tuple<int, QString, int>>;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    struct Case
    {
        const char *what;
        Notes theirsTree;
        std::function<void(NotebookXml &ours, NotebookXml &theirs)> edit;
        const char *expected;
    };
    const Notes base {{1, a, 0}, {2, b, 0}};
    const Case cases[] = {
        {"theirs lacks a note (made before it)",
         {{1, a, 0}},
         [](NotebookXml &, NotebookXml &) {},
         "A=A B=B"},
        {"theirs holds an older text",
         {},
         [](NotebookXml &, NotebookXml &t) { setNote(t, 1, "A0"); },
         "A=A A (other version)=A0 B=B"},
        {"theirs as the base, ours changed",
         {},
         [](NotebookXml &o, NotebookXml &) { setNote(o, 1, "A1"); },
         "A=A1 B=B"},
        {"theirs renamed or moved",
         {{2, b, 0}, {1, QStringLiteral("Z"), 2}},
         [](NotebookXml &, NotebookXml &t) { setNote(t, 1, "A"); },
         "A=A B=B"},
        {"theirs added a note",
         {{1, a, 0}, {2, b, 0}, {3, QStringLiteral("C"), 0}},
         [](NotebookXml &, NotebookXml &t) { setNote(t, 3, "C"); },
         "A=A B=B C=C"},
    };
    for (const Case &test : cases) {
        const NotebookXml baseXml = notebook(base);
        NotebookXml ours = notebook(base);
        NotebookXml theirs = test.theirsTree.isEmpty() ? notebook(base) : notebook(test.theirsTree);
        test.edit(ours, theirs);
        const NotebookMerge::Result merged
            = NotebookMerge::merge(baseXml, ours, theirs, NotebookMerge::Theirs::OfUnknownAge);
        EXPECT_EQ(shape(merged.notebook), QString::fromUtf8(test.expected)) << test.what;
    }
    // A version ours holds already, from an earlier copy, does not come in again: copies that
    // keep bringing old versions do not make the notebook grow.
    NotebookXml ours
        = notebook({{1, a, 0}, {3, QStringLiteral("A (other version)"), 0}, {2, b, 0}});
    setNote(ours, 3, "A0");
    NotebookXml theirs = notebook(base);
    setNote(theirs, 1, "A0");
    const NotebookMerge::Result again
        = NotebookMerge::merge(notebook(base), ours, theirs, NotebookMerge::Theirs::OfUnknownAge);
    EXPECT_EQ(shape(again.notebook), QStringLiteral("A=A A (other version)=A0 B=B"));
}

TEST(NoteRecords, NamesOfRecordsAreReadBackToTheirKindAndNote)
{
    for (const char *kind : NoteRecords::kinds()) {
        const auto parsed = NoteRecords::parseName(NoteRecords::name(kind, 42).toUtf8());
        ASSERT_TRUE(parsed) << kind;
        EXPECT_STREQ(parsed->kind, kind);
        EXPECT_EQ(parsed->nodeId, 42);
    }
    for (const char *other : {"Tree", "Properties", "Notebook", "Note", "Sheet+1", "Task1x"})
        EXPECT_FALSE(NoteRecords::parseName(other)) << other;
    EXPECT_EQ(NoteRecords::parseName("Note-3")->nodeId, -3);
}

TEST(SyncConflicts, KnowsTheConflictCopiesOfSyncToolsAndNoOthers)
{
    const struct
    {
        const char *name;
        bool conflict;
    } cases[] = {
        {"notes.sync-conflict-20261214-105300-ABCDEF7.mqdPrime", true}, // Syncthing
        {"notes (conflicted copy 2026-12-14 105300).mqdPrime", true}, // Nextcloud
        {"notes (Ann's conflicted copy 2026-12-14).mqdPrime", true}, // Dropbox
        {"notes_conflict-20261214-105300.mqdPrime", true}, // ownCloud
        {"Notes.SYNC-CONFLICT-20261214-105300-ABCDEF7.MQDPRIME", false}, // another notebook
        {"notes.mqdPrime", false},
        {"notes (conflict 2026-12-14).mqdPrime", false}, // the program's own Keep both
        {"notes2.sync-conflict-20261214-105300-ABCDEF7.mqdPrime", false},
        {"notes.sync-conflict-20261214-105300-ABCDEF7.mqdPrime.tmp", false},
        {"notes (conflicted copy 2026-12-14 105300).txt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SyncConflicts::isConflictCopy(QString::fromUtf8(c.name),
                                                QStringLiteral("notes.mqdPrime")),
                  c.conflict)
            << c.name;
    EXPECT_TRUE(SyncConflicts::isConflictCopy(
        QStringLiteral("a+b (1).sync-conflict-20261214-105300-X.mqdPrime"),
        QStringLiteral("a+b (1).mqdPrime")))
        << "the name's own characters are taken literally";
}

} // namespace
