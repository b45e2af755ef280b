// Help > About and Help > Online through the real main window.
#include "AppPaths.h"
#include "IniFile.h"
#include "ScriptedDialogs.h"
#include "TfrmAbout.h"
#include "TfrmMain.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AboutEndToEnd, HelpAboutShowsTheAboutBoxModallyOverTheMainWindow)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    QString seenClass, seenVersion;
    int seenPage = -1;
    QWidget *seenParent = nullptr;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget());
        if (!box)
            return; // the test then fails below instead of waiting here
        seenClass = QString::fromLatin1(box->metaObject()->className());
        seenParent = box->parentWidget();
        seenPage = box->findChild<QStackedWidget *>(QStringLiteral("nbAbout"))->currentIndex();
        seenVersion = box->findChild<QLineEdit *>(QStringLiteral("txtCurrVer"))->text();
        box->accept();
    });
    QTimer::singleShot(5000, [] {
        if (QWidget *stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    window.action(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(seenClass, QStringLiteral("TfrmAbout"));
    EXPECT_EQ(seenParent, &window);
    EXPECT_EQ(seenPage, 4);
    EXPECT_EQ(seenVersion, QStringLiteral(MQ_VERSION_STRING));
    EXPECT_EQ(window.findChildren<TfrmAbout *>().size(), 0) << "released after it closes";
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST(AboutEndToEnd, HelpOnlineOpensTheHomePageOfTheSettings)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    UrlRecorder desktop;
    window.action(QStringLiteral("MenuItem64"))->trigger();
    IniFile settings(AppPaths::settingsFile());
    settings.writeString(QStringLiteral("Online"), QStringLiteral("HomePage"),
                         QStringLiteral("https://notes.example.org/home"));
    settings.save();
    window.action(QStringLiteral("MenuItem64"))->trigger();
    EXPECT_EQ(desktop.opened,
              (QList<QUrl> {QUrl(QStringLiteral("https://halvarn.example.com/")),
                            QUrl(QStringLiteral("https://notes.example.org/home"))}));
}

} // namespace
