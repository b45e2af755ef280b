/*
 * Builds the about dialog from a table of five pages, each paired with an entry in the tree at the
 * left, and handles its buttons and links. Picking a tree entry switches the stack through the
 * page index stored in that entry. Check Update fetches the version file and compares its first
 * line with the running program's version string; when they differ, it keeps the installer
 * checksum from that file and enables Get Update. Get Update then downloads and checks the
 * installer, and opens it if the user agrees.
 */
#include "TfrmAbout.h"

#include "AppError.h"
#include "AppPaths.h"
#include "ClickableLabel.h"
#include "Dialogs.h"
#include "OnlineSettings.h"
#include "TVersionInfo.h"
#include "ToolIcons.h"
#include "UpdateServer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row of "Updates" in the pages table below; the box opens on that page, so the two must stay
// in step.
constexpr int kUpdatesPage = 4;

} // namespace

TfrmAbout::TfrmAbout(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_tvAbout(new QTreeWidget), m_nbAbout(new QStackedWidget)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Mindquill v2.0 - Prime"));
    setFixedSize(576, 364);

    m_tvAbout->setObjectName(QStringLiteral("tvAbout"));
    m_tvAbout->setFixedWidth(201);
    m_tvAbout->setHeaderHidden(true);
    m_tvAbout->setRootIsDecorated(false);
    m_nbAbout->setObjectName(QStringLiteral("nbAbout"));
    const struct
    {
        const char *entry;
        const char *icon;
        // The page builders run in table order, so each page's index in the stack equals its row
        // in the tree.
        QWidget *(TfrmAbout::*build)();
    } pages[] = {
        {"General About", "help-about|dialog-information", &TfrmAbout::buildGeneralPage},
        {"With Thanks", "emblem-favorite", &TfrmAbout::buildThanksPage},
        {"Links", "internet-web-browser", &TfrmAbout::buildLinksPage},
        {"Donations", "face-smile", &TfrmAbout::buildDonationsPage},
        {"Updates", "system-software-update", &TfrmAbout::buildUpdatesPage},
    };
    for (const auto &page : pages) {
        // The builders also create the members that the update handlers use, such as m_txtCurrVer
        // and m_memUpdates.
        const int index = m_nbAbout->addWidget((this->*page.build)());
        m_nbAbout->widget(index)->setObjectName(QStringLiteral("Page%1").arg(index + 1));
        // The state index: the page this entry opens.
        auto *item = new QTreeWidgetItem(m_tvAbout, {QString::fromLatin1(page.entry)});
        item->setData(0, Qt::UserRole, index);
        item->setIcon(0, ToolIcons::icon(QString::fromLatin1(page.icon)));
    }
    // Connected before the current item is set, so setting it below selects the entry, fires
    // tvAboutClick and shows the Updates page.
    connect(m_tvAbout, &QTreeWidget::itemSelectionChanged, this, &TfrmAbout::tvAboutClick);
    m_tvAbout->setCurrentItem(m_tvAbout->topLevelItem(kUpdatesPage));

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // Not auto-default, so focusing OK does not make it the button that Enter presses.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QHBoxLayout;
    body->addWidget(m_tvAbout);
    body->addWidget(m_nbAbout, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(body, 1);
    column->addLayout(buttons);

    // Runs last because it writes into m_txtCurrVer, which exists only after buildUpdatesPage has
    // run in the loop above.
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    m_txtCurrVer->setText(TVersionInfo(AppPaths::programFile()).FileVersionString());
}

void TfrmAbout::tvAboutClick()
{
    const QList<QTreeWidgetItem *> selected = m_tvAbout->selectedItems();
    // With no selection, the first page (General About) is shown.
    m_nbAbout->setCurrentIndex(
        selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).toInt());
}

void TfrmAbout::lblLinkRichEditClick(const QLabel &label)
{
    // The label's tool tip is taken as the address to open.
    AppPaths::openWithDesktop(label.toolTip());
}

void TfrmAbout::Image1Click()
{
    m_dialogs.showMessage(this,
                          QStringLiteral("This will take you to my Software Homepage, where "
                                         "there is a link"));
    AppPaths::openWithDesktop(OnlineSettings::homePage());
}

void TfrmAbout::BitBtn2Click()
{
    const QString local = m_txtCurrVer->text();
    const UpdateServer server(OnlineSettings::updateServer());
    m_memUpdates->setPlainText(
        QStringLiteral("Checking %1 ...").arg(server.versionFileUrl().toString()));
    const VersionFile file = server.fetchVersionFile();
    if (!file.reached) {
        // Without an answer we know nothing: neither up to date nor an update.
        m_memUpdates->setPlainText(
            QStringLiteral("The update server could not be reached:\n%1.").arg(file.failure));
        return;
    }
    // Safe because reached is set only when the server sent at least one line.
    const QString site = file.lines.first();
    m_memUpdates->setPlainText(file.lines.join(u'\n'));
    m_txtOnlineVer->setText(site);
    if (local != site) {
        m_dialogs.showMessage(this,
                              QStringLiteral("Version Update\n\rLocal Version: %1\n\rSite "
                                             "Version: %2")
                                  .arg(local, site));
        setTextColour(m_txtOnlineVer, Qt::red);
        // Empty when the version file has no "SHA256:" line; downloadInstaller then refuses the
        // download instead of leaving it unchecked.
        m_installerChecksum = UpdateServer::installerChecksum(file.lines);
        m_btnGetUpdate->setEnabled(true);
    } else {
        // Replaces the server's lines shown above, since nothing needs doing.
        m_memUpdates->setPlainText(QStringLiteral("You're all up to date!"));
        setTextColour(m_txtOnlineVer, QColor(0, 128, 0));
    }
}

void TfrmAbout::btnGetUpdateClick()
{
    const QString target = installerTarget();
    const UpdateServer server(OnlineSettings::updateServer());
    const QString source = server.installerUrl().toString();
    // Captures source by reference; this is sound because the lambda runs only during
    // downloadInstaller, while source is still alive.
    const auto showProgress = [this, &source](qint64 received) {
        m_memUpdates->setPlainText(
            QStringLiteral("Downloading %1\n%2 KB").arg(source).arg(received / 1024));
    };
    showProgress(0);
    try {
        // Every failure, including a wrong checksum or an unwritable target, arrives as an
        // AppError and is shown in the log box and a message box.
        server.downloadInstaller(target, m_installerChecksum, showProgress);
    } catch (const AppError &error) {
        m_memUpdates->setPlainText(error.message());
        m_dialogs.showError(this, error.message());
        return;
    }
    const QString shown = QDir::toNativeSeparators(target);
    m_memUpdates->setPlainText(QStringLiteral("Downloaded and checked:\n%1").arg(shown));
    if (m_dialogs.askYesNo(this,
                           QStringLiteral("The update was downloaded and its checksum matches. It "
                                          "is at\n%1\n\nOpen it now?")
                               .arg(shown)))
        AppPaths::openWithDesktop(target);
}

void TfrmAbout::setTextColour(QWidget *widget, const QColor &colour)
{
    // Changes only the Text role of the widget's own palette, so the other colours it inherits
    // stay the same.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QString TfrmAbout::installerTarget()
{
    // The same file name as the installer's path on the update server.
    return AppPaths::programFolder() + QStringLiteral("MindquillPrime_Inst.exe");
}
