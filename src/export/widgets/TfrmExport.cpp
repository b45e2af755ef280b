#include "TfrmExport.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox *choices(const QString &title, const QStringList &texts, const QStringList &names,
                   QRadioButton **buttons)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        buttons[i] = new QRadioButton(texts[i]);
        buttons[i]->setObjectName(names[i]);
        layout->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return box;
}

} // namespace

TfrmExport::TfrmExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Notebook"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choices(
        QStringLiteral("What"),
        {QStringLiteral("The &note on show"),
         QStringLiteral("The selected note and the notes &below it"),
         QStringLiteral("The &whole notebook")},
        {QStringLiteral("rbNote"), QStringLiteral("rbBranch"), QStringLiteral("rbNotebook")},
        m_scopes));
    layout->addWidget(
        choices(QStringLiteral("As"),
                {QStringLiteral("One &HTML page with a contents list"),
                 QStringLiteral("HTML pages, one per note, in a &folder with an index page"),
                 QStringLiteral("A folder of &Markdown files"), QStringLiteral("A &PDF document")},
                {QStringLiteral("rbHtml"), QStringLiteral("rbHtmlFolder"),
                 QStringLiteral("rbMarkdown"), QStringLiteral("rbPdf")},
                m_formats));
    m_scopes[2]->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TfrmExport::Scope TfrmExport::scope() const
{
    return m_scopes[0]->isChecked() ? Scope::Note
        : m_scopes[1]->isChecked()  ? Scope::Branch
                                    : Scope::Notebook;
}

TfrmExport::Format TfrmExport::format() const
{
    for (const Format format : {Format::Html, Format::HtmlFolder, Format::Markdown}) {
        if (m_formats[int(format)]->isChecked())
            return format;
    }
    return Format::Pdf;
}

void TfrmExport::choose(Scope scope, Format format)
{
    m_scopes[int(scope)]->setChecked(true);
    m_formats[int(format)]->setChecked(true);
}
