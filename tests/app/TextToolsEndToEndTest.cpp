// Paragraph styles, boilerplates and templates driven through the real main window, with
// scripted dialogs and a data folder of the test's own.
#include "AppPaths.h"
#include "BoilerplateCommands.h"
#include "FileIO.h"
#include "IniFile.h"
#include "Notebook.h"
#include "NotebookBackups.h"
#include "NotebookFile.h"
#include "NotebookGuard.h"
#include "NotebookXml.h"
#include "ParagraphStyle.h"
#include "RichTextControl.h"
#include "ScopedEnvironment.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TfrmNewFromTemplate.h"
#include "TfrmNewSelector.h"
#include "TfrmStyleEdit.h"
#include "TreeRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class TextTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_FALSE(QFileInfo::exists(AppPaths::programFolder() + QStringLiteral("Boilerplates")));
        ASSERT_FALSE(QFileInfo::exists(AppPaths::programFolder() + QStringLiteral("Templates")));
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    void start()
    {
        window = std::make_unique<TfrmMain>(dialogs);
        window->FormCreate({{}, 0});
        window->show();
    }
    // A note to work on: the editor pages edit the note on show.
    void addNote()
    {
        dialogs.inputAnswers.enqueue(QStringLiteral("Note"));
        window->action(QStringLiteral("ToolButton5"))->trigger();
        dialogs.prompts.clear();
        window->notebook().FChanged = false;
    }
    void writeUserFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = AppPaths::dataFolder() + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        FileIO::writeAtomically(path, bytes);
    }
    // A notebook with one note per title.
    QString notebookFile(const QString &path, const QStringList &titles)
    {
        NotebookXml xml;
        QList<TreeEntry> entries;
        for (int i = 0; i < titles.size(); ++i)
            entries.append({titles[i], 0, 1, i + 1, 0});
        TreeRecords::write(xml, int(titles.size()) + 1, entries);
        QDir().mkpath(QFileInfo(path).absolutePath());
        NotebookFile::save(path, xml);
        return path;
    }
    QStringList treeTitles() const
    {
        QStringList titles;
        for (int i = 0; i < window->tvNotesMaster()->topLevelItemCount(); ++i)
            titles.append(window->tvNotesMaster()->topLevelItem(i)->text(0));
        return titles;
    }
    template<typename T> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // New > From Template with the first template, copied to fileName.
    void newFromFirstTemplate(const QString &fileName)
    {
        dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
            dynamic_cast<TfrmNewSelector &>(dialog).btnBlank1()->click();
            return dialog.result();
        });
        dialogs.dialogAnswers.enqueue([fileName](QDialog &dialog) {
            auto &chooser = dynamic_cast<TfrmNewFromTemplate &>(dialog);
            chooser.lvTemplates()->setCurrentRow(0);
            chooser.feNewFilename()->setText(fileName);
            chooser.okButton()->click();
            return chooser.result();
        });
        child<QToolButton>("btnNew")->click();
    }
    QListWidget *styles() const { return child<QListWidget>("lvStyles"); }
    void clickRow(QListWidget *list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    QTemporaryDir home;
    const ScopedEnvironment dataHome {"MQ_DATA_HOME", home.path()};
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(TextTools, StylesAreListedAtStartAddedAppliedAndDeleted)
{
    writeUserFile(QFileInfo(AppPaths::settingsFile()).fileName(),
                  "[Styles]\nCount=1\n1=Warning\n[Style_Warning]\nFore=000000FF\nBold=1\n");
    start();
    addNote();
    ASSERT_EQ(styles()->count(), 1);
    EXPECT_EQ(styles()->item(0)->text(), QStringLiteral("Warning"));

    RichTextControl &edit = *window->reEdit();
    edit.insertPlainText(QStringLiteral("Mind the gap"));
    edit.SelectAll();
    edit.setSelFontName(QStringLiteral("Courier New"));
    window->notebook().FChanged = false;
    clickRow(styles(), 0);
    EXPECT_EQ(edit.selColor(), QColor(Qt::red));
    EXPECT_TRUE(edit.selStyle().testFlag(RichTextControl::Bold));
    EXPECT_EQ(edit.selFontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(window->notebook().FChanged) << "a style changes the note's text";

    dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
        auto &editor = dynamic_cast<TfrmStyleEdit &>(dialog);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Add Style"));
        EXPECT_EQ(editor.size(), QSize(307, 295));
        EXPECT_EQ(editor.style().fore, QColor(Qt::red)) << "preset from the selection";
        editor.txtName()->setText(QStringLiteral("Quiet"));
        editor.chkBold()->setChecked(false);
        editor.BitBtn1()->click();
        return editor.result();
    });
    child<QToolButton>("ToolButton24")->click();
    ASSERT_EQ(styles()->count(), 2);
    EXPECT_EQ(styles()->item(1)->text(), QStringLiteral("Quiet"));
    IniFile settings(AppPaths::settingsFile());
    EXPECT_EQ(settings.readString(QStringLiteral("Style_Quiet"), QStringLiteral("Fore"), QString()),
              QStringLiteral("000000FF"));
    EXPECT_FALSE(settings.readBool(QStringLiteral("Style_Quiet"), QStringLiteral("Bold"), true));

    styles()->setCurrentRow(0);
    child<QToolButton>("ToolButton25")->click();
    ASSERT_EQ(styles()->count(), 1);
    EXPECT_EQ(styles()->item(0)->text(), QStringLiteral("Quiet"));
    EXPECT_FALSE(IniFile(AppPaths::settingsFile()).sectionExists(QStringLiteral("Style_Warning")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(TextTools, ABoilerplateReplacesTheNoteWithItsMacrosFilledIn)
{
    writeUserFile(
        QStringLiteral("Boilerplates/Letter.rtf"),
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\f0 Dear @[Client]@,\\par\n"
        "File: $FILENAME$ on $date$\\par\nRegards, @[client]@ for @[Soci\\'e9t\\'e9]@\\par\n}\n");
    writeUserFile(QStringLiteral("Boilerplates/Empty.rtf"), "{\\rtf1 }");
    start();
    addNote();
    window->notebook().FFileName = home.filePath(QStringLiteral("work.mqdPrime"));
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    window->boilerplates().clock = [now] { return now; };
    RichTextControl &edit = *window->reEdit();
    edit.insertPlainText(QStringLiteral("old text"));
    edit.setSelStart(0);
    edit.setSelLength(3);

    auto *list = child<QComboBox>("cboBoilerPlates");
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Empty"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Letter"));

    window->notebook().FChanged = false;
    dialogs.inputAnswers.enqueue(QStringLiteral("Bob {Ltd}"));
    dialogs.inputAnswers.enqueue(QStringLiteral("ACME"));
    emit list->activated(1);
    EXPECT_TRUE(window->notebook().FChanged) << "the replaced note must be offered for saving";
    EXPECT_EQ(dialogs.prompts,
              (QStringList {QStringLiteral("Client"), QString::fromUtf8("Soci\xc3\xa9t\xc3\xa9")}))
        << "each field once, named as the user wrote it";
    EXPECT_EQ(edit.plainText(),
              QStringLiteral("Dear Bob {Ltd},\nFile: %1 on %2\nRegards, Bob {Ltd} for ACME")
                  .arg(home.filePath(QStringLiteral("work.mqdPrime")),
                       QLocale::system().toString(now.date(), QLocale::ShortFormat)));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    QFile::remove(AppPaths::dataFolder() + QStringLiteral("Boilerplates/Empty.rtf"));
    emit list->activated(0);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("Empty.rtf")))
        << "the error names the file";
    EXPECT_TRUE(edit.plainText().startsWith(QStringLiteral("Dear Bob")))
        << "the note keeps its text";
}

TEST_F(TextTools, TheNoteIsSavedAsABoilerplateUnderASafeName)
{
    start();
    addNote();
    window->reEdit()->insertPlainText(QStringLiteral("Stock answer"));
    dialogs.inputAnswers.enqueue(QStringLiteral("Answer"));
    window->action(QStringLiteral("mnuSaveToBoilerPlate"))->trigger();
    const QString saved = AppPaths::dataFolder() + QStringLiteral("Boilerplates/Answer.rtf");
    ASSERT_TRUE(QFileInfo::exists(saved));
    RichTextControl reread;
    reread.loadFromFile(saved);
    EXPECT_EQ(reread.plainText(), QStringLiteral("Stock answer"));

    for (const char *bad : {"../Answer", ".."}) {
        dialogs.inputAnswers.enqueue(QString::fromLatin1(bad));
        child<QToolButton>("btnSaveAsBoiler")->click();
    }
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + QStringLiteral("Answer.rtf")));
    EXPECT_EQ(dialogs.prompts.first(), QStringLiteral("Enter Name (No .rtf)"));
}

TEST_F(TextTools, SavingATemplateLeavesTheNotebookAsItWas)
{
    start();
    const QString file
        = notebookFile(home.filePath(QStringLiteral("plan.mqdPrime")), {QStringLiteral("Week")});
    window->openFromCommandLine(file);
    window->reEdit()->insertPlainText(QStringLiteral("unstored"));
    window->notebook().FChanged = true;
    const QString title = window->windowTitle();

    dialogs.inputAnswers.enqueue(QStringLiteral("Weekly"));
    window->action(QStringLiteral("mnuSaveToTemplate"))->trigger();
    const QString saved = AppPaths::dataFolder() + QStringLiteral("Templates/Weekly.MqdTem");
    ASSERT_TRUE(QFileInfo::exists(saved)) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.prompts, QStringList {QStringLiteral("Enter Name For Note")});
    EXPECT_EQ(window->notebook().FFileName, file);
    EXPECT_TRUE(window->notebook().FChanged) << "the notebook's changes are still unsaved";
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(NotebookFile::load(saved).element(QStringLiteral("Tree")).empty());

    dialogs.inputAnswers.enqueue(QStringLiteral("a/b"));
    window->action(QStringLiteral("mnuSaveToTemplate"))->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(TextTools, NewOffersABlankNotebookOrACopyOfATemplate)
{
    const QString templateFile
        = notebookFile(AppPaths::dataFolder() + QStringLiteral("Templates/Project.MqdTem"),
                       {QStringLiteral("Goals"), QStringLiteral("Risks")});
    start();
    const QString copy = home.filePath(QStringLiteral("mine.mqdPrime"));
    window->notebook().FChanged = true;
    window->notebook().FFileName = home.filePath(QStringLiteral("old.mqdPrime"));

    QToolButton *btnNew = child<QToolButton>("btnNew");
    // Cancel in the save question stops the command before the template is copied.
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Cancel);
    newFromFirstTemplate(copy);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(window->notebook().FFileName, home.filePath(QStringLiteral("old.mqdPrime")));
    EXPECT_TRUE(window->notebook().FChanged);
    dialogs.questions.clear();

    dialogs.dialogAnswers.enqueue([&](QDialog &dialog) {
        auto &chooser = dynamic_cast<TfrmNewSelector &>(dialog);
        EXPECT_EQ(chooser.size(), QSize(192, 66));
        EXPECT_EQ(chooser.pos(), btnNew->mapToGlobal(QPoint(0, btnNew->height())))
            << "just below New";
        chooser.btnBlank1()->click();
        return chooser.result();
    });
    dialogs.dialogAnswers.enqueue([&](QDialog &dialog) {
        auto &chooser = dynamic_cast<TfrmNewFromTemplate &>(dialog);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("New From Template"));
        EXPECT_EQ(chooser.size(), QSize(649, 514));
        EXPECT_EQ(chooser.lvTemplates()->iconSize(), QSize(64, 64));
        EXPECT_EQ(chooser.lvTemplates()->count(), 1);
        chooser.lvTemplates()->setCurrentRow(0);
        EXPECT_EQ(chooser.lvTemplates()->item(0)->text(), QStringLiteral("Project"));
        chooser.feNewFilename()->setText(copy);
        chooser.okButton()->click();
        return chooser.result();
    });
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No);
    btnNew->click();
    EXPECT_EQ(dialogs.questions, QStringList {QStringLiteral("Would you like to save first?")})
        << "the open notebook's changes are offered for saving";
    EXPECT_EQ(window->notebook().FFileName, copy);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [mine.mqdPrime]"));
    EXPECT_EQ(treeTitles(), (QStringList {QStringLiteral("Goals"), QStringLiteral("Risks")}));
    EXPECT_EQ(FileIO::readAll(copy), FileIO::readAll(templateFile));
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(templateFile).lastModified());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
        dynamic_cast<TfrmNewSelector &>(dialog).btnBlank()->click();
        return dialog.result();
    });
    btnNew->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - Untitled"));
    EXPECT_TRUE(treeTitles().isEmpty());
}

TEST_F(TextTools, TheTemplateChooserNeedsATemplateAndAFileName)
{
    notebookFile(AppPaths::dataFolder() + QStringLiteral("Templates/Project.MqdTem"),
                 {QStringLiteral("Goals")});
    start();
    const struct
    {
        bool pickTemplate;
        bool giveName;
        const char *message;
    } cases[] = {{false, false, "No template Selected"},
                 {false, true, "No template Selected"},
                 {true, false, "No new filename set"}};
    for (const auto &c : cases) {
        dialogs.messages.clear();
        dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
            dynamic_cast<TfrmNewSelector &>(dialog).btnBlank1()->click();
            return dialog.result();
        });
        dialogs.dialogAnswers.enqueue([&](QDialog &dialog) {
            auto &chooser = dynamic_cast<TfrmNewFromTemplate &>(dialog);
            if (c.pickTemplate)
                chooser.lvTemplates()->setCurrentRow(0);
            if (c.giveName)
                chooser.feNewFilename()->setText(home.filePath(QStringLiteral("x.mqdPrime")));
            chooser.okButton()->click();
            return chooser.result();
        });
        child<QToolButton>("btnNew")->click();
        EXPECT_EQ(dialogs.messages, QStringList {QString::fromLatin1(c.message)});
        EXPECT_TRUE(window->notebook().FFileName.isEmpty()) << "nothing is opened";
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("x.mqdPrime"))));

    dialogs.dialogAnswers.enqueue([](QDialog &dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    child<QToolButton>("btnNew")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime")) << "Escape cancels";

    const qsizetype shown = dialogs.dialogsShown.size();
    window->action(QStringLiteral("MenuItem11"))->trigger();
    EXPECT_EQ(dialogs.dialogsShown.size(), shown) << "File > New shows no chooser";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - Untitled"));
}

TEST_F(TextTools, ACopyThatFailsOpensNothing)
{
    notebookFile(AppPaths::dataFolder() + QStringLiteral("Templates/Project.MqdTem"),
                 {QStringLiteral("Goals")});
    start();
    const QString open
        = notebookFile(home.filePath(QStringLiteral("open.mqdPrime")), {QStringLiteral("Mine")});
    window->openFromCommandLine(open);
    const QString target = home.filePath(QStringLiteral("missing/new.mqdPrime"));
    newFromFirstTemplate(target);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("new.mqdPrime")));
    EXPECT_EQ(window->notebook().FFileName, open);
    EXPECT_EQ(treeTitles(), QStringList {QStringLiteral("Mine")});
}

// A template given the name of an existing notebook replaces it only when the user says so, and a
// copy of the notebook it replaces is kept among the backups.
TEST_F(TextTools, ATemplateAsksBeforeReplacingANotebookAndKeepsACopy)
{
    notebookFile(AppPaths::dataFolder() + QStringLiteral("Templates/Project.MqdTem"),
                 {QStringLiteral("Goals")});
    start();
    const QString existing = notebookFile(home.filePath(QStringLiteral("diary.mqdPrime")),
                                          {QStringLiteral("Years of notes")});
    const QByteArray before = FileIO::readAll(existing);
    for (const bool replace : {false, true}) {
        dialogs.questions.clear();
        dialogs.yesNoAnswers.enqueue(replace);
        newFromFirstTemplate(existing);
        ASSERT_EQ(dialogs.questions.size(), 1) << replace;
        EXPECT_EQ(dialogs.questions.first(),
                  QStringLiteral("diary.mqdPrime already exists.\nDo you want to replace it?"));
        EXPECT_EQ(FileIO::readAll(existing) == before, !replace);
    }
    EXPECT_EQ(treeTitles(), QStringList {QStringLiteral("Goals")});
    int kept = 0;
    for (const NotebookBackups::Backup &backup :
         NotebookBackups::list(window->guard().backupFolder()))
        kept += backup.kept && FileIO::readAll(backup.path) == before;
    EXPECT_EQ(kept, 1) << "the replaced notebook is kept";
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(TextTools, BrowsingForTheNewFileAsksBeforeReplacingOne)
{
    start();
    const QString existing = notebookFile(home.filePath(QStringLiteral("taken.mqdPrime")), {});
    TfrmNewFromTemplate chooser(
        dialogs,
        ContentFolders(QStringLiteral("Templates/"), home.path() + u'/', home.path() + u'/'));
    dialogs.fileAnswers.enqueue(existing);
    dialogs.yesNoAnswers.enqueue(false);
    chooser.browseButton()->click();
    EXPECT_TRUE(chooser.feNewFilename()->text().isEmpty());
    dialogs.fileAnswers.enqueue(existing);
    dialogs.yesNoAnswers.enqueue(true);
    chooser.browseButton()->click();
    EXPECT_EQ(chooser.newFileName(), existing);
    EXPECT_EQ(dialogs.fileDialogs.first(),
              QStringLiteral("New From Template|Mindquill Prime File (*.MqdPrime)|MqdPrime"));
}

} // namespace
