#pragma once

#include <QDialog>

class ClickableLabel;
class Dialogs;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

// The about box: the program's version, thanks, links, donations and the manual update check.
// The tree at the left picks the page; the box opens on the update page.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(Dialogs &dialogs, QWidget *parent = nullptr);

    // Shows the running program's version.
    void FormCreate();
    // Shows the page of the selected tree entry, the first page when none is selected.
    void tvAboutClick();
    // Opens the address a link label holds in its tool tip.
    void lblLinkRichEditClick(const QLabel &label);
    // The donation picture: tells where it leads, then opens the home page.
    void Image1Click();
    // Check Update: compares the version file on the update server with ours.
    void BitBtn2Click();
    // Get Update: downloads and checks the installer, and opens it when the user says so.
    void btnGetUpdateClick();

    // Where Get Update puts the installer: beside the program.
    static QString installerTarget();

private:
    // The pages (TfrmAboutPages.cpp).
    QWidget *buildGeneralPage();
    QWidget *buildThanksPage();
    QWidget *buildLinksPage();
    QWidget *buildDonationsPage();
    QWidget *buildUpdatesPage();
    ClickableLabel *linkLabel(const QString &address);
    static void setTextColour(QWidget *widget, const QColor &colour);

    Dialogs &m_dialogs;
    QTreeWidget *m_tvAbout;
    QStackedWidget *m_nbAbout;
    QLineEdit *m_txtCurrVer = nullptr;
    QLineEdit *m_txtOnlineVer = nullptr;
    QPushButton *m_btnGetUpdate = nullptr;
    QPlainTextEdit *m_memUpdates = nullptr;
    int m_linkCount = 0;
    // The installer's SHA-256 from the version file of the last check that found an update.
    QByteArray m_installerChecksum;
};
