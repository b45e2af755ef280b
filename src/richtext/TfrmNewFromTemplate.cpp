#include "TfrmNewFromTemplate.h"

#include "Dialogs.h"
#include "ToolIcons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kIconSide = 64;
const QString kCaption = QStringLiteral("New From Template");

// The template icon at full size: the icon theme may have no picture that large, and a list
// does not enlarge icons.
QIcon templateIcon()
{
    QPixmap picture
        = ToolIcons::icon(QStringLiteral("x-office-document-template|text-x-generic-template"))
              .pixmap(kIconSide);
    if (picture.width() < kIconSide)
        picture
            = picture.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

} // namespace

TfrmNewFromTemplate::TfrmNewFromTemplate(Dialogs &dialogs, const ContentFolders &templates,
                                         QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_lvTemplates(new QListWidget),
      m_feNewFilename(new QLineEdit), m_browse(new QToolButton),
      m_ok(new QPushButton(QStringLiteral("&OK"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmNewFromTemplate"));
    setWindowTitle(kCaption);
    setFixedSize(649, 514);

    m_lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
    m_lvTemplates->setViewMode(QListView::IconMode);
    m_lvTemplates->setIconSize(QSize(kIconSide, kIconSide));
    m_lvTemplates->setGridSize(QSize(110, 100));
    m_lvTemplates->setResizeMode(QListView::Adjust);
    m_lvTemplates->setMovement(QListView::Static);
    m_lvTemplates->setWordWrap(true);
    m_lvTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    m_feNewFilename->setObjectName(QStringLiteral("feNewFilename"));
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_browse->setToolTip(QStringLiteral("Browse"));
    m_browse->setIcon(ToolIcons::icon(QStringLiteral("document-open")));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *strip = new QWidget;
    strip->setFixedHeight(34);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Filename")));
    row->addWidget(m_feNewFilename, 1);
    row->addWidget(m_browse);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_lvTemplates, 1);
    column->addWidget(strip);

    connect(m_lvTemplates, &QListWidget::itemSelectionChanged, this,
            &TfrmNewFromTemplate::lvTemplatesClick);
    connect(m_browse, &QToolButton::clicked, this, &TfrmNewFromTemplate::browseClick);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate(templates);
}

void TfrmNewFromTemplate::FormCreate(const ContentFolders &templates)
{
    FTemplateDir = templates.programSide();
    const QIcon icon = templateIcon();
    for (const QString &path : templates.files(QStringLiteral("*.MqdTem"))) {
        auto *item = new QListWidgetItem(icon, QFileInfo(path).completeBaseName(), m_lvTemplates);
        item->setData(kPathRole, path);
        item->setToolTip(path);
    }
}

void TfrmNewFromTemplate::lvTemplatesClick()
{
    const QList<QListWidgetItem *> selected = m_lvTemplates->selectedItems();
    if (!selected.isEmpty())
        FTemplateFile = selected.first()->data(kPathRole).toString();
}

void TfrmNewFromTemplate::browseClick()
{
    const QString chosen = m_dialogs.saveFileName(
        this, kCaption, QStringLiteral("Mindquill Prime File (*.MqdPrime)"),
        QStringLiteral("MqdPrime"));
    if (chosen.isEmpty())
        return;
    if (QFileInfo::exists(chosen)
        && !m_dialogs.askYesNo(this,
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(QFileInfo(chosen).fileName())))
        return;
    m_replaceConfirmed = chosen;
    m_feNewFilename->setText(chosen);
}

QString TfrmNewFromTemplate::newFileName() const
{
    return m_feNewFilename->text().trimmed();
}
