// The about box: its pages, links and the update check with Get Update, against a real HTTP
// server on 127.0.0.1 and with scripted dialogs.
#include "TfrmAbout.h"
#include "AppPaths.h"
#include "ClickableLabel.h"
#include "IniFile.h"
#include "LocalHttpServer.h"
#include "ScriptedDialogs.h"
#include "ToolIcons.h"
#include "UrlRecorder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The same version string is compiled into this test program, so the box's own version reads back
// as this value.
const QString kLocal = QStringLiteral(MQ_VERSION_STRING); // what this test program carries
const QByteArray kVersionPath = "/MindquillPrime.version";
// The green the box uses for a version that matches, as opposed to red for a difference or no
// answer yet.
const QColor kGreen(0, 128, 0);

class About : public ::testing::Test
{
protected:
    // Each test points the settings at this fixture's server first, so the box's checks go to it.
    void SetUp() override { setServer(http.address()); }
    void TearDown() override
    {
        // Any dialog the script did not expect fails the test, listed as recorded.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    static void writeOnline(const QString &key, const QString &value)
    {
        // Writes into the program's own settings file and saves at once, so a box built
        // afterwards, or a check run afterwards, reads the new value.
        IniFile settings(AppPaths::settingsFile());
        settings.writeString(QStringLiteral("Online"), key, value);
        settings.save();
    }
    static void setServer(const QString &address)
    {
        writeOnline(QStringLiteral("UpdateServer"), address);
    }

    // Looks a widget up by object name and reports the missing name as a failure.
    template<typename T> T *child(const TfrmAbout &box, const char *name)
    {
        T *widget = box.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString memo(const TfrmAbout &box)
    {
        return child<QPlainTextEdit>(box, "memUpdates")->toPlainText();
    }
    QLineEdit *online(const TfrmAbout &box) { return child<QLineEdit>(box, "txtOnlineVer"); }
    QPushButton *getUpdate(const TfrmAbout &box) { return child<QPushButton>(box, "btnGetUpdate"); }
    // BitBtn2 is the Check Update button.
    void check(const TfrmAbout &box) { child<QPushButton>(box, "BitBtn2")->click(); }
    // Saves a picture of the box to $MQ_SCREENSHOT_DIR, when that is set, to look at.
    static QImage picture(TfrmAbout &box, const QString &name)
    {
        // The image is returned even without the variable, so tests can also compare pages with
        // it.
        const QImage image = box.grab().toImage();
        if (const QString folder = qEnvironmentVariable("MQ_SCREENSHOT_DIR"); !folder.isEmpty())
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        return image;
    }

    LocalHttpServer http;
    ScriptedDialogs dialogs;
};

QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Text);
}

TEST_F(About, OpensOnTheUpdatePageWithTheProgramsVersion)
{
    TfrmAbout box(dialogs);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Mindquill v2.0 - Prime"));
    EXPECT_EQ(box.minimumSize(), QSize(576, 364));
    EXPECT_EQ(box.maximumSize(), QSize(576, 364));
    // Index 4 is the Updates page, the last of the five tree entries.
    EXPECT_EQ(child<QStackedWidget>(box, "nbAbout")->currentIndex(), 4);
    EXPECT_EQ(child<QTreeWidget>(box, "tvAbout")->width(), 201);

    auto *current = child<QLineEdit>(box, "txtCurrVer");
    EXPECT_EQ(current->text(), kLocal);
    EXPECT_TRUE(current->isReadOnly());
    EXPECT_EQ(textColour(current), kGreen);
    EXPECT_TRUE(online(box)->isReadOnly());
    // Before any check the online version shows red and Get Update stays off.
    EXPECT_EQ(textColour(online(box)), QColor(Qt::red));
    EXPECT_FALSE(getUpdate(box)->isEnabled());
    EXPECT_TRUE(getUpdate(box)->isDefault());

    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        {"Label14", "Updates"},
        {"Label13",
         "You can use this part of the about box to check for updates.  With a little "
         "more information than the automatic update checker gives."},
        {"Label15", "Your Version:"},
        {"Label16", "Online Version:"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(child<QLabel>(box, t.name)->text(), QString::fromUtf8(t.text)) << t.name;
    EXPECT_EQ(child<QPushButton>(box, "BitBtn2")->text(), QStringLiteral("&Check Update"));
    EXPECT_EQ(getUpdate(box)->text(), QStringLiteral("Get Update"));

    auto *updates = child<QPlainTextEdit>(box, "memUpdates");
    EXPECT_EQ(updates->toPlainText(), QStringLiteral("Click \"Check Update\""));
    EXPECT_TRUE(updates->isReadOnly());
    EXPECT_EQ(updates->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(updates->font().pixelSize(), 13);
    EXPECT_EQ(textColour(updates), QColor(0, 255, 0));
    EXPECT_EQ(updates->palette().color(QPalette::Base), QColor(Qt::black));
}

TEST_F(About, EachTreeEntryShowsItsOwnPage)
{
    ToolIcons::chooseTheme(); // as the program does, for the pictures
    TfrmAbout box(dialogs);
    box.show();
    auto *tree = child<QTreeWidget>(box, "tvAbout");
    auto *pages = child<QStackedWidget>(box, "nbAbout");
    const QStringList entries = {"General About", "With Thanks", "Links", "Donations", "Updates"};
    ASSERT_EQ(tree->topLevelItemCount(), entries.size());
    QList<QImage> pictures;
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        QTreeWidgetItem *entry = tree->topLevelItem(i);
        EXPECT_EQ(entry->text(0), entries[i]);
        EXPECT_EQ(entry->data(0, Qt::UserRole).toInt(), i) << "the state index is the page";
        // A real mouse click on the entry's centre goes through the tree's selection handling,
        // which has to switch the stacked page.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(entry).center());
        EXPECT_EQ(pages->currentIndex(), i);
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("Page%1").arg(i + 1));
        pictures.append(picture(box, QStringLiteral("about-page%1").arg(i + 1)));
        // Each page's picture is compared with every earlier one, so two entries showing the same
        // page would fail here.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[j], pictures[i])
                << "pages " << j + 1 << " and " << i + 1 << " look alike";
    }
    tree->clearSelection();
    EXPECT_EQ(pages->currentIndex(), 0) << "no selection shows the first page";
}

TEST_F(About, LinksOpenTheirAddressesAndTheDonationPictureTheHomePage)
{
    // Both a link label and the donation picture take this address, so it must be set before the
    // box is built.
    writeOnline(QStringLiteral("HomePage"), QStringLiteral("https://home.example.org/notes"));
    UrlRecorder desktop;
    qsizetype messagesBeforeOpening = -1;
    // Records how many messages had been shown at the moment an address was opened, to prove the
    // order of message and opening.
    desktop.onOpen = [&] { messagesBeforeOpening = dialogs.messages.size(); };
    TfrmAbout box(dialogs);
    box.show();
    auto *pages = child<QStackedWidget>(box, "nbAbout");
    const QList<ClickableLabel *> labels = box.findChildren<ClickableLabel *>();
    QStringList links;
    for (ClickableLabel *label : labels) {
        // Only the link labels are checked in this loop; the donation picture is also a
        // ClickableLabel but follows its own rule below.
        if (!label->objectName().startsWith(QLatin1String("lblLinkRichEdit")))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        // The tooltip holds the address; the label must show the same text and open exactly that
        // URL.
        links.append(label->toolTip());
        EXPECT_EQ(label->text(), label->toolTip());
        EXPECT_TRUE(label->font().bold() && label->font().italic() && label->font().underline());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        // Brings the label's page to the front so the click reaches a visible widget.
        pages->setCurrentWidget(label->parentWidget());
        desktop.opened.clear();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(label->toolTip())});
    }
    for (const char *address :
         {"https://www.qt.io/", "https://pugixml.org/", "https://zlib.net/",
          "https://gitlab.com/orcus/orcus", "https://libxlsxwriter.github.io/",
          "https://home.example.org/notes"})
        EXPECT_TRUE(links.contains(QString::fromLatin1(address))) << address;
    EXPECT_TRUE(box.findChild<QLabel *>(QStringLiteral("lblLinkRichEdit3")));

    auto *picture = child<ClickableLabel>(box, "Image1");
    // Page 3 is Donations, where the picture lives.
    pages->setCurrentIndex(3);
    desktop.opened.clear();
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages,
              QStringList {QStringLiteral(
                  "This will take you to my Software Homepage, where there is a link")});
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("https://home.example.org/notes"))});
    EXPECT_EQ(messagesBeforeOpening, 1) << "the message comes first";
}

TEST_F(About, CheckUpdateComparesTheFirstLineExactly)
{
    // The first line of the version file is compared with the local version as text, so any
    // difference, even a trailing space or an older number, enables Get Update.
    const struct
    {
        const char *name;
        QByteArray versionFile;
        bool update;
        QString memo; // what memUpdates shows afterwards
    } cases[] = {
        {"same version", kLocal.toLatin1() + "\r\n", false, "You're all up to date!"},
        {"same version with news", kLocal.toLatin1() + "\nNews: none\n", false,
         "You're all up to date!"},
        {"trailing space", kLocal.toLatin1() + " \n", true, kLocal + " "},
        {"newer with news", "9.0.0.1\r\nNew: tables\r\nSHA256: 00\r\n", true,
         "9.0.0.1\nNew: tables\nSHA256: 00"},
        {"older", "1.0.0.0", true, "1.0.0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case serves a new version file, then builds a fresh box so no state from the
        // previous case carries over.
        http.serve(kVersionPath, {200, "OK", c.versionFile, {}});
        dialogs.messages.clear();
        TfrmAbout box(dialogs);
        box.show();
        check(box);
        picture(box,
                QStringLiteral("about-check-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
        // The expected online version is the file's first line, split at either line end; for
        // "newer with news" that is 9.0.0.1.
        const QString site
            = QString::fromLatin1(c.versionFile).split(QRegularExpression("\r?\n")).first();
        // On a difference the memo shows the whole file with its line ends turned into \n and no
        // final one; on a match it shows the up-to-date text instead.
        EXPECT_EQ(memo(box), c.memo);
        EXPECT_EQ(online(box)->text(), site);
        EXPECT_EQ(getUpdate(box)->isEnabled(), c.update);
        EXPECT_EQ(textColour(online(box)), c.update ? QColor(Qt::red) : kGreen);
        // Only a difference raises a message, which quotes both versions with the separators the
        // box writes.
        const QStringList expectedMessages = c.update
            ? QStringList {"Version Update\n\rLocal Version: " + kLocal
                           + "\n\rSite Version: " + site}
            : QStringList {};
        EXPECT_EQ(dialogs.messages, expectedMessages);
    }
}

TEST_F(About, AnUnreachableServerIsNeitherUpToDateNorAnUpdate)
{
    // Each failure is tried on a fresh box and on one that has already found an update, and must
    // leave the online field, its colour, Get Update and the messages exactly as they were.
    const struct
    {
        const char *name;
        bool serverUp;
        LocalHttpServer::Page page;
        const char *why;
    } cases[] = {
        {"server down", false, {}, "refused"},
        {"404 page", true, {404, "Not Found", "<html>9.9.9.9</html>", {}}, "404 Not Found"},
        {"empty version file", true, {200, "OK", {}, {}}, "empty"},
    };
    for (const auto &c : cases) {
        for (const bool afterAnUpdate : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (afterAnUpdate ? " after an update" : ""));
            dialogs.messages.clear();
            http.serve(kVersionPath, {200, "OK", "9.9.9.9\n", {}});
            // Settings persist across cases, so the good address is restored after a previous case
            // set a dead one.
            setServer(http.address());
            TfrmAbout box(dialogs);
            if (afterAnUpdate)
                check(box);
            const QString text = online(box)->text();
            const QColor colour = textColour(online(box));
            const bool enabled = getUpdate(box)->isEnabled();
            const qsizetype messages = dialogs.messages.size();

            http.serve(kVersionPath, c.page);
            // The box already exists, so the second check has to read the server address again to
            // see this change.
            setServer(c.serverUp ? http.address() : LocalHttpServer::deadAddress());
            check(box);
            // Both checks ran before the box was shown, so checking does not depend on a visible
            // window.
            box.show();
            picture(box,
                    QStringLiteral("about-failure-")
                        + QString::fromLatin1(c.name).replace(u' ', u'-'));
            EXPECT_TRUE(
                memo(box).startsWith(QStringLiteral("The update server could not be reached:\n")))
                << memo(box).toStdString();
            // The memo names the cause: the refusal, the status line or the empty file.
            EXPECT_TRUE(memo(box).contains(QString::fromLatin1(c.why), Qt::CaseInsensitive))
                << memo(box).toStdString();
            EXPECT_EQ(online(box)->text(), text);
            EXPECT_EQ(textColour(online(box)), colour);
            EXPECT_EQ(getUpdate(box)->isEnabled(), enabled);
            EXPECT_EQ(dialogs.messages.size(), messages);
        }
    }
}

TEST_F(About, GetUpdateOpensOnlyAVerifiedInstallerAndOnlyOnYes)
{
    // The download goes to the path installerTarget gives, so the test refuses to run over a stale
    // file and removes it when it ends, however it ends.
    const QString target = TfrmAbout::installerTarget();
    ASSERT_FALSE(QFile::exists(target)) << "left over from an earlier run";
    const auto cleanUp = qScopeGuard([&] { QFile::remove(target); });
    // 24 000 bytes starting with MZ, hashed here in the form the version file's SHA256 line
    // announces.
    const QByteArray installer = QByteArray("MZ installer of 9.0.0.1 ").repeated(1000);
    const QByteArray checksum
        = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    http.serve(kVersionPath, {200, "OK", "9.0.0.1\nSHA256: " + checksum + "\n", {}});
    http.serve("/exe/MindquillPrime_Inst.exe", {200, "OK", installer, {}});
    UrlRecorder desktop;
    TfrmAbout box(dialogs);
    check(box);
    ASSERT_TRUE(getUpdate(box)->isEnabled());

    // No, then Yes: each click downloads and checks the file again and asks one question naming
    // the target; only Yes opens it.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The answer is queued before the click, for the question dialog to take.
        dialogs.yesNoAnswers.enqueue(yes);
        dialogs.questions.clear();
        desktop.opened.clear();
        getUpdate(box)->click();
        ASSERT_EQ(dialogs.questions.size(), 1);
        // The question shows the path with the platform's separators.
        EXPECT_TRUE(dialogs.questions.first().contains(QDir::toNativeSeparators(target)));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), installer);
        EXPECT_EQ(desktop.opened, yes ? QList<QUrl> {QUrl::fromLocalFile(target)} : QList<QUrl> {});
        // The memo reports a checked download for both answers.
        EXPECT_EQ(memo(box), "Downloaded and checked:\n" + QDir::toNativeSeparators(target));
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    // The server now hands out something else under the same checksum: refused, nothing opened,
    // the verified installer stays.
    http.serve("/exe/MindquillPrime_Inst.exe", {200, "OK", "MZ not what was announced", {}});
    desktop.opened.clear();
    dialogs.questions.clear();
    // The version file is unchanged, so the new bytes are checked against the old checksum and
    // refused.
    getUpdate(box)->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("checksum")))
        << dialogs.errors.first().toStdString();
    // The error shown in the dialog is also left in the memo.
    EXPECT_EQ(memo(box), dialogs.errors.first());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), installer);
}

} // namespace
