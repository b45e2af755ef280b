// Editing the note in an outside program, with a small script standing in for the program.
#include "ExternalEdit.h"

#include "AppError.h"
#include "AppPaths.h"
#include "ClickableLabel.h"
#include "IniFile.h"
#include "RichTextControl.h"
#include "TfrmExternalBusy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExternalEditTest : public ::testing::Test
{
protected:
    // A zero reload delay lets the reload run as soon as the busy window closes.
    ExternalEditTest() : edit(reEdit, window) { edit.reloadDelayMs = 0; }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.resize(400, 300);
        window.show();
        reEdit.insertPlainText(QStringLiteral("original note"));
    }
    // Clears the ExternalEditor setting so later tests do not launch a script from a deleted
    // temporary folder.
    void TearDown() override { useEditor(QString()); }

    // The outside editor: a script that keeps a copy of the file it was given, its name, and
    // then does what the test asks with the file ($1).
    QString script(const QByteArray &action)
    {
        const QString path = dir.filePath(QStringLiteral("editor.sh"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The script changes into its own folder, so seen.rtf, name and done land beside it. done
        // is touched last, so its existence means the action has finished.
        file.write(
            "#!/bin/sh\ncd \"$(dirname \"$0\")\"\ncp \"$1\" seen.rtf\nprintf '%s' \"$1\" > name\n"
            + action + "\ntouch done\n");
        file.close();
        // Adds the owner execute bit so the path can be run as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    static void useEditor(const QString &program)
    {
        AppPaths::ensureDataFolder();
        IniFile settings(AppPaths::settingsFile());
        settings.writeString(QStringLiteral("Settings"), QStringLiteral("ExternalEditor"), program);
        settings.save();
    }
    // While the busy window is up: waits for the script (when one runs), notes what the window
    // and the main window look like, then lets finish close the busy window.
    void whileBusy(bool waitForEditor, const std::function<void(TfrmExternalBusy &)> &finish)
    {
        // The timer is started before the click because the click shows the busy window modally;
        // its callbacks then run inside that modal loop. It polls every 10 ms and is owned by
        // window.
        auto *poll = new QTimer(&window);
        // Shared so every copy of the lambda reads the same start time.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, poll, [=, this] {
            auto *busy = qobject_cast<TfrmExternalBusy *>(QApplication::activeModalWidget());
            if (!busy)
                return;
            // After 20 s the finish runs anyway so the modal loop ends, and the test fails on the
            // timeout check.
            const bool timedOut = started->elapsed() > 20000;
            if (waitForEditor && !QFile::exists(dir.filePath(QStringLiteral("done"))) && !timedOut)
                return;
            poll->stop();
            poll->deleteLater();
            EXPECT_FALSE(timedOut) << "the outside editor never ran";
            // These values are taken before finish closes the busy window, while the main window
            // is still dimmed.
            opacityWhileBusy = window.windowOpacity();
            busySize = busy->size();
            busyParent = busy->parentWidget();
            finish(*busy);
        });
        poll->start(10);
    }
    QString editedFileName()
    {
        return QString::fromLocal8Bit(readFile(dir.filePath(QStringLiteral("name"))));
    }
    static void clickPicture(TfrmExternalBusy &busy)
    {
        QTest::mouseClick(busy.Image1(), Qt::LeftButton);
    }

    QTemporaryDir dir;
    QWidget window;
    RichTextControl reEdit;
    ExternalEdit edit;
    double opacityWhileBusy = 0;
    QSize busySize;
    QWidget *busyParent = nullptr;
};

TEST_F(ExternalEditTest, TheNoteGoesOutAsRtfAndComesBackWhenThePictureIsClicked)
{
    useEditor(script("printf '{\\\\rtf1\\\\ansi Edited {\\\\b outside}\\\\par}' > \"$1\""));
    whileBusy(true, clickPicture);
    edit.btnStartExternalEdit1Click();

    EXPECT_EQ(reEdit.plainText().trimmed(), QStringLiteral("Edited outside"));
    const QByteArray seen = readFile(dir.filePath(QStringLiteral("seen.rtf")));
    EXPECT_TRUE(seen.startsWith("{\\rtf"));
    EXPECT_TRUE(seen.contains("original note"));
    const QFileInfo temporary(editedFileName());
    EXPECT_EQ(temporary.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(temporary.fileName().startsWith(u'~'));
    EXPECT_EQ(temporary.suffix(), QStringLiteral("rtf"));
    EXPECT_FALSE(temporary.exists()) << "the temporary file is deleted";
    // While busy, the main window is dimmed to opacity 75/255, and it is restored to 1 afterwards.
    EXPECT_NEAR(opacityWhileBusy, 75.0 / 255.0, 0.01);
    EXPECT_EQ(window.windowOpacity(), 1.0);
    EXPECT_EQ(busySize, QSize(242, 91));
    EXPECT_EQ(busyParent, &window);
}

TEST_F(ExternalEditTest, ClosingTheBusyWindowOtherwiseKeepsTheNote)
{
    useEditor(script("printf '{\\\\rtf1 changed}' > \"$1\""));
    // Escape closes the busy window without accepting it, so the edited file is not loaded, though
    // the temporary file is still deleted.
    whileBusy(true, [](TfrmExternalBusy &busy) { QTest::keyClick(&busy, Qt::Key_Escape); });
    edit.btnStartExternalEdit1Click();
    EXPECT_EQ(reEdit.plainText().trimmed(), QStringLiteral("original note"));
    EXPECT_FALSE(QFileInfo::exists(editedFileName()));
    EXPECT_EQ(window.windowOpacity(), 1.0);
}

TEST_F(ExternalEditTest, WithoutAnEditorTheBusyWindowStillWaitsAndTheUnchangedFileComesBack)
{
    useEditor(dir.filePath(QStringLiteral("no-such-program")));
    reEdit.selectAll();
    reEdit.setSelStyle(RichTextControl::Bold);
    // No script runs, so nothing writes done and the poll must not wait for it.
    whileBusy(false, clickPicture);
    edit.btnStartExternalEdit1Click();
    EXPECT_EQ(reEdit.plainText().trimmed(), QStringLiteral("original note"));
    // Moves the caret into the text so selStyle reports the formatting there; bold proves the file
    // came back as RTF.
    reEdit.setSelStart(2);
    EXPECT_TRUE(reEdit.selStyle().testFlag(RichTextControl::Bold)) << "reloaded as rich text";
    EXPECT_EQ(window.windowOpacity(), 1.0);
}

TEST_F(ExternalEditTest, AFailedReloadIsReportedAndTheWindowIsRestored)
{
    // The script deletes the file, so the reload fails with AppError, yet the opacity is restored
    // and the busy window is no longer a child of window.
    useEditor(script("rm \"$1\""));
    whileBusy(true, clickPicture);
    EXPECT_THROW(edit.btnStartExternalEdit1Click(), AppError);
    EXPECT_EQ(reEdit.plainText().trimmed(), QStringLiteral("original note"));
    EXPECT_EQ(window.windowOpacity(), 1.0);
    EXPECT_EQ(window.findChild<TfrmExternalBusy *>(), nullptr) << "the busy window is gone";
}

TEST(ExternalBusyWindow, ShowsItsCaptionsAndReloadsOnAClickOfThePicture)
{
    TfrmExternalBusy busy;
    EXPECT_EQ(busy.size(), QSize(242, 91));
    EXPECT_TRUE(busy.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(busy.Image1()->toolTip(), QStringLiteral("Click To Reload In Editor"));
    EXPECT_EQ(busy.Image1()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(busy.Label1()->text(),
              QStringLiteral("You are currently, externally editing a Note file, no other "
                             "opertations are currently possible.  Click Image When Finished."));
    EXPECT_TRUE(busy.Label1()->wordWrap());
    EXPECT_EQ(busy.Label1()->font().pixelSize(), 11);
    EXPECT_EQ(busy.Label1()->font().family(), QStringLiteral("Book Antiqua"));
    busy.show();
    QTest::mouseClick(busy.Image1(), Qt::LeftButton);
    // Clicking the picture accepts and hides the dialog, which is what triggers the reload.
    EXPECT_EQ(busy.result(), QDialog::Accepted);
    EXPECT_FALSE(busy.isVisible());
}

} // namespace
