#include "ExternalEdit.h"

#include "AppError.h"
#include "AppPaths.h"
#include "IniFile.h"
#include "RichTextControl.h"
#include "TfrmExternalBusy.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <memory>

namespace {

constexpr double kTranslucentAlpha = 75.0 / 255.0;

// Puts the main window back to opaque however the edit ends.
class TranslucentWhileAlive
{
public:
    explicit TranslucentWhileAlive(QWidget &window) : m_window(window)
    {
        m_window.setWindowOpacity(kTranslucentAlpha);
    }
    ~TranslucentWhileAlive() { m_window.setWindowOpacity(1.0); }
    TranslucentWhileAlive(const TranslucentWhileAlive &) = delete;
    TranslucentWhileAlive &operator=(const TranslucentWhileAlive &) = delete;

private:
    QWidget &m_window;
};

} // namespace

ExternalEdit::ExternalEdit(RichTextControl &reEdit, QWidget &window)
    : m_reEdit(reEdit), m_window(window)
{
}

bool ExternalEdit::startEditor(const QString &rtfPath)
{
    const IniFile settings(AppPaths::settingsFile());
    const QString program
        = settings.readString(QStringLiteral("Settings"), QStringLiteral("ExternalEditor"), {});
    if (!program.isEmpty())
        return QProcess::startDetached(program, {rtfPath});
    return AppPaths::openWithDesktop(rtfPath);
}

void ExternalEdit::btnStartExternalEdit1Click()
{
    auto busy = std::make_unique<TfrmExternalBusy>(&m_window);
    const TranslucentWhileAlive translucent(m_window);

    // A name no other user can guess or take over, created by us in the temporary folder.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~XXXXXX.rtf"));
    if (!file.open())
        throw AppError(QStringLiteral("Cannot create a temporary file in %1: %2")
                           .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    const QByteArray rtf = m_reEdit.rtf();
    if (file.write(rtf) != rtf.size() || !file.flush())
        throw AppError(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    file.close();
    const QString path = file.fileName();

    startEditor(
        path); // nothing started: the busy window still waits, the text comes back unchanged
    if (busy->exec() == QDialog::Accepted) {
        QThread::msleep(static_cast<unsigned long>(std::max(0, reloadDelayMs)));
        m_reEdit.loadFromFile(path);
    }
    // The outside program may have replaced the file by another of the same name; the name goes.
    file.remove();
}
