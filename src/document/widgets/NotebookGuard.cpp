#include "NotebookGuard.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "Notebook.h"
#include "NotebookBackups.h"
#include "NotebookFile.h"
#include "NotebookMerge.h"
#include "NotebookRecovery.h"
#include "SyncConflicts.h"
#include "TfrmOpenBackup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace {

// How often the timers' work is looked at; autosave and recovery count whole seconds.
constexpr int kTickMs = 1000;
// A file reported changed is looked at once its writer is likely done.
constexpr int kSettleMs = 300;

// Watches the window's activation: sync tools replace files by rename, which watchers miss.
class ActivationFilter : public QObject
{
public:
    ActivationFilter(QObject *parent, std::function<void()> onActivate)
        : QObject(parent), m_onActivate(std::move(onActivate))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            QTimer::singleShot(0, this, m_onActivate);
        return false;
    }

private:
    std::function<void()> m_onActivate;
};

} // namespace

NotebookGuard::NotebookGuard(Notebook &notebook, Dialogs &dialogs, QWidget &window,
                             const QString &dataFolder)
    : m_notebook(notebook), m_dialogs(dialogs), m_window(window), m_dataFolder(dataFolder),
      m_timer(new QTimer(this)), m_watcher(new QFileSystemWatcher(this))
{
    static std::atomic<int> windowsMade = 0;
    const int made = ++windowsMade;
    m_owner = made == 1 ? QString::number(ourProcess())
                        : QStringLiteral("%1_%2").arg(ourProcess()).arg(made);
    m_timer->setObjectName(QStringLiteral("tmrSafety"));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &NotebookGuard::checkTimers);
    m_timer->start();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { QTimer::singleShot(kSettleMs, this, &NotebookGuard::checkFileOnDisk); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { QTimer::singleShot(kSettleMs, this, &NotebookGuard::offerConflictCopies); });
    window.installEventFilter(new ActivationFilter(this, [this] { checkFileOnDisk(); }));

    m_notebook.backupFolder = backupFolder();
    m_notebook.confirmReplace = [this] { return mayReplaceFile(); };
    connect(&m_notebook, &Notebook::saved, this, [this] {
        m_autoSaveFailures = 0;
        removeRecoveryCopy();
        watchFile();
        keepBase();
    });
    connect(&m_notebook, &Notebook::saveFailed, this, &NotebookGuard::autoSaveFailed);
    connect(&m_notebook, &Notebook::documentReplaced, this, [this] {
        removeRecoveryCopy();
        watchFile();
        keepBase();
        m_conflictsOffered.clear();
        QTimer::singleShot(0, this, &NotebookGuard::offerConflictCopies);
        // A save cut short by a crash leaves its new file beside the notebook.
        if (!m_notebook.FFileName.isEmpty())
            AtomicFile::removeAbandoned(m_notebook.FFileName);
    });
}

NotebookGuard::~NotebookGuard()
{
    if (m_recoveryWrite.valid())
        m_recoveryWrite.wait(); // the window is going: nobody is left to tell of a failure
}

qint64 NotebookGuard::ourProcess()
{
    return QCoreApplication::applicationPid();
}

// Whether pid is a running copy of this program (whose recovery copies are its own business).
bool NotebookGuard::isRunningCopy(qint64 pid)
{
    if (pid <= 0 || pid == ourProcess())
        return false;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !exe.isEmpty()
        && exe == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString NotebookGuard::messageOf(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}

QString NotebookGuard::recoveryFolder() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("recovery"));
}

QString NotebookGuard::backupFolder() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("backups"));
}

bool NotebookGuard::idleEnoughToAct() const
{
    return !m_checking && !m_notebook.isBusy() && !QApplication::activeModalWidget();
}

// ---------------------------------------------------------------------------------------------
// Autosave

void NotebookGuard::checkTimers()
{
    if (!m_notebook.FChanged) {
        m_changedFor.invalidate();
        return;
    }
    if (!m_changedFor.isValid()) {
        m_changedFor.start();
        m_sinceRecovery.start();
    }
    if (!idleEnoughToAct())
        return;
    try {
        const bool mayRetry
            = m_autoSaveFailures == 0 || m_sinceAutoSaveFailed.elapsed() >= autoSaveRetryMs();
        if (m_autoSaveMs > 0 && !m_notebook.FFileName.isEmpty() && mayRetry
            && m_changedFor.elapsed() >= m_autoSaveMs) {
            m_changedFor.invalidate();
            m_notebook.saveInBackground(false);
            return;
        }
        if (m_sinceRecovery.elapsed() >= m_recoveryMs) {
            m_sinceRecovery.restart();
            writeRecoveryCopy();
        }
    } catch (const std::exception &error) {
        emit statusMessage(messageOf(error));
    }
}

// An autosave that failed is tried again, each time after twice the wait of the last (up to ten
// minutes); the first failure in a row is shown, the others are said in the status bar.
qint64 NotebookGuard::autoSaveRetryMs() const
{
    constexpr qint64 kLongestWaitMs = 10 * 60 * 1000;
    const int doublings = std::clamp(m_autoSaveFailures - 1, 0, 20);
    return std::min(m_autoSaveRetryMs << doublings, kLongestWaitMs);
}

void NotebookGuard::autoSaveFailed(const QString &, const QString &message, bool automatic)
{
    if (!automatic)
        return;
    ++m_autoSaveFailures;
    m_sinceAutoSaveFailed.start();
    const qint64 seconds = std::max(autoSaveRetryMs(), m_autoSaveMs) / 1000;
    const QString retry = QStringLiteral("Autosave tries again in %1 s.").arg(seconds);
    if (m_autoSaveFailures == 1)
        m_dialogs.showError(&m_window, message + QStringLiteral("\n\n") + retry);
    emit statusMessage(QStringLiteral("Autosave failed: %1 %2").arg(message, retry));
}

// ---------------------------------------------------------------------------------------------
// Changes made by other programs

// The file, for changes, and its folder, for the conflict copies sync tools put beside it.
void NotebookGuard::watchFile()
{
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (!m_notebook.FFileName.isEmpty() && QFileInfo::exists(m_notebook.FFileName)) {
        m_watcher->addPath(m_notebook.FFileName);
        m_watcher->addPath(QFileInfo(m_notebook.FFileName).absolutePath());
    }
}

// The file as this window last read or wrote it: the common base of a merge with a version saved
// elsewhere. A copy of this window's own, never a link: a sync tool writing the notebook in place,
// or another window saving it, must not change it. The copy is checked against the content hash
// of what the window read or wrote; another program that replaced the file meanwhile leaves no
// base, and a merge then keeps both versions of every note that differs.
void NotebookGuard::keepBase()
{
    forgetBase();
    const FileStamp &stamp = m_notebook.fileStamp();
    if (m_notebook.FFileName.isEmpty() || !stamp.exists())
        return;
    QDir().mkpath(recoveryFolder());
    const QString base = NotebookRecovery::baseFileFor(
        NotebookRecovery::fileFor(recoveryFolder(), m_notebook.FFileName, m_owner));
    QFile::remove(base);
    if (!FileIO::copyFile(m_notebook.FFileName, base))
        return;
    if (!fileHolds(base, stamp.hash)) {
        QFile::remove(base);
        return;
    }
    m_baseFile = base;
}

void NotebookGuard::forgetBase()
{
    if (!m_baseFile.isEmpty())
        QFile::remove(m_baseFile);
    m_baseFile.clear();
}

void NotebookGuard::openBackup()
{
    TfrmOpenBackup dialog(backupFolder(), &m_window);
    if (m_dialogs.execDialog(dialog) != QDialog::Accepted || dialog.selectedPath().isEmpty())
        return;
    m_notebook.openAsUntitledCopy(dialog.selectedPath());
}

void NotebookGuard::checkFileOnDisk()
{
    checkNotebookFile();
    offerConflictCopies();
}

void NotebookGuard::checkNotebookFile()
{
    if (m_notebook.FFileName.isEmpty() || !idleEnoughToAct())
        return;
    const QString file = m_notebook.FFileName;
    const FileStamp known = m_notebook.fileStamp();
    watchFile(); // a file replaced by rename is no longer watched
    if (!known.exists())
        return;
    FileStamp now = FileStamp::peek(file);
    if (!now.exists() || now.looksTheSame(known))
        return;
    try {
        now = FileStamp::read(file);
    } catch (const std::exception &) {
        return; // being written: looked at again at the next change or activation
    }
    if (now.hash == known.hash) {
        m_notebook.setFileStamp(now); // only the time was touched
        return;
    }
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    try {
        if (!m_notebook.FChanged)
            reloadQuietly();
        else
            handleChange(askAboutChange());
    } catch (const std::exception &error) {
        m_dialogs.showError(&m_window, messageOf(error));
    }
}

bool NotebookGuard::mayReplaceFile()
{
    const FileStamp known = m_notebook.fileStamp();
    const QString file = known.path;
    if (m_checking || !known.exists())
        return true;
    // Before every save the content is compared, whatever size, time and inode say: a sync tool
    // may give a new version the old time and size.
    if (!FileStamp::peek(file).exists())
        return true;
    FileStamp now = FileStamp::read(file);
    if (now.hash == known.hash) {
        m_notebook.setFileStamp(now);
        return true;
    }
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    const ChangeAnswer answer = askAboutChange();
    if (answer == ChangeAnswer::Overwrite)
        return true;
    handleChange(answer);
    return false;
}

NotebookGuard::ChangeAnswer NotebookGuard::askAboutChange()
{
    const QFileInfo file(m_notebook.FFileName);
    const QString conflict
        = QStringLiteral("%1 (conflict %2).mqdPrime")
              .arg(file.completeBaseName(), QDate::currentDate().toString(Qt::ISODate));
    const QString question
        = QStringLiteral("%1 was changed by another program.\n\n"
                         "Merge: bring its changes and yours together, note by note.\n"
                         "Reload it: your unsaved changes are kept in a backup.\n"
                         "Keep both: save yours as '%2'.\n"
                         "Overwrite it: save yours over the other program's changes.")
              .arg(file.fileName(), conflict);
    const int choice
        = m_dialogs.askChoice(&m_window, question,
                              {QStringLiteral("Merge"), QStringLiteral("Reload"),
                               QStringLiteral("Keep both"), QStringLiteral("Overwrite")});
    switch (choice) {
    case 0:
        return ChangeAnswer::Merge;
    case 1:
        return ChangeAnswer::Reload;
    case 2:
        return ChangeAnswer::KeepBoth;
    case 3:
        return ChangeAnswer::Overwrite;
    default:
        return ChangeAnswer::None;
    }
}

void NotebookGuard::handleChange(ChangeAnswer answer)
{
    switch (answer) {
    case ChangeAnswer::Merge:
        merge();
        break;
    case ChangeAnswer::Reload: {
        // Kept apart from the versions a save keeps, so that no count of backups prunes it.
        const QString copy = NotebookBackups::keptCopyPath(backupFolder(), m_notebook.FFileName,
                                                           QStringLiteral("unsaved"));
        if (m_notebook.FCurrentNodeId != -1)
            m_notebook.SaveCurrentNode();
        m_notebook.SaveDocumentCopy(copy);
        reloadQuietly();
        emit statusMessage(QStringLiteral("Your unsaved changes are kept in %1")
                               .arg(QDir::toNativeSeparators(copy)));
        break;
    }
    case ChangeAnswer::KeepBoth:
        keepBoth();
        break;
    case ChangeAnswer::Overwrite:
        m_notebook.setFileStamp(FileStamp::read(m_notebook.FFileName));
        m_notebook.saveInBackground(true);
        break;
    case ChangeAnswer::None:
        break;
    }
}

void NotebookGuard::reloadQuietly()
{
    const int shown = m_notebook.FCurrentNodeId;
    m_notebook.FChanged = false; // what is reloaded is saved; the window had nothing unsaved
    m_notebook.OpenDocument(m_notebook.FFileName);
    if (shown != -1 && shown != m_notebook.FCurrentNodeId)
        m_notebook.showDocumentTree(shown);
    emit statusMessage(QStringLiteral("%1 was changed by another program and read again")
                           .arg(QFileInfo(m_notebook.FFileName).fileName()));
}

void NotebookGuard::keepBoth()
{
    const QFileInfo file(m_notebook.FFileName);
    QString name = QStringLiteral("%1 (conflict %2).mqdPrime")
                       .arg(file.completeBaseName(), QDate::currentDate().toString(Qt::ISODate));
    for (int n = 2; QFileInfo::exists(file.dir().filePath(name)); ++n)
        name = QStringLiteral("%1 (conflict %2 %3).mqdPrime")
                   .arg(file.completeBaseName(), QDate::currentDate().toString(Qt::ISODate))
                   .arg(n);
    if (m_notebook.FCurrentNodeId != -1)
        m_notebook.SaveCurrentNode();
    m_notebook.SaveDocument(file.dir().filePath(name));
}

void NotebookGuard::merge()
{
    Notebook &nb = m_notebook;
    FileStamp theirStamp;
    const NotebookXml theirs = NotebookFile::load(nb.FFileName, theirStamp);
    if (theirStamp.hash == nb.fileStamp().hash)
        return; // the change seen was undone meanwhile: nothing to merge
    const NotebookMerge::Result merged = mergeIntoWindow(keptBase(), theirs);
    nb.setFileStamp(theirStamp);
    keepBase();
    m_dialogs.showMessage(&m_window, merged.summary);
}

// Sync tools' conflict copies beside the notebook are offered once each while it is open.
void NotebookGuard::offerConflictCopies()
{
    const QString file = m_notebook.FFileName;
    if (file.isEmpty() || !idleEnoughToAct())
        return;
    for (const QString &copy : SyncConflicts::beside(file)) {
        if (m_conflictsOffered.contains(copy))
            continue;
        m_conflictsOffered.insert(copy);
        const QString question
            = QStringLiteral("A sync tool left another version of %1 beside it: \"%2\".\n\n"
                             "Merge it in: its changes and yours are brought together note by "
                             "note, and the file is then moved to the backups, not deleted.")
                  .arg(QFileInfo(file).fileName(), QFileInfo(copy).fileName());
        if (m_dialogs.askChoice(&m_window, question,
                                {QStringLiteral("Merge"), QStringLiteral("Later")})
            == 0)
            mergeConflictCopy(copy);
    }
}

void NotebookGuard::mergeConflictCopy(const QString &copy)
{
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    try {
        // The copy branched off somewhere this window does not know, perhaps before its base:
        // nothing of it may undo or delete what the window holds.
        const NotebookXml theirs = NotebookFile::load(copy);
        const NotebookMerge::Result merged
            = mergeIntoWindow(keptBase(), theirs, NotebookMerge::Theirs::OfUnknownAge);
        const QString aside = NotebookBackups::keptCopyPath(backupFolder(), m_notebook.FFileName,
                                                            QStringLiteral("sync conflict"));
        if (!QFile::rename(copy, aside)) {
            m_dialogs.showMessage(&m_window,
                                  QStringLiteral("%1 It stays where it is: it could not be moved "
                                                 "to the backups.")
                                      .arg(merged.summary));
            return;
        }
        m_dialogs.showMessage(&m_window,
                              QStringLiteral("%1 The other version is kept in %2")
                                  .arg(merged.summary, QDir::toNativeSeparators(aside)));
    } catch (const std::exception &error) {
        m_dialogs.showError(&m_window, messageOf(error));
    }
}

NotebookXml NotebookGuard::keptBase() const
{
    return !m_baseFile.isEmpty() && QFileInfo::exists(m_baseFile) ? NotebookFile::load(m_baseFile)
                                                                  : NotebookXml();
}

// The window's notebook becomes the merge of itself and theirs, unsaved; the note on show stays.
NotebookMerge::Result NotebookGuard::mergeIntoWindow(const NotebookXml &base,
                                                     const NotebookXml &theirs,
                                                     NotebookMerge::Theirs age)
{
    Notebook &nb = m_notebook;
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    nb.SaveTree();
    const int shown = nb.FCurrentNodeId;
    NotebookMerge::Result merged = NotebookMerge::merge(base, nb.FDocument, theirs, age);
    nb.FDocument = std::move(merged.notebook);
    // The recovery copy then holds all that the merge kept beyond the other version and beyond
    // the base (the file as this window knew it).
    nb.FDocument.markChangedFrom(theirs);
    nb.FDocument.markChangedFrom(base);
    nb.FCurrentNodeId = -1;
    nb.showDocumentTree(shown);
    nb.FChanged = true;
    return merged;
}
