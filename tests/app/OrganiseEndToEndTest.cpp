// Searching, moving and undoing in the note tree, driven through the real main window with
// scripted dialogs.
#include "FolderImportCommand.h"
#include "ImageView.h"
#include "KeepPicture.h"
#include "NoteRecords.h"
#include "NoteTree.h"
#include "Notebook.h"
#include "NotebookExport.h"
#include "NotebookFile.h"
#include "NotebookSearch.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SearchPanel.h"
#include "TaskListView.h"
#include "TestPictures.h"
#include "TfrmExport.h"
#include "TfrmMain.h"
#include "TreeCommands.h"
#include "TreeHistory.h"
#include "TreeRecords.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

constexpr auto kMoveKeys = Qt::ControlModifier | Qt::ShiftModifier;

// A drag as the user sees it, kept when MQ_SCREENSHOTS names a folder: the window with the drop
// indicator, and the dragged note's row and the pointer where the drop would be (on a desktop both
// are windows of their own, which a grab of the main window leaves out), cut to the tree and the
// start of the editor.
void keepDragPicture(QWidget &window, QWidget &viewport, const QPixmap &row, QPoint at,
                     const char *name)
{
    const QString folder = qEnvironmentVariable("MQ_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    QImage picture = window.grab().toImage();
    const QPoint pointer = viewport.mapTo(&window, at);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.7);
    painter.drawPixmap(pointer + QPoint(-40, 6), row);
    painter.setOpacity(1);
    const QPolygonF arrow({{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow.translated(pointer));
    painter.end();
    const QPoint corner = viewport.mapTo(&window, QPoint(0, 0));
    picture.copy(QRect(0, corner.y() - 60, corner.x() + viewport.width() + 200, 200))
        .save(folder + QStringLiteral("/") + QLatin1String(name));
}

class OrganiseWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1180, 760);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    Notebook &nb() { return window.notebook(); }
    QTreeWidget &tree() { return *window.tvNotesMaster(); }
    QTreeWidgetItem *node(int id) { return nb().FindNodeById(id); }

    // Add Root, or Add under the selected note; the new note is on show.
    void addNote(const QString &title, bool asChild, const QString &text = {})
    {
        dialogs.inputAnswers.enqueue(title);
        window.runCommand([&] {
            asChild ? window.treeCommands().ToolButton3Click()
                    : window.treeCommands().ToolButton5Click();
        });
        if (!text.isEmpty())
            QTest::keyClicks(window.reEdit(), text);
    }
    void click(QTreeWidgetItem *item)
    {
        tree().setCurrentItem(item);
        window.runCommand([&] { nb().LoadSelectedNode(); });
    }
    QStringList shape()
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            lines << QString(depth, u'-') + (*it)->text(0);
        }
        return lines;
    }
    // The tree as a saved file gives it back: titles with depth, in display order.
    QStringList savedShape(const QString &file)
    {
        const RebuiltTree rebuilt = TreeRecords::read(NotebookFile::load(file), 0);
        QStringList lines;
        for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(rebuilt))
            lines << QString(row.depth, u'-') + rebuilt.nodes[size_t(row.index)].title;
        return lines;
    }
    void saveAs(const QString &file)
    {
        dialogs.fileAnswers.enqueue(file);
        window.runCommand([&] { nb().MenuItem17Click(); });
        nb().waitForSave();
    }
    void treeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = kMoveKeys)
    {
        tree().setFocus();
        QTest::keyClick(&tree(), key, modifiers);
    }
    void waitForIndex() { QTRY_VERIFY_WITH_TIMEOUT(!window.search().isBuilding(), 20000); }
    QStringList resultRows()
    {
        QStringList rows;
        QTreeWidget *results = window.searchPanel().results();
        for (int i = 0; i < results->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = results->topLevelItem(i);
            rows << row->text(0) + u'|' + row->text(1) + u'|' + row->text(3) + u'|' + row->text(2);
        }
        return rows;
    }
    QString selectedText() { return window.reEdit()->textCursor().selectedText(); }

    ScriptedDialogs dialogs;
    TfrmMain window {dialogs};
    QTemporaryDir dir;
};

TEST_F(OrganiseWindow, SearchListsEveryMatchingNoteAndWalksThroughTheMatches)
{
    addNote(QStringLiteral("Shopping"), false, QStringLiteral("Buy flour and sugar"));
    addNote(QStringLiteral("Bakery"), true, QStringLiteral("Flour here. More flour there."));
    addNote(QStringLiteral("Garden"), false, QStringLiteral("Roses"));
    window.taskList().addTask({false,
                               QStringLiteral("Order flour sacks"),
                               {QString(), QString(), QString(), QString(), QStringLiteral("0")}});
    addNote(QStringLiteral("Flour mills"), false, QStringLiteral("nothing"));
    const QString file = dir.filePath(QStringLiteral("search.mqdPrime"));
    saveAs(file);
    window.openFromCommandLine(file); // indexed afresh on the worker
    waitForIndex();

    window.action(QStringLiteral("mnuSearchNotebook"))->trigger();
    EXPECT_TRUE(window.searchDock()->isVisible());
    EXPECT_TRUE(window.searchBox()->hasFocus());
    QTest::keyClicks(window.searchBox(), QStringLiteral("flour"));
    EXPECT_EQ(resultRows(),
              QStringList({QStringLiteral("Shopping||1|Buy flour and sugar"),
                           QStringLiteral("Bakery|Shopping|2|Flour here. More flour there."),
                           QStringLiteral("Garden||1|Order flour sacks"),
                           QStringLiteral("Flour mills||1|Flour mills")}));
    EXPECT_EQ(window.searchPanel().status(), QStringLiteral("4 notes, 5 matches"));
    keepPicture(window, "search-results.png");

    // Enter on the second row shows Bakery with its first match selected; F3 walks on.
    window.searchPanel().results()->setFocus();
    window.searchPanel().setCurrentRow(1);
    QTest::keyClick(window.searchPanel().results(), Qt::Key_Return);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Bakery"));
    EXPECT_EQ(window.pageIndex(), 0);
    EXPECT_EQ(selectedText(), QStringLiteral("Flour"));
    const QAction *next = window.action(QStringLiteral("mnuFindNextMatch"));
    const_cast<QAction *>(next)->trigger();
    EXPECT_EQ(selectedText(), QStringLiteral("flour"));
    EXPECT_EQ(window.reEdit()->textCursor().selectionStart(), 17);
    const_cast<QAction *>(next)->trigger(); // no more in Bakery: the tasks of Garden
    EXPECT_EQ(nb().FCurrentNodeId, Notebook::nodeId(tree().topLevelItem(1)));
    EXPECT_EQ(window.pageIndex(), 3);
    ASSERT_NE(window.taskList().currentItem(), nullptr);
    EXPECT_EQ(window.taskList().currentItem()->text(0), QStringLiteral("Order flour sacks"));
    const_cast<QAction *>(next)->trigger(); // the title of Flour mills
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Flour mills"));
    const_cast<QAction *>(next)->trigger(); // round to the first note
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Shopping"));
    EXPECT_EQ(selectedText(), QStringLiteral("flour"));

    // Options narrow the search; a stored note is searched with what was typed into it.
    window.searchPanel().findChild<QCheckBox *>(QStringLiteral("chkMatchCase"))->setChecked(true);
    EXPECT_EQ(resultRows().size(), 3); // the title "Flour mills" no longer matches
    window.searchPanel().findChild<QCheckBox *>(QStringLiteral("chkMatchCase"))->setChecked(false);
    window.reEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.reEdit(), QStringLiteral(" and zebras"));
    click(tree().topLevelItem(1));
    window.searchBox()->setText(QStringLiteral("zebras"));
    EXPECT_EQ(resultRows(),
              QStringList({QStringLiteral("Shopping||1|Buy flour and sugar and zebras")}));
    // What was just typed into the note on show is found before the note is left.
    click(tree().topLevelItem(2));
    window.reEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.reEdit(), QStringLiteral(" with giraffes"));
    window.searchBox()->setText(QStringLiteral("giraffes"));
    EXPECT_EQ(resultRows(), QStringList({QStringLiteral("Flour mills||1|nothing with giraffes")}));
    window.searchBox()->clear();
    EXPECT_TRUE(resultRows().isEmpty());
}

TEST_F(OrganiseWindow, SearchIgnoresAccentsUnlessAskedAndSelectsTheAccentedMatch)
{
    addNote(QStringLiteral("Desserts"), false);
    window.reEdit()->insertPlainText(QStringLiteral("Crème brûlée, crème caramel"));
    addNote(QStringLiteral("Other"), false, QStringLiteral("creme"));
    waitForIndex();
    QCheckBox *accents
        = window.searchPanel().findChild<QCheckBox *>(QStringLiteral("chkMatchAccents"));
    ASSERT_NE(accents, nullptr);
    EXPECT_FALSE(accents->isChecked());
    window.action(QStringLiteral("mnuSearchNotebook"))->trigger();
    QTest::keyClicks(window.searchBox(), QStringLiteral("CREME CARAMEL"));
    EXPECT_EQ(resultRows(),
              QStringList({QStringLiteral("Desserts||1|Crème brûlée, crème caramel")}));
    window.searchBox()->setText(QStringLiteral("brulee"));
    ASSERT_EQ(resultRows().size(), 1);
    window.searchPanel().results()->setFocus();
    window.searchPanel().setCurrentRow(0);
    QTest::keyClick(window.searchPanel().results(), Qt::Key_Return);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Desserts"));
    EXPECT_EQ(selectedText(), QStringLiteral("brûlée"));

    accents->setChecked(true);
    EXPECT_TRUE(resultRows().isEmpty());
    window.searchBox()->setText(QStringLiteral("crème"));
    EXPECT_EQ(resultRows(),
              QStringList({QStringLiteral("Desserts||2|Crème brûlée, crème caramel")}));
    accents->setChecked(false);
    EXPECT_EQ(resultRows().size(), 2); // "creme" of Other too
}

TEST_F(OrganiseWindow, KeysAndDragMoveNotesAndTheSavedTreeKeepsTheirPlaces)
{
    addNote(QStringLiteral("Garden"), false, QStringLiteral("text of Garden"));
    addNote(QStringLiteral("Seeds"), true);
    addNote(QStringLiteral("Kitchen"), false);
    addNote(QStringLiteral("Travel"), false, QStringLiteral("text of Travel"));
    const QStringList start = shape();
    ASSERT_EQ(start, QStringList({"Garden", "-Seeds", "Kitchen", "Travel"}));

    treeKey(Qt::Key_Up); // Travel above Kitchen
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "Travel", "Kitchen"}));
    treeKey(Qt::Key_Right); // Travel into Garden, after Seeds
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "-Travel", "Kitchen"}));
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Travel"));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("text of Travel")) << "still on show";
    treeKey(Qt::Key_Up);
    EXPECT_EQ(shape(), QStringList({"Garden", "-Travel", "-Seeds", "Kitchen"}));
    treeKey(Qt::Key_Left); // out of Garden, right after it
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "Travel", "Kitchen"}));
    treeKey(Qt::Key_Down);
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "Kitchen", "Travel"}));
    treeKey(Qt::Key_Down); // already last: nothing
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "Kitchen", "Travel"}));

    // A drag of Kitchen onto Garden makes it Garden's last child; a drag of Travel above Garden
    // puts it first.
    const auto drag = [&](QTreeWidgetItem *item, QTreeWidgetItem *target, int dy,
                          const char *picture = nullptr) {
        tree().setCurrentItem(item);
        const QPixmap row = tree().viewport()->grab(tree().visualItemRect(item));
        auto *mime = tree().model()->mimeData(tree().selectionModel()->selectedIndexes());
        const QRect rect = tree().visualItemRect(target);
        const QPoint at(rect.center().x(), dy < 0 ? rect.top() + 1 : rect.center().y());
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &move);
        if (picture)
            keepDragPicture(window, *tree().viewport(), row, at, picture);
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &drop);
        delete mime;
    };
    drag(tree().topLevelItem(1), tree().topLevelItem(0), 0, "tree-drag.png");
    EXPECT_EQ(shape(), QStringList({"Garden", "-Seeds", "-Kitchen", "Travel"}));
    drag(tree().topLevelItem(1), tree().topLevelItem(0), -1);
    EXPECT_EQ(shape(), QStringList({"Travel", "Garden", "-Seeds", "-Kitchen"}));
    drag(tree().topLevelItem(1), tree().topLevelItem(1)->child(0), 0); // Garden into its own child
    EXPECT_EQ(shape(), QStringList({"Travel", "Garden", "-Seeds", "-Kitchen"}));

    const QString file = dir.filePath(QStringLiteral("moved.mqdPrime"));
    saveAs(file);
    EXPECT_EQ(savedShape(file), shape());
    click(tree().topLevelItem(1));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("text of Garden")) << "records go along";

    // Every move undone, newest first, brings back the first shape; redo all brings the last.
    const QStringList moved = shape();
    while (window.treeHistory().stack().canUndo())
        treeKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shape(), start);
    EXPECT_TRUE(nb().FChanged);
    while (window.treeHistory().stack().canRedo())
        window.treeHistory().redo();
    EXPECT_EQ(shape(), moved);
}

TEST_F(OrganiseWindow, SortChildrenOrdersByTitleAsWordsAndNumbers)
{
    addNote(QStringLiteral("Parent"), false);
    for (const char *title : {"note 10", "Zebra", "apple", "note 9"}) {
        addNote(QString::fromLatin1(title), false);
        tree().setCurrentItem(tree().topLevelItem(tree().topLevelItemCount() - 1));
        treeKey(Qt::Key_Right);
    }
    tree().setCurrentItem(tree().topLevelItem(0));
    window.action(QStringLiteral("mnuSortChildren"))->trigger();
    EXPECT_EQ(shape(), QStringList({"Parent", "-apple", "-note 9", "-note 10", "-Zebra"}));
    window.treeHistory().undo();
    EXPECT_EQ(shape(), QStringList({"Parent", "-note 10", "-Zebra", "-apple", "-note 9"}));
}

TEST_F(OrganiseWindow, UndoOfDeleteBringsBackTheBranchWithEveryRecord)
{
    addNote(QStringLiteral("Keep"), false, QStringLiteral("kept"));
    addNote(QStringLiteral("Parent"), false, QStringLiteral("parent text"));
    addNote(QStringLiteral("Kid"), true, QStringLiteral("kid text"));
    window.picture().loadBytes(pictureBytes(24, 16, QColor(20, 120, 200), "PNG"));
    const QByteArray jpeg = window.picture().jpegBytes();
    const TaskRecord task {true,
                           QStringLiteral("Feed the cat"),
                           {QStringLiteral("01/02/2026"), QStringLiteral("02/02/2026"),
                            QStringLiteral("High"), QStringLiteral("twice"), QStringLiteral("0")}};
    window.taskList().addTask(task);
    const int kidId = nb().FCurrentNodeId;
    const QString file = dir.filePath(QStringLiteral("undo.mqdPrime"));

    // Delete the parent while its child is on show, and save: the file loses both notes.
    tree().setCurrentItem(tree().topLevelItem(1));
    window.runCommand([&] { window.treeCommands().ToolButton7Click(); });
    EXPECT_EQ(shape(), QStringList({"Keep"}));
    saveAs(file);
    EXPECT_FALSE(NoteRecords::readNote(NotebookFile::load(file), kidId).has_value());

    treeKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shape(), QStringList({"Keep", "Parent", "-Kid"}));
    EXPECT_TRUE(nb().FChanged);
    click(node(kidId));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("kid text"));
    EXPECT_EQ(window.picture().jpegBytes(), jpeg);
    EXPECT_EQ(window.taskList().tasks(), QList<TaskRecord> {task});
    click(tree().topLevelItem(1));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("parent text"));
    saveAs(file);
    EXPECT_EQ(savedShape(file), shape());
    EXPECT_TRUE(NoteRecords::readNote(NotebookFile::load(file), kidId).has_value());

    // Redo deletes again; title and icon changes undo too.
    treeKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shape(), QStringList({"Keep"}));
    tree().setCurrentItem(tree().topLevelItem(0));
    dialogs.inputAnswers.enqueue(QStringLiteral("Renamed"));
    window.runCommand([&] { window.treeCommands().ToolButton8Click(); });
    dialogs.iconAnswers.enqueue(42);
    window.runCommand([&] { window.treeCommands().ToolButton16Click(); });
    EXPECT_EQ(Notebook::iconIndex(tree().topLevelItem(0)), 42);
    window.treeHistory().undo();
    EXPECT_NE(Notebook::iconIndex(tree().topLevelItem(0)), 42);
    window.treeHistory().undo();
    EXPECT_EQ(tree().topLevelItem(0)->text(0), QStringLiteral("Keep"));
    window.treeHistory().undo();
    EXPECT_EQ(shape(), QStringList({"Keep", "Parent", "-Kid"}));
}

TEST_F(OrganiseWindow, OneUndoTakesBackAWholeImportAndRedoBringsItBack)
{
    addNote(QStringLiteral("Keep"), false, QStringLiteral("kept"));
    const QString folder = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("a.md"), "alpha words");
    write(QStringLiteral("sub/b.txt"), "beta words");
    dialogs.fileAnswers.enqueue(folder);
    window.action(QStringLiteral("mnuImportFolder"))->trigger();
    const QStringList imported = shape();
    ASSERT_EQ(imported, QStringList({"Keep", "-in", "--a", "--sub", "---b"}));
    EXPECT_EQ(window.treeHistory().stack().undoText(), QStringLiteral("Import \"in\""));
    const int betaId = Notebook::nodeId(tree().topLevelItem(0)->child(0)->child(1)->child(0));

    treeKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shape(), QStringList({"Keep"}));
    const QString file = dir.filePath(QStringLiteral("import-undone.mqdPrime"));
    saveAs(file);
    EXPECT_EQ(savedShape(file), QStringList({"Keep"}));
    EXPECT_FALSE(NoteRecords::readNote(NotebookFile::load(file), betaId).has_value());

    treeKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shape(), imported);
    click(node(betaId));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("beta words"));
    saveAs(file);
    EXPECT_EQ(savedShape(file), imported);
    // The note that was there before is untouched by either.
    click(tree().topLevelItem(0));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("kept"));
}

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(OrganiseWindow, ExportImportAndPrintThroughTheWindow)
{
    addNote(QStringLiteral("Recipes"), false, QStringLiteral("Bread and butter"));
    addNote(QStringLiteral("Cakes"), true, QStringLiteral("Flour, eggs"));
    addNote(QStringLiteral("Travel"), false, QStringLiteral("Trains to Zurich"));
    window.picture().loadBytes(pictureBytes(24, 16, QColor(20, 120, 200), "PNG"));
    const QStringList texts = {QStringLiteral("Bread and butter"), QStringLiteral("Flour, eggs"),
                               QStringLiteral("Trains to Zurich")};
    const auto choose = [&](TfrmExport::Scope scope, TfrmExport::Format format) {
        dialogs.dialogAnswers.enqueue([=](QDialog &dialog) {
            static_cast<TfrmExport &>(dialog).choose(scope, format);
            if (format == TfrmExport::Format::HtmlFolder)
                keepPicture(dialog, "export-dialog.png");
            return int(QDialog::Accepted);
        });
    };

    // HTML: one page with every note; what is on show is stored first.
    const QString html = dir.filePath(QStringLiteral("notes.html"));
    choose(TfrmExport::Scope::Notebook, TfrmExport::Format::Html);
    dialogs.fileAnswers.enqueue(html);
    window.action(QStringLiteral("mnuExportNotebook"))->trigger();
    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString pageText = QString::fromUtf8(page.readAll());
    for (const QString &text : texts)
        EXPECT_TRUE(pageText.contains(text.toHtmlEscaped())) << text.toStdString();
    EXPECT_EQ(pageText.count(QStringLiteral("data:image/jpeg;base64,")), 1);

    // HTML pages in a folder: the index and a page per note with its own text.
    const QString site = dir.filePath(QStringLiteral("site"));
    choose(TfrmExport::Scope::Notebook, TfrmExport::Format::HtmlFolder);
    dialogs.fileAnswers.enqueue(site);
    window.action(QStringLiteral("mnuExportNotebook"))->trigger();
    EXPECT_EQ(QDir(site).entryList(QDir::Files, QDir::Name),
              QStringList({"Cakes.html", "Recipes.html", "Travel.html", "index.html"}));
    const QString pages[] = {QStringLiteral("Recipes.html"), QStringLiteral("Cakes.html"),
                             QStringLiteral("Travel.html")};
    for (int i = 0; i < 3; ++i) {
        QFile notePage(QDir(site).filePath(pages[i]));
        ASSERT_TRUE(notePage.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(notePage.readAll());
        EXPECT_TRUE(text.contains(texts[i])) << pages[i].toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"index.html\">")));
        EXPECT_EQ(text.contains(QStringLiteral("data:image/jpeg;base64,")), i == 2);
    }

    // Markdown of the branch of Recipes, then the whole notebook, imported back as a branch.
    const QString branch = dir.filePath(QStringLiteral("branch"));
    tree().setCurrentItem(tree().topLevelItem(0));
    choose(TfrmExport::Scope::Branch, TfrmExport::Format::Markdown);
    dialogs.fileAnswers.enqueue(branch);
    window.action(QStringLiteral("mnuExportNotebook"))->trigger();
    EXPECT_EQ(QDir(branch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("1 Recipes"), QStringLiteral("1 Recipes.md")}));
    // The same export into the same folder asks before it replaces a file; No leaves the
    // folder as it was, Yes replaces the files.
    QFile mine(QDir(branch).filePath(QStringLiteral("1 Recipes.md")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("my own words\n");
    mine.close();
    for (const bool yes : {false, true}) {
        choose(TfrmExport::Scope::Branch, TfrmExport::Format::Markdown);
        dialogs.fileAnswers.enqueue(branch);
        dialogs.yesNoAnswers.enqueue(yes);
        const qsizetype asked = dialogs.questions.size();
        window.action(QStringLiteral("mnuExportNotebook"))->trigger();
        ASSERT_EQ(dialogs.questions.size(), asked + 1);
        EXPECT_TRUE(dialogs.questions.last().contains(QStringLiteral("Replace them?")))
            << dialogs.questions.last().toStdString();
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll().startsWith("my own words"), !yes);
        mine.close();
    }
    const QString md = dir.filePath(QStringLiteral("md"));
    choose(TfrmExport::Scope::Notebook, TfrmExport::Format::Markdown);
    dialogs.fileAnswers.enqueue(md);
    window.action(QStringLiteral("mnuExportNotebook"))->trigger();
    tree().clearSelection();
    tree().setCurrentItem(nullptr);
    dialogs.fileAnswers.enqueue(md);
    window.action(QStringLiteral("mnuImportFolder"))->trigger();
    EXPECT_EQ(shape(),
              QStringList({"Recipes", "-Cakes", "Travel", "md", "-Recipes", "--Cakes", "-Travel"}));
    QTreeWidgetItem *imported = tree().topLevelItem(2);
    const QList<QTreeWidgetItem *> copies
        = {imported->child(0), imported->child(0)->child(0), imported->child(1)};
    for (int i = 0; i < 3; ++i) {
        click(copies[i]);
        EXPECT_EQ(window.reEdit()->plainText(), texts[i]) << i;
    }
    EXPECT_TRUE(window.picture().hasPicture()) << "Travel.jpg became the picture of Travel";

    // PDF of the note on show, and the print preview of it.
    const QString pdf = dir.filePath(QStringLiteral("travel.pdf"));
    dialogs.fileAnswers.enqueue(pdf);
    window.action(QStringLiteral("mnuExportNotePdf"))->trigger();
    dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("dlgPrintPreview"));
        return int(QDialog::Rejected);
    });
    window.action(QStringLiteral("mnuPrint"))->trigger();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    window.exporter().printNote(printer);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const QString &file : {pdf, printed}) {
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("Trains to Zurich"))) << text.toStdString();
        // One note: its own page, no contents before it.
        EXPECT_TRUE(text.trimmed().startsWith(QStringLiteral("Travel\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))))
            << text.toStdString();
    }
}

} // namespace
