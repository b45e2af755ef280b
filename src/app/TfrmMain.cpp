#include "TfrmMain.h"

#include "AppError.h"
#include "Dialogs.h"
#include "RichTextControl.h"

TfrmMain::TfrmMain(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_reEdit(new RichTextControl(this)),
      m_reEditor(new RichTextControl(this))
{
    setWindowTitle(QStringLiteral("Mindquill v2.0 - Prime"));
    setGeometry(328, 105, 1019, 675);
    setCentralWidget(m_reEdit);

    m_reEditor->hide();
    m_reEditor->setReadOnly(true);
    m_reEditor->setLineWrapMode(QTextEdit::NoWrap);

    m_reEdit->clearContent();
    m_reEdit->applyDefaultFormat();
    m_reEdit->setMaxLength(999999);
    m_reEditor->setMaxLength(999999);
}

void TfrmMain::openFromCommandLine(const QString &path)
{
    try {
        m_reEdit->loadFromFile(path);
    } catch (const AppError &error) {
        m_dialogs.showError(this, error.message());
    }
}
