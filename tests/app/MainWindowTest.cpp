// The first main window: the editor fills it and shows the document named on the command line.
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TestData.h"
#include "TfrmMain.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindow, ShowsTheEditorWithTheProductCaption)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime"));
    EXPECT_EQ(window.centralWidget(), window.reEdit());
    EXPECT_FALSE(window.reEditor()->isVisible());
    EXPECT_TRUE(window.reEditor()->isReadOnly());
    EXPECT_EQ(window.reEditor()->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(window.reEdit()->maxLength(), 999999);
    EXPECT_EQ(window.reEdit()->selFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(window.reEdit()->firstIndent(), 5);
}

TEST(MainWindow, OpensTheCommandLineDocument)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.openFromCommandLine(testDataPath(QStringLiteral("app/formatted.rtf")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(window.reEdit()->plainText().startsWith(QStringLiteral("Mindquill Prime\n")));
    window.reEdit()->setSelStart(0);
    window.reEdit()->setSelLength(3);
    EXPECT_EQ(window.reEdit()->selStyle(), RichTextControl::Bold);
    EXPECT_EQ(window.reEdit()->paraAlignment(), RichTextControl::AlignCenter);
}

TEST(MainWindow, ReportsADocumentThatCannotBeOpenedAndGoesOn)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.reEdit()->insertPlainText(QStringLiteral("kept"));
    window.openFromCommandLine(QStringLiteral("/no/such/note.rtf"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("/no/such/note.rtf")));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("kept"));
}

} // namespace
