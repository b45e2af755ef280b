// The XML store, the "Tree" element and the note records, without any window.
#include "AppError.h"
#include "DeepNotebooks.h"
#include "NoteRecords.h"
#include "NotebookXml.h"
#include "TreeRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// NotebookXml::parse throws AppError on broken text, as AcceptsAnyRootAndRejectsBrokenXml
// requires.
NotebookXml parse(const QByteArray &xml)
{
    return NotebookXml::parse(xml);
}

// Gives one line per display row: two spaces of indentation for each level of depth, then title,
// '#', node id, '@', icon index. For example, "  Kitchen#2@7" is a node one level down, titled
// Kitchen, with id 2 and icon 7. row.index indexes tree.nodes.
QString treeShape(const RebuiltTree &tree)
{
    QStringList lines;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[static_cast<size_t>(row.index)];
        lines << QString(row.depth * 2, u' ') + node.title + u'#' + QString::number(node.nodeId)
                         + u'@' + QString::number(node.iconIndex);
    }
    return lines.join(u'\n');
}

TEST(NotebookXml, ReplacesTopLevelElementsInPlaceOrAppends)
{
    NotebookXml xml;
    EXPECT_STREQ(xml.root().name(), "JotpadDocument");
    xml.replaceElement(QStringLiteral("A"), [](pugi::xml_node n) { n.append_attribute("v") = 1; });
    xml.replaceElement(QStringLiteral("B"), [](pugi::xml_node n) { n.append_attribute("v") = 2; });
    // Replacing A again keeps its place ahead of B. Reading "v" back as 3 also shows the old
    // element was not kept: pugixml's attribute() returns the first attribute with that name,
    // which would otherwise still be 1.
    xml.replaceElement(QStringLiteral("A"), [](pugi::xml_node n) { n.append_attribute("v") = 3; });
    QStringList order;
    for (pugi::xml_node child : xml.root().children())
        order << QString::fromUtf8(child.name()) + QString::fromUtf8(child.attribute("v").value());
    EXPECT_EQ(order, QStringList({QStringLiteral("A3"), QStringLiteral("B2")}));

    const QByteArray text = xml.serialize();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.data();
    // Each child of the root is written on its own line with two spaces of indentation.
    EXPECT_TRUE(text.contains("\n  <A v=\"3\" />")) << text.data();
    const NotebookXml again = parse(text);
    EXPECT_EQ(Xml::attributeInt(again.element(QStringLiteral("B")), "v"), 2);
}

TEST(NotebookXml, AcceptsAnyRootAndRejectsBrokenXml)
{
    // Any root element name is accepted; only well-formedness is checked.
    EXPECT_STREQ(parse("<Other><Tree/></Other>").root().name(), "Other");
    // Empty text, an unclosed element, mismatched tags, plain text and a lone declaration must
    // each throw AppError.
    for (const char *broken : {"", "<a>", "<a></b>", "not xml", "<?xml version=\"1.0\"?>"})
        EXPECT_THROW(parse(broken), AppError) << broken;
}

TEST(NotebookXml, RefusesNestingDeeperThanTheLimitWithAClearMessage)
{
    // The record itself is the first level below the root.
    const int limit = NotebookXml::MaxDepth;
    // One level past the limit and two far deeper inputs must all fail the same way, as AppError
    // with the depth in its message.
    for (int levels : {limit + 1, 25000, 1000000}) {
        try {
            parse(nestedRecordXml(levels));
            // Reached only if parse returned instead of throwing.
            ADD_FAILURE() << levels << " levels were accepted";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("more than 256 levels")))
                << error.message().toStdString();
        }
    }
    // At the limit everything works, replacing the deep record in place included.
    NotebookXml xml = parse(nestedRecordXml(limit));
    // The deepest record accepted can still be replaced, and its new text is read back below.
    xml.replaceElement(QStringLiteral("Note1"), [](pugi::xml_node note) {
        note.append_child(pugi::node_pcdata).set_value("e30=");
    });
    EXPECT_STREQ(xml.element(QStringLiteral("Note1")).first_child().value(), "e30=");
}

TEST(NotebookXml, WritesTheDeepestNotebookAllowedAndReadsItBack)
{
    // The program's own records are indented as they always were.
    NotebookXml shallow;
    // The empty sub-items are still written, as empty attributes in a fixed order; the expected
    // text pins both that order and the four-space indentation of the task row.
    NoteRecords::writeTasks(shallow, 3, {{true, QStringLiteral("t"), {}}});
    EXPECT_TRUE(shallow.serialize().endsWith(
        "<JotpadDocument>\n  <Task3>\n    <Task3IDX0 Checked=\"True\" Task=\"t\" Start=\"\" "
        "Due=\"\" Priority=\"\" Notes=\"\" Time=\"\" />\n  </Task3>\n</JotpadDocument>\n"))
        << shallow.serialize().constData();

    // The deepest notebook allowed writes text that reads back the same.
    const QByteArray written = parse(nestedRecordXml(NotebookXml::MaxDepth)).serialize();
    // Parsing and writing again gives identical bytes, so repeated saves do not change the file.
    EXPECT_EQ(parse(written).serialize(), written);
}

TEST(NotebookXml, TextBesideTheRecordsIsWrittenAsItStands)
{
    // A hand-made file with text among the root's children: writing what was read back gives
    // the same text, so saves do not pile up line breaks around it.
    for (const char *input :
         {"<JotpadDocument><Note1>e30=</Note1>:Picture1/><Settings1 A=\"1\"/></JotpadDocument>",
          "<JotpadDocument>text first<Note1>e30=</Note1></JotpadDocument>",
          "<JotpadDocument><Note1>e30=</Note1><![CDATA[ kept ]]></JotpadDocument>"}) {
        const QByteArray once = parse(input).serialize();
        EXPECT_EQ(parse(once).serialize(), once) << input;
        const NotebookXml read = parse(input), reread = parse(once);
        // pugixml's text() returns the first text or CDATA child, so this checks that the root's
        // text survives a write and a read unchanged.
        EXPECT_STREQ(reread.root().text().get(), read.root().text().get()) << input;
    }
}

TEST(NotebookXml, WritingGrowsWithTheInputNotWithItsNesting)
{
    // Many chains nested as deep as reading allows: indented line by line, each closing tag
    // would carry up to 500 spaces and the text would be written ~70 times its size.
    const int chains = 200;
    const int levels = NotebookXml::MaxDepth - 1;
    // Each chain opens levels − 1 elements and then closes them all. 200 such chains sit side by
    // side inside Note1, which keeps the whole input within the depth that reading allows.
    const QByteArray chain
        = QByteArray("<x>").repeated(levels - 1) + QByteArray("</x>").repeated(levels - 1);
    const QByteArray input = "<JotpadDocument><Task3><Task3IDX0 Task=\"shallow\"/></Task3><Note1>"
        + chain.repeated(chains) + "</Note1></JotpadDocument>";
    const QByteArray written = parse(input).serialize();
    // Output below twice the input shows that deep elements are not padded with indentation in
    // proportion to their depth.
    EXPECT_LT(written.size(), 2 * input.size());
    EXPECT_EQ(parse(written).serialize(), written);
    // The shallow record beside it keeps its indentation.
    EXPECT_TRUE(written.contains("<Task3>\n    <Task3IDX0 "));
}

TEST(NotebookXml, IntegersAreStrictDecimal)
{
    struct Case
    {
        const char *text;
        bool valid;
        int value;
    };
    // A leading '+' and leading zeros are accepted. Empty text, a decimal point, letters, a
    // leading space, hex notation, and a value beyond the range of int are refused.
    for (const Case &c : {Case{"12", true, 12}, Case{"-1", true, -1}, Case{"+7", true, 7},
                          Case{"007", true, 7}, Case{"", false, 0}, Case{"1.5", false, 0},
                          Case{"abc", false, 0}, Case{" 3", false, 0}, Case{"0x10", false, 0},
                          Case{"99999999999", false, 0}}) {
        // isInt and toInt must agree: toInt throws AppError exactly where isInt returns false.
        EXPECT_EQ(Xml::isInt(QString::fromLatin1(c.text)), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(Xml::toInt(QString::fromLatin1(c.text)), c.value);
        else
            EXPECT_THROW(Xml::toInt(QString::fromLatin1(c.text)), AppError) << c.text;
    }
}

TEST(TreeRecords, ThreeLevelsSaveAndRebuildWithTheSameShape)
{
    // The fields go, in order, to Text, Level, StateIndex, IconIndex and Owner, as the expected
    // text below shows. Entries at level 0 get no Owner attribute.
    const QList<TreeEntry> entries = {
        {QStringLiteral("Home"), 0, 1, 0, 0},       {QStringLiteral("Kitchen"), 1, 2, 7, 1},
        {QStringLiteral("Recipes"), 2, 5, 1, 2},    {QStringLiteral("Garden"), 1, 3, 1, 1},
        {QStringLiteral("Work \"A&B\" <x>"), 0, 4, 12, 0},
    };
    NotebookXml xml;
    // 9 becomes the Settings IDX; Count is the number of entries.
    TreeRecords::write(xml, 9, entries);
    const QByteArray text = xml.serialize();
    EXPECT_TRUE(text.contains("<Settings IDX=\"9\" Count=\"5\" />")) << text.data();
    // The quotes, ampersand and angle brackets in the last title are escaped when written, and
    // they read back as they were.
    EXPECT_TRUE(text.contains("<Tree0 Text=\"Home\" Level=\"0\" StateIndex=\"1\" IconIndex=\"0\" />"));
    EXPECT_TRUE(text.contains(
            "<Tree2 Text=\"Recipes\" Level=\"2\" StateIndex=\"5\" IconIndex=\"1\" Owner=\"2\" />"));

    // The second argument is the nextNodeId returned when there is no Tree element; here IDX
    // supplies 9.
    const RebuiltTree tree = TreeRecords::read(parse(text), 0);
    EXPECT_EQ(tree.nextNodeId, 9);
    EXPECT_EQ(treeShape(tree), QStringLiteral("Home#1@0\n  Kitchen#2@7\n    Recipes#5@1\n"
                                              "  Garden#3@1\nWork \"A&B\" <x>#4@12"));
}

TEST(TreeRecords, HandMadeTreesFollowTheRebuildRules)
{
    struct Case
    {
        const char *name;
        QByteArray tree;
        const char *shape;
    };
    // Each case name states the rule it tests. In the last case IDX is 10, so Tree1, which has no
    // StateIndex, gets the fresh id 11, and a missing IconIndex reads as -1.
    const Case cases[] = {
        {"child listed before its parent becomes top-level",
         "<Tree0 Text='c' Level='1' StateIndex='2' IconIndex='1' Owner='1'/>"
         "<Tree1 Text='p' Level='0' StateIndex='1' IconIndex='0'/>",
         "c#2@1\np#1@0"},
        {"the order of the elements in the file does not matter, their positions do",
         "<Tree1 Text='c' Level='1' StateIndex='2' IconIndex='1' Owner='1'/>"
         "<Tree0 Text='p' Level='0' StateIndex='1' IconIndex='0'/>",
         "p#1@0\n  c#2@1"},
        {"missing positions are skipped, the rest keep their order",
         "<Tree0 Text='a' Level='0' StateIndex='1' IconIndex='1'/>"
         "<Tree3 Text='b' Level='0' StateIndex='2' IconIndex='1'/>",
         "a#1@1\nb#2@1"},
        {"duplicate ids: children attach to the later node in display order",
         "<Tree0 Text='first' Level='0' StateIndex='7' IconIndex='1'/>"
         "<Tree1 Text='second' Level='0' StateIndex='7' IconIndex='1'/>"
         "<Tree2 Text='kid' Level='1' StateIndex='8' IconIndex='1' Owner='7'/>",
         "first#7@1\nsecond#7@1\n  kid#8@1"},
        {"a deeper duplicate that comes later in display order wins",
         "<Tree0 Text='top' Level='0' StateIndex='1' IconIndex='1'/>"
         "<Tree1 Text='other' Level='0' StateIndex='2' IconIndex='1'/>"
         "<Tree2 Text='dup' Level='1' StateIndex='9' IconIndex='1' Owner='1'/>"
         "<Tree3 Text='dup2' Level='1' StateIndex='9' IconIndex='1' Owner='2'/>"
         "<Tree4 Text='kid' Level='1' StateIndex='3' IconIndex='1' Owner='9'/>",
         "top#1@1\n  dup#9@1\nother#2@1\n  dup2#9@1\n    kid#3@1"},
        {"negative level is skipped, unknown owner goes to the top",
         "<Tree0 Text='neg' Level='-1' StateIndex='1' IconIndex='1'/>"
         "<Tree1 Text='orphan' Level='2' StateIndex='2' IconIndex='5' Owner='99'/>",
         "orphan#2@5"},
        {"positions at or past Count are not read",
         "<Tree0 Text='in' Level='0' StateIndex='1' IconIndex='1'/>"
         "<Tree2 Text='out' Level='0' StateIndex='2' IconIndex='1'/>",
         "in#1@1"},
        {"missing attributes: no text, level 0, automatic icon, fresh id above IDX",
         "<Tree0 Level='0' StateIndex='1'/><Tree1 Text='no id'/>", "#1@-1\nno id#11@-1"},
    };
    for (const Case &c : cases) {
        // Only the "positions at or past" case uses Count 2, which puts its Tree2 beyond Count.
        // The other cases use 5, which is enough for every position they list.
        const QByteArray count = QByteArray(c.name).startsWith("positions at or past") ? "2" : "5";
        const QByteArray xml = "<JotpadDocument><Tree><Settings IDX='10' Count='" + count + "'/>"
                               + c.tree + "</Tree></JotpadDocument>";
        EXPECT_EQ(treeShape(TreeRecords::read(parse(xml), 0)), QString::fromUtf8(c.shape))
                << c.name;
    }
}

// The owners found against the rule applied literally to the tree built so far: the last node
// in display order that carries the owner id. Few ids among many nodes make most of them shared,
// and the levels wander, so the trees grow both deep and wide.
TEST(TreeRecords, OwnersFollowTheRuleInTreesOfAnyShape)
{
    std::mt19937 random(2025);
    for (int round = 0; round < 300; ++round) {
        // Between 1 and 60 entries, ids and owners drawn from 1 to at most 6 values, and levels
        // from 0 to 3. The ids therefore repeat often, and owners often match several nodes.
        const int count = 1 + int(random() % 60);
        const int idRange = 1 + int(random() % 6);
        struct Entry
        {
            int level, id, owner;
        };
        std::vector<Entry> entries;
        QByteArray xml = "<J><Tree><Settings IDX='0' Count='" + QByteArray::number(count) + "'/>";
        for (int i = 0; i < count; ++i) {
            const Entry e{int(random() % 4), 1 + int(random() % idRange),
                          1 + int(random() % idRange)};
            entries.push_back(e);
            xml += "<Tree" + QByteArray::number(i) + " Level='" + QByteArray::number(e.level)
                    + "' StateIndex='" + QByteArray::number(e.id) + "' Owner='"
                    + QByteArray::number(e.owner) + "'/>";
        }
        xml += "</Tree></J>";

        // A reference model of the rule: before adding each entry, walk the nodes built so far in
        // display order and take the last one whose id equals the owner. Level 0, or no match at
        // all, makes a top-level node.
        std::vector<int> parents;
        std::vector<std::vector<int>> children;
        std::vector<int> topLevel;
        for (const Entry &e : entries) {
            std::vector<int> shown; // display order of the nodes added so far
            // std::function gives the lambda a name it can call for the recursive depth-first
            // walk.
            const std::function<void(int)> walk = [&](int node) {
                shown.push_back(node);
                for (const int child : children[size_t(node)])
                    walk(child);
            };
            for (const int node : topLevel)
                walk(node);
            int parent = -1;
            // No break, so a later match overwrites an earlier one and the last node in display
            // order wins.
            for (const int node : shown) {
                if (e.level > 0 && entries[size_t(node)].id == e.owner)
                    parent = node;
            }
            (parent < 0 ? topLevel : children[size_t(parent)]).push_back(int(parents.size()));
            parents.push_back(parent);
            children.emplace_back();
        }

        const RebuiltTree tree = TreeRecords::read(parse(xml), 0);
        // The sizes are checked first, so indexing tree.nodes below stays in range.
        ASSERT_EQ(tree.nodes.size(), entries.size()) << xml.constData();
        for (size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ(tree.nodes[i].parent, parents[i]) << "node " << i << " of " << xml.constData();
    }
}

TEST(TreeRecords, HugeCountReadsOnlyWhatIsThere)
{
    // Count is the largest int. Tree2147483646 is the last position below Count and is read;
    // Tree2147483647 equals Count and is not.
    const QByteArray xml = "<J><Tree><Settings IDX='3' Count='2147483647'/>"
                           "<Tree0 Text='a' Level='0' StateIndex='1' IconIndex='1'/>"
                           "<Tree2147483646 Text='last' Level='0' StateIndex='2' IconIndex='1'/>"
                           "<Tree2147483647 Text='past' Level='0' StateIndex='3' IconIndex='1'/>"
                           "</Tree></J>";
    EXPECT_EQ(treeShape(TreeRecords::read(parse(xml), 0)), QStringLiteral("a#1@1\nlast#2@1"));
}

TEST(TreeRecords, MissingPartsAndBadNumbers)
{
    // Without a Tree element, hasTreeElement is false and nextNodeId is the value passed in, 4.
    const RebuiltTree none = TreeRecords::read(parse("<J><Other/></J>"), 4);
    EXPECT_FALSE(none.hasTreeElement);
    EXPECT_EQ(none.nextNodeId, 4);
    const RebuiltTree bare = TreeRecords::read(parse("<J><Tree/></J>"), 4);
    EXPECT_TRUE(bare.hasTreeElement);
    EXPECT_FALSE(bare.hasSettings);
    EXPECT_TRUE(bare.nodes.empty());
    // Count 0 reads no nodes, yet IDX still sets nextNodeId.
    const RebuiltTree empty = TreeRecords::read(parse("<J><Tree><Settings IDX='41' Count='0'/></Tree></J>"), 0);
    EXPECT_EQ(empty.nextNodeId, 41);
    // Each must throw AppError: a non-numeric IDX, a fractional Count, a word for Level, a word
    // for Owner, and an IDX at the largest int, where the fresh id needed for the entry without a
    // StateIndex would not fit in an int.
    for (const char *bad : {"<Settings IDX='x' Count='0'/>", "<Settings IDX='1' Count='1.5'/>",
                            "<Settings IDX='1' Count='1'/><Tree0 Text='a' Level='zero' "
                            "StateIndex='1' IconIndex='1'/>",
                            "<Settings IDX='1' Count='1'/><Tree0 Text='a' Level='1' "
                            "StateIndex='1' IconIndex='1' Owner='one'/>",
                            "<Settings IDX='2147483647' Count='1'/><Tree0 Text='no id'/>"}) {
        const QByteArray xml = QByteArray("<J><Tree>") + bad + "</Tree></J>";
        EXPECT_THROW(TreeRecords::read(parse(xml), 0), AppError) << bad;
    }
}

TEST(TreeRecords, TreesDeeperThanTheLimitAreRefusedByName)
{
    // A chain of MaxLevel + 1 nodes is accepted; its last node sits at depth MaxLevel, the deepest
    // allowed.
    const RebuiltTree deepest
        = TreeRecords::read(parse(chainTreeXml(TreeRecords::MaxLevel + 1)), 0);
    ASSERT_EQ(deepest.nodes.size(), size_t(TreeRecords::MaxLevel + 1));
    EXPECT_EQ(TreeRecords::displayOrder(deepest).back().depth, TreeRecords::MaxLevel);
    for (int levels : {TreeRecords::MaxLevel + 2, 30000}) {
        try {
            TreeRecords::read(parse(chainTreeXml(levels)), 0);
            ADD_FAILURE() << levels << " levels were accepted";
        } catch (const AppError &error) {
            // The message names the offending node by its title and its id.
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"n1001\", id 1002")))
                << error.message().toStdString();
        }
    }
}

TEST(NoteRecords, RecordsRoundTripThroughTheXmlText)
{
    NotebookXml xml;
    const QByteArray rtf = "{\\rtf1 caf\\'e9 \\u8364?}\r\n";
    // The length is given explicitly so the embedded NUL byte stays part of the 25-byte array.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a jpeg \x00\x01", 25);
    NoteRecords::writeNote(xml, 12, rtf);
    NoteRecords::writePicture(xml, 12, jpeg);
    // A negative id with an empty picture is written as an empty element. It reads back as an
    // empty array, while an absent id such as 99 reads as no value at all.
    NoteRecords::writePicture(xml, -3, QByteArray());
    NoteRecords::writeSettings(xml, 12, {3, 27, 101, 2, QStringLiteral("anna"), 227});
    const QList<TaskRecord> tasks = {
        {true, QStringLiteral("Buy milk"),
         {QStringLiteral("01/02/2026"), QStringLiteral("03/02/2026"), QStringLiteral("High"),
          QStringLiteral("two \"litres\" & more"), QStringLiteral("61")}},
        {false, QStringLiteral("Call <Bob>"),
         {QString(), QString(), QString(), QString(), QStringLiteral("0")}},
    };
    NoteRecords::writeTasks(xml, 12, tasks);
    const QByteArray text = xml.serialize();
    // The four numbers of the settings come out as PageIndex, ColCount, RowCount and TaskCount,
    // with ImageCount written as 0.
    EXPECT_TRUE(text.contains("<Settings12 PageIndex=\"3\" ColCount=\"27\" RowCount=\"101\" "
                              "ImageCount=\"0\" TaskCount=\"2\" Editor=\"anna\" TreeWidth=\"227\" />"))
            << text.data();
    EXPECT_TRUE(text.contains("<Task12IDX0 Checked=\"True\" Task=\"Buy milk\" Start=\"01/02/2026\" "
                              "Due=\"03/02/2026\" Priority=\"High\""));
    EXPECT_TRUE(text.contains("<Picture-3 />"));
    EXPECT_TRUE(text.contains("<Note12>" + rtf.toBase64() + "</Note12>"));

    const NotebookXml again = parse(text);
    EXPECT_EQ(NoteRecords::readNote(again, 12), rtf);
    EXPECT_EQ(NoteRecords::readPicture(again, 12), jpeg);
    EXPECT_EQ(NoteRecords::readPicture(again, -3), QByteArray());
    EXPECT_FALSE(NoteRecords::readPicture(again, 99).has_value());
    EXPECT_FALSE(NoteRecords::readNote(again, 99).has_value());
    // The third argument is the number of task positions to read; the fourth is the fallback text
    // for missing dates.
    EXPECT_EQ(NoteRecords::readTasks(again, 12, 2, QStringLiteral("today")), tasks);
}

TEST(NoteRecords, OlderAndHandMadeTaskElements)
{
    // IDX2 is absent and is skipped. IDX4 lacks Due, so its sub-items stop after Start. IDX9 lies
    // past a count of 5.
    const QByteArray xml =
            "<J><Task5>"
            "<Task5IDX0 Checked='True' Task='two attributes'/>"
            "<Task5IDX1 Checked='true' Task='six' Start='s' Due='d' Priority='p' Notes='n'/>"
            "<Task5IDX3 Checked='False' Task='gap before' Start='s' Due='d' Priority='p' "
            "Notes='n' Time='9'/>"
            "<Task5IDX4 Checked='False' Task='stops at missing' Start='s' Notes='n' Time='9'/>"
            "<Task5IDX9 Checked='True' Task='past count' Start='s' Due='d' Priority='p' "
            "Notes='n' Time='1'/>"
            "</Task5></J>";
    const QList<TaskRecord> tasks =
            NoteRecords::readTasks(parse(xml), 5, 5, QStringLiteral("13/12/2026"));
    ASSERT_EQ(tasks.size(), 4);
    EXPECT_EQ(tasks[0], (TaskRecord{true, QStringLiteral("two attributes"),
                                    {QStringLiteral("13/12/2026"), QStringLiteral("13/12/2026"),
                                     QString(), QString(), QStringLiteral("0")}}));
    EXPECT_EQ(tasks[1], (TaskRecord{false, QStringLiteral("six"),
                                    {QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("p"),
                                     QStringLiteral("n"), QStringLiteral("0")}}))
            << "lower-case true is not ticked; no Time means a zero timer";
    EXPECT_EQ(tasks[2].caption, QStringLiteral("gap before"));
    EXPECT_EQ(tasks[3].subItems, QStringList({QStringLiteral("s")}));
    // A count of 0 reads nothing. The largest count reads all five elements, IDX9 included.
    EXPECT_TRUE(NoteRecords::readTasks(parse(xml), 5, 0, QString()).isEmpty());
    EXPECT_EQ(NoteRecords::readTasks(parse(xml), 5, 2147483647, QString()).size(), 5);
}

TEST(NoteRecords, Base64WithForeignCharactersDecodes)
{
    const QByteArray rtf = "{\\rtf1 hello world}";
    QByteArray broken = rtf.toBase64();
    // Line breaks, spaces, a tab and an asterisk are inserted inside the Base64 text; all of them
    // are skipped when the note is decoded.
    broken.insert(4, "\r\n  ");
    broken.insert(12, "\t*");
    const NotebookXml xml = parse("<J><Note1>" + broken + "</Note1><Note2></Note2></J>");
    EXPECT_EQ(NoteRecords::readNote(xml, 1), rtf);
    EXPECT_FALSE(NoteRecords::readNote(xml, 2).has_value()) << "empty text means no note";
}

} // namespace
