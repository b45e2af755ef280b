#include "TfrmOpenBackup.h"

#include "NotebookBackups.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

TfrmOpenBackup::TfrmOpenBackup(const QString &backupFolder, QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("frmOpenBackup"));
    setWindowTitle(QStringLiteral("Open Backup"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral(
        "Earlier versions kept before each save. The one you open becomes an untitled notebook; "
        "the backup itself stays as it is."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_list->setObjectName(QStringLiteral("lvBackups"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Notebook"), QStringLiteral("Saved"),
                             QStringLiteral("Size"), QStringLiteral("Folder")});
    const QLocale locale;
    for (const NotebookBackups::Backup &backup : NotebookBackups::list(backupFolder)) {
        auto *item = new QTreeWidgetItem(
            m_list,
            {backup.notebook, locale.toString(backup.time, QLocale::ShortFormat),
             locale.formattedDataSize(backup.size),
             backup.origin.isEmpty() ? QString()
                                     : QDir::toNativeSeparators(QFileInfo(backup.origin).path())});
        item->setData(0, kPathRole, backup.path);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, QDir::toNativeSeparators(backup.path));
        item->setToolTip(3, QDir::toNativeSeparators(backup.origin));
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Open)->setEnabled(m_list->topLevelItemCount() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(640, 320);
}

QString TfrmOpenBackup::selectedPath() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, kPathRole).toString() : QString();
}
