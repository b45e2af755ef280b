// The Tasks and Image pages and the page selector, driven through the real main window.
#include "ImageView.h"
#include "Notebook.h"
#include "ScriptedDialogs.h"
#include "TaskCommands.h"
#include "TaskListView.h"
#include "TaskPage.h"
#include "TfrmMain.h"
#include "TreeCommands.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class EditorPagesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        dialogs.inputAnswers.enqueue(QStringLiteral("Errands"));
        window.runCommand([this] { window.treeCommands().ToolButton5Click(); });
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    QToolButton *button(const char *name)
    {
        auto *found = window.findChild<QToolButton *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void press(const char *name)
    {
        window.Timer1Timer(); // the refresh that enables the buttons runs before a user can click
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    void clickRow(int index)
    {
        TaskListView *list = window.taskPage().lvTasks;
        list->doItemsLayout();
        const QRect rect = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(60, rect.center().y()));
    }
    QString saveAs(const QString &name)
    {
        const QString file = dir.filePath(name);
        dialogs.fileAnswers.enqueue(file);
        window.runCommand([this] { window.notebook().MenuItem17Click(); });
        window.notebook().waitForSave(); // the save runs in the background
        return file;
    }

    ScriptedDialogs dialogs;
    TfrmMain window{dialogs};
    QTemporaryDir dir;
};

TEST_F(EditorPagesWindow, SelectorShowsEveryPageIncludingTheGrid)
{
    const char *names[] = {"btnRich", "btnImage", "btnGrid", "btnTasks"};
    const char *captions[] = {"Rich Text Editor", "Image View       ", "Grid Editor         ",
                              "Task Manager    "};
    const char *groupCaptions[] = {"Text Editing", "Image Tools", "Sheet Editing", "Tasks"};
    for (int page : {3, 1, 2, 0}) {
        QToolButton *selector = button(names[page]);
        EXPECT_TRUE(selector->isVisible() && selector->isEnabled()) << names[page];
        EXPECT_EQ(selector->text(), QString::fromLatin1(captions[page]));
        EXPECT_EQ(selector->property("tag").toInt(), page);
        QTest::mouseClick(selector, Qt::LeftButton);
        window.Timer1Timer();
        EXPECT_EQ(window.pageIndex(), page);
        EXPECT_EQ(window.findChild<QGroupBox *>(QStringLiteral("grpFormat"))->title(),
                  QString::fromLatin1(groupCaptions[page]));
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(button(names[other])->isChecked(), other == page) << names[other];
    }
}

TEST_F(EditorPagesWindow, TasksMadeWithTheToolBarSurviveSaveAndReopen)
{
    QTest::mouseClick(button("btnTasks"), Qt::LeftButton);
    dialogs.inputAnswers.enqueue(QStringLiteral("Post letters"));
    dialogs.inputAnswers.enqueue(QStringLiteral("Buy stamps"));
    press("btnTaskAdd");
    press("btnTaskAdd");
    TaskPage &page = window.taskPage();
    ASSERT_EQ(page.lvTasks->taskCount(), 2);
    page.lvTasks->topLevelItem(1)->setCheckState(0, Qt::Checked);
    window.notebook().FChanged = false;

    clickRow(0);
    EXPECT_EQ(window.taskCommands().FShownTask(), page.lvTasks->topLevelItem(0));
    page.cboTaskPriority->setEditText(QStringLiteral("Urgent"));
    page.seTaskTimer->setValue(125);
    clickRow(1); // writes the panel into the first task
    EXPECT_EQ(page.lblTaskTime->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(window.notebook().FChanged) << "task commands do not mark the document";

    const QList<TaskRecord> tasks = page.lvTasks->tasks();
    EXPECT_EQ(tasks.at(0).subItems.at(2), QStringLiteral("Urgent"));
    EXPECT_EQ(tasks.at(0).subItems.at(4), QStringLiteral("125"));
    const QString file = saveAs(QStringLiteral("tasks.mqdPrime"));

    ScriptedDialogs otherDialogs;
    TfrmMain other(otherDialogs);
    other.show();
    other.openFromCommandLine(file);
    ASSERT_TRUE(otherDialogs.errors.isEmpty()) << otherDialogs.errors.join(u' ').toStdString();
    EXPECT_EQ(other.pageIndex(), 3) << "the note comes back on the page it was shown on";
    EXPECT_EQ(other.taskList().tasks(), tasks);
    EXPECT_EQ(other.taskCommands().FShownTask(), nullptr);
}

TEST_F(EditorPagesWindow, StopwatchLocksTheTreeAndTheSelectorUntilStopped)
{
    QTest::mouseClick(button("btnTasks"), Qt::LeftButton);
    dialogs.inputAnswers.enqueue(QStringLiteral("Timed"));
    press("btnTaskAdd");
    clickRow(0);
    press("btnStartTask");
    window.Timer1Timer();
    auto *editors = window.findChild<QGroupBox *>(QStringLiteral("grpEditors"));
    EXPECT_FALSE(window.tvNotesMaster()->isEnabled());
    EXPECT_FALSE(editors->isEnabled());
    EXPECT_FALSE(window.taskPage().lvTasks->isEnabled());
    for (const char *name : {"btnTaskAdd", "btnTaskDelete", "btnTaskEdit", "btnStartTask"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    ASSERT_TRUE(button("btnStopTask")->isEnabled());
    QTest::qWait(2300);
    EXPECT_GE(window.taskPage().seTaskTimer->value(), 2);
    EXPECT_EQ(window.taskPage().lblTaskTime->text(),
              QStringLiteral("00:00:0%1").arg(window.taskPage().seTaskTimer->value()));
    press("btnStopTask");
    window.Timer1Timer();
    EXPECT_TRUE(window.tvNotesMaster()->isEnabled());
    EXPECT_TRUE(editors->isEnabled());
    EXPECT_TRUE(button("btnTaskAdd")->isEnabled());
    EXPECT_FALSE(button("btnStopTask")->isEnabled());
}

TEST_F(EditorPagesWindow, ShowingAnotherNoteAndClearForgetTheShownTask)
{
    QTest::mouseClick(button("btnTasks"), Qt::LeftButton);
    dialogs.inputAnswers.enqueue(QStringLiteral("First"));
    press("btnTaskAdd");
    clickRow(0);
    ASSERT_NE(window.taskCommands().FShownTask(), nullptr);
    dialogs.inputAnswers.enqueue(QStringLiteral("Second note"));
    window.runCommand([this] { window.treeCommands().ToolButton5Click(); });
    EXPECT_EQ(window.taskCommands().FShownTask(), nullptr);

    dialogs.inputAnswers.enqueue(QStringLiteral("Again"));
    window.setPageIndex(3);
    press("btnTaskAdd");
    clickRow(0);
    ASSERT_NE(window.taskCommands().FShownTask(), nullptr);
    QTest::mouseClick(button("ToolButton12"), Qt::LeftButton);
    EXPECT_EQ(window.taskList().taskCount(), 0);
    EXPECT_EQ(window.taskCommands().FShownTask(), nullptr);
}

TEST_F(EditorPagesWindow, ProportionalModeFollowsTheButtonAndTheWindowSize)
{
    QTest::mouseClick(button("btnImage"), Qt::LeftButton);
    QImage image(2400, 1600, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    window.picture().loadBytes(png);
    QLabel *imgImage = window.picture().imgImage();
    EXPECT_EQ(imgImage->size(), QSize(2400, 1600));

    window.Timer1Timer();
    QTest::mouseClick(button("chkProp"), Qt::LeftButton);
    const QSize area = window.picture().size();
    EXPECT_EQ(imgImage->size(), area);
    EXPECT_EQ(imgImage->pixmap().size(),
              ImageView::proportionalSize(2400, 1600, area.width(), area.height()));
    window.resize(window.width() - 200, window.height());
    QTest::qWait(50);
    EXPECT_EQ(imgImage->size(), window.picture().size());
    EXPECT_LT(imgImage->pixmap().width(), 2400);
    QTest::mouseClick(button("chkProp"), Qt::LeftButton);
    EXPECT_EQ(imgImage->size(), QSize(2400, 1600));
    EXPECT_EQ(imgImage->pos(), QPoint(0, 0));
}

} // namespace
