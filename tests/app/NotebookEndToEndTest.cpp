// The notebook driven through the real main window, with scripted dialogs.
#include "DeepNotebooks.h"
#include "ImageView.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TaskListView.h"
#include "TfrmMain.h"
#include "TmpfsMount.h"
#include "TreeCommands.h"
#include "TreeRecords.h"
#include "UserInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NotebookWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    Notebook &nb() { return window.notebook(); }
    QTreeWidget &tree() { return *window.tvNotesMaster(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    void addNote(const QString &title, bool asChild)
    {
        dialogs.inputAnswers.enqueue(title);
        window.runCommand([&] {
            asChild ? window.treeCommands().ToolButton3Click()
                    : window.treeCommands().ToolButton5Click();
        });
    }
    void type(const QString &text) { QTest::keyClicks(window.reEdit(), text); }
    // Making a node current shows its note.
    void click(QTreeWidgetItem *item) { tree().setCurrentItem(item); }
    QStringList shape()
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            lines << QString(depth, u'-') + (*it)->text(0) + u'#'
                             + QString::number(Notebook::nodeId(*it));
        }
        return lines;
    }
    QString noteText() { return window.reEdit()->plainText(); }
    void saveAs(const QString &file)
    {
        dialogs.fileAnswers.enqueue(file);
        window.runCommand([&] { nb().MenuItem17Click(); });
        nb().waitForSave(); // the save runs in the background
    }

    ScriptedDialogs dialogs;
    TfrmMain window{dialogs};
    QTemporaryDir dir;
};

TEST_F(NotebookWindow, NotesTextPicturesAndTasksSurviveSaveAndReopen)
{
    addNote(QStringLiteral("Home"), false);
    type(QStringLiteral("Hello home"));
    addNote(QStringLiteral("Kitchen"), true);
    type(QStringLiteral("Kitchen text"));
    window.picture().loadBytes(pngBytes());
    const QByteArray jpeg = window.picture().jpegBytes();
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << "a PNG is kept as JPEG";
    const TaskRecord task{true, QStringLiteral("Buy milk"),
                          {QStringLiteral("01/02/2026"), QStringLiteral("02/02/2026"),
                           QStringLiteral("High"), QStringLiteral("two litres"),
                           QStringLiteral("0")}};
    window.taskList().addTask(task);
    click(tree().topLevelItem(0));
    addNote(QStringLiteral("Garden"), true);
    click(tree().topLevelItem(0)->child(0)); // Kitchen, the note on show when saving
    EXPECT_EQ(noteText(), QStringLiteral("Kitchen text"));

    const QString file = path(QStringLiteral("house.mqdPrime"));
    saveAs(file);
    EXPECT_TRUE(readFile(file).startsWith("\x78\xDA"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [house.mqdPrime]"));
    EXPECT_FALSE(nb().FChanged);

    ScriptedDialogs otherDialogs;
    TfrmMain other(otherDialogs);
    other.show();
    other.openFromCommandLine(file);
    ASSERT_TRUE(otherDialogs.errors.isEmpty()) << otherDialogs.errors.join(u' ').toStdString();
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [house.mqdPrime]"));
    QStringList otherShape;
    for (QTreeWidgetItemIterator it(other.tvNotesMaster()); *it; ++it)
        otherShape << (*it)->text(0) + u'#' + QString::number(Notebook::nodeId(*it));
    EXPECT_EQ(otherShape, QStringList({QStringLiteral("Home#1"), QStringLiteral("Kitchen#2"),
                                       QStringLiteral("Garden#3")}));
    EXPECT_EQ(other.notebook().FCurrentNodeId, 2) << "the last note on show comes back";
    EXPECT_EQ(other.notebook().FNextNodeId, 3);
    EXPECT_EQ(other.reEdit()->plainText(), QStringLiteral("Kitchen text"));
    EXPECT_EQ(other.picture().jpegBytes(), jpeg) << "JPEG bytes are stored as they are";
    EXPECT_EQ(other.taskList().tasks(), QList<TaskRecord>{task});

    other.tvNotesMaster()->setCurrentItem(other.tvNotesMaster()->topLevelItem(0));
    other.notebook().LoadSelectedNode();
    EXPECT_EQ(other.reEdit()->plainText(), QStringLiteral("Hello home"));
    EXPECT_FALSE(other.picture().hasPicture());
    EXPECT_EQ(other.taskList().taskCount(), 0);
}

TEST_F(NotebookWindow, FailedOpenLeavesTheNotebookAsItWas)
{
    addNote(QStringLiteral("Keep"), false);
    type(QStringLiteral("kept text"));
    const QString good = path(QStringLiteral("good.mqdPrime"));
    saveAs(good);
    const QString title = window.windowTitle();

    const QByteArray valid = readFile(good);
    const QByteArray badXml = NotebookContainer::compress("<JotpadDocument><Tree>");
    const QByteArray badNumber = NotebookContainer::compress(
            "<JotpadDocument><Tree><Settings IDX='x' Count='1'/></Tree></JotpadDocument>");
    QByteArray badChecksum = valid;
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.back() ^ 0x55);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not zlib", "hello, this is no notebook"},
        {"truncated", valid.left(valid.size() / 2)},
        {"bad checksum", badChecksum},
        {"not well-formed XML", badXml},
        {"non-integer attribute", badNumber},
        {"empty", QByteArray()},
        {"tree deeper than the limit", NotebookContainer::compress(chainTreeXml(30000))},
        {"record nested deeper than the limit",
         NotebookContainer::compress(nestedRecordXml(25000))},
    };
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".mqdPrime"));
        writeFile(file, c.bytes);
        dialogs.errors.clear();
        window.openFromCommandLine(file);
        EXPECT_EQ(dialogs.errors.size(), 1) << c.name;
        EXPECT_EQ(nb().FFileName, good) << c.name;
        EXPECT_EQ(window.windowTitle(), title) << c.name;
        EXPECT_EQ(shape(), QStringList{QStringLiteral("Keep#1")}) << c.name;
        EXPECT_EQ(noteText(), QStringLiteral("kept text")) << c.name;
    }
    dialogs.errors.clear();
    window.openFromCommandLine(path(QStringLiteral("missing.mqdPrime")));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("missing.mqdPrime")));
    dialogs.errors.clear();
}

TEST_F(NotebookWindow, TheDeepestTreeAllowedOpensExpandsAndTakesNoDeeperNote)
{
    const QString file = path(QStringLiteral("deep.mqdPrime"));
    writeFile(file, NotebookContainer::compress(chainTreeXml(TreeRecords::MaxLevel + 1)));
    window.openFromCommandLine(file);
    ASSERT_EQ(nb().FFileName, file);
    tree().expandAll();
    const QImage shown = window.grab().toImage();
    EXPECT_FALSE(shown.isNull());

    QTreeWidgetItem *deepest = tree().topLevelItem(0);
    while (deepest->childCount() > 0)
        deepest = deepest->child(0);
    EXPECT_EQ(deepest->text(0), QStringLiteral("n1000"));
    click(deepest);
    window.runCommand([&] { window.treeCommands().ToolButton3Click(); });
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("deepest level")));
    dialogs.errors.clear();
    EXPECT_EQ(deepest->childCount(), 0);
    EXPECT_FALSE(nb().FChanged);

    // A child one level higher is still taken; then the whole chain goes in one delete.
    click(deepest->parent());
    addNote(QStringLiteral("sibling"), true);
    EXPECT_EQ(nb().selectedNode()->text(0), QStringLiteral("sibling"));
    tree().setCurrentItem(tree().topLevelItem(0));
    window.runCommand([&] { window.treeCommands().ToolButton7Click(); });
    EXPECT_EQ(tree().topLevelItemCount(), 0);
}

TEST_F(NotebookWindow, HandMadeFilesOpenWithAnyRootAndExtension)
{
    const QByteArray xml =
            "<?xml version=\"1.0\"?><SomethingElse>"
            "<Note7>" + QByteArray("{\\rtf1 from a jpd}").toBase64() + "</Note7>"
            "<Tree><Settings IDX=\"7\" Count=\"1\"/>"
            "<Tree0 Text=\"Only\" Level=\"0\" StateIndex=\"7\" IconIndex=\"-1\"/></Tree>"
            "</SomethingElse>";
    const QString file = path(QStringLiteral("old.JPD"));
    writeFile(file, NotebookContainer::compress(xml));
    window.openFromCommandLine(file);
    EXPECT_EQ(shape(), QStringList{QStringLiteral("Only#7")});
    EXPECT_EQ(noteText(), QStringLiteral("from a jpd"));
    EXPECT_EQ(Notebook::iconIndex(tree().topLevelItem(0)), 1) << "automatic leaf icon";

    addNote(QStringLiteral("Next"), false);
    EXPECT_EQ(Notebook::nodeId(tree().topLevelItem(1)), 8) << "new ids continue after IDX";
}

TEST_F(NotebookWindow, NoTreeElementGivesTheMessageAndAnEmptyTree)
{
    const QString file = path(QStringLiteral("notree.mqdPrime"));
    writeFile(file, NotebookContainer::compress("<JotpadDocument/>"));
    window.openFromCommandLine(file);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Error with file")});
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(nb().FFileName, file);
}

TEST_F(NotebookWindow, LastEditedByAnotherUserIsToldOnce)
{
    NotebookXml xml;
    TreeRecords::write(xml, 2, {{QStringLiteral("A"), 0, 1, -1, 0}, {QStringLiteral("B"), 0, 2, -1, 0}});
    NoteRecords::writeSettings(xml, 1, {0, 27, 101, 0, QStringLiteral("someone-else"), 0});
    const QString file = path(QStringLiteral("shared.mqdPrime"));
    NotebookFile::save(file, xml);
    window.openFromCommandLine(file);
    const QString expected = QStringLiteral("This Item was last edited by: \n\r[someone-else]");
    EXPECT_EQ(dialogs.messages, QStringList{expected});
    click(tree().topLevelItem(1));
    click(tree().topLevelItem(0));
    EXPECT_EQ(dialogs.messages, QStringList{expected}) << "stored under the present user since";
    EXPECT_EQ(UserInfo::editorName(),
              Xml::attribute(nb().FDocument.element(QStringLiteral("Settings1")), "Editor"));
}

TEST_F(NotebookWindow, SavePromptAlsoOffersAnUntitledNotebook)
{
    addNote(QStringLiteral("Draft"), false);
    type(QStringLiteral("do not lose me"));
    ASSERT_TRUE(nb().FChanged);
    const QString file = path(QStringLiteral("draft.mqdPrime"));
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
    dialogs.fileAnswers.enqueue(file);
    window.runCommand([&] { nb().NewDocument(); });
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Would you like to save first?")});
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - Untitled"));
    const NotebookXml saved = NotebookFile::load(file);
    EXPECT_TRUE(NoteRecords::readNote(saved, 1).has_value());

    // Answering No goes on without saving, and the notebook stays marked as changed.
    addNote(QStringLiteral("Second"), false);
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No);
    window.runCommand([&] { nb().NewDocument(); });
    EXPECT_TRUE(nb().FChanged);
    window.Timer1Timer();
    window.Timer1Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - Untitled - *"));
}

TEST_F(NotebookWindow, DeletingTheNoteOnShowForgetsItEverywhere)
{
    addNote(QStringLiteral("Parent"), false);
    addNote(QStringLiteral("Child"), true);
    type(QStringLiteral("secret child text"));
    addNote(QStringLiteral("Other"), false);
    type(QStringLiteral("other text"));
    click(tree().topLevelItem(0)->child(0));
    click(tree().topLevelItem(0));
    window.runCommand([&] { window.treeCommands().ToolButton7Click(); });
    EXPECT_EQ(shape(), QStringList{QStringLiteral("Other#3")});
    EXPECT_EQ(nb().FCurrentNodeId, 3) << "the neighbour is shown";
    EXPECT_EQ(noteText(), QStringLiteral("other text"));
    const QString file = path(QStringLiteral("deleted.mqdPrime"));
    saveAs(file);
    const QByteArray xml = NotebookContainer::decompress(readFile(file));
    EXPECT_FALSE(xml.contains("Note2")) << "the deleted note's records are not written";
    EXPECT_FALSE(xml.contains("Note1"));
    EXPECT_TRUE(xml.contains("Note3"));
}

TEST_F(NotebookWindow, NewNotesStartWithEmptyEditors)
{
    addNote(QStringLiteral("Full"), false);
    type(QStringLiteral("text"));
    window.picture().loadBytes(pngBytes());
    window.taskList().addTask({false, QStringLiteral("t"), {QString(), QString(), QString(), QString(), QStringLiteral("0")}});
    window.setPageIndex(3);
    for (bool asChild : {false, true}) {
        addNote(asChild ? QStringLiteral("Child") : QStringLiteral("Root"), asChild);
        EXPECT_EQ(noteText(), QString()) << asChild;
        EXPECT_FALSE(window.picture().hasPicture()) << asChild;
        EXPECT_EQ(window.taskList().taskCount(), 0) << asChild;
        EXPECT_EQ(window.pageIndex(), 0) << asChild;
        EXPECT_EQ(window.reEdit()->firstIndent(), asChild ? 0 : 5) << asChild;
    }
    click(tree().topLevelItem(0));
    EXPECT_EQ(noteText(), QStringLiteral("text"));
    EXPECT_TRUE(window.picture().hasPicture());
    EXPECT_EQ(window.pageIndex(), 3);
}

TEST_F(NotebookWindow, TitlesIconsAndCancelledCommands)
{
    dialogs.inputAnswers.enqueue(std::nullopt); // Add cancelled: nothing happens
    window.runCommand([&] { window.treeCommands().ToolButton3Click(); });
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_FALSE(nb().FChanged);

    addNote(QStringLiteral("Node"), false);
    const QString file = path(QStringLiteral("t.mqdPrime"));
    saveAs(file);
    tree().setCurrentItem(tree().topLevelItem(0));
    dialogs.inputAnswers.enqueue(std::nullopt); // Edit Title cancelled keeps the title ...
    window.runCommand([&] { window.treeCommands().ToolButton8Click(); });
    EXPECT_EQ(tree().topLevelItem(0)->text(0), QStringLiteral("Node"));
    EXPECT_TRUE(nb().FChanged) << "... and still marks the notebook changed";
    dialogs.inputAnswers.enqueue(QStringLiteral("Renamed"));
    window.runCommand([&] { window.treeCommands().ToolButton8Click(); });
    EXPECT_EQ(tree().topLevelItem(0)->text(0), QStringLiteral("Renamed"));

    for (auto [chosen, shown] : {std::pair{7, 7}, std::pair{2, 1}, std::pair{-1, 1}}) {
        dialogs.iconAnswers.enqueue(chosen);
        window.runCommand([&] { window.treeCommands().ToolButton16Click(); });
        nb().tvNotesMasterChange();
        EXPECT_EQ(Notebook::iconIndex(tree().topLevelItem(0)), shown) << chosen;
    }
    window.Timer1Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [t.mqdPrime] - *"));
}

TEST_F(NotebookWindow, SaveErrorsAreReportedAndNothingIsLost)
{
    addNote(QStringLiteral("Note"), false);
    const QString folder = path(QStringLiteral("a-folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    saveAs(folder); // a folder cannot become a notebook file
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    dialogs.errors.clear();

    const QString file = path(QStringLiteral("ok.mqdPrime"));
    saveAs(file);
    const QByteArray before = readFile(file);
    saveAs(path(QStringLiteral("no/such/folder/x.mqdPrime")));
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(readFile(file), before);
    dialogs.errors.clear();

    // Closing with a save that fails keeps the window, and so the notebook, open.
    nb().FFileName = folder;
    nb().FChanged = true;
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.errors.size(), 1);
    dialogs.errors.clear();
    nb().FChanged = false;
}

TEST_F(NotebookWindow, AFailedSaveKeepsTheChangeMarkAndClosingStillAsks)
{
    TmpfsMount disk(1 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    const QString ask = QStringLiteral("Would you like to save first?");
    const QString file = disk.filePath(QStringLiteral("book.mqdPrime"));
    addNote(QStringLiteral("Home"), false);
    type(QStringLiteral("first words"));
    saveAs(file);
    const QByteArray saved = readFile(file);
    ASSERT_TRUE(disk.fill());

    type(QStringLiteral(" and more"));
    // Save As onto the full disk, then Save: both fail and say why.
    saveAs(disk.filePath(QStringLiteral("copy.mqdPrime")));
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave(); // the save runs in the background and reports when it ends
    ASSERT_EQ(dialogs.errors.size(), 2);
    for (const QString &error : std::as_const(dialogs.errors))
        EXPECT_TRUE(error.contains(QLatin1String("No space left on device")))
            << error.toStdString();
    dialogs.errors.clear();
    window.Timer1Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [book.mqdPrime] - *"));
    EXPECT_TRUE(nb().FChanged);
    EXPECT_EQ(nb().FFileName, file) << "the failed Save As took the name";
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(disk.entries(), QStringList {QStringLiteral("book.mqdPrime")});

    // Closing asks; Yes tries again, fails, and the window stays open with the work in it.
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
    EXPECT_FALSE(window.close());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String("No space left on device")));
    dialogs.errors.clear();
    EXPECT_EQ(dialogs.questions, QStringList {ask});
    EXPECT_EQ(readFile(file), saved);

    // Once the disk has room, the same close saves everything.
    disk.unfill();
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(dialogs.questions, (QStringList {ask, ask}));
    const int noteId = Notebook::nodeId(tree().topLevelItem(0));
    const QByteArray rtf = NoteRecords::readNote(NotebookFile::load(file), noteId).value_or("");
    EXPECT_TRUE(rtf.contains("first words and more")) << rtf.toStdString();
}

} // namespace
