#include "NotebookGuard.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookMerge.h"
#include "NotebookRecovery.h"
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

#include <unistd.h>

namespace {

// How often the timers' work is looked at; autosave and recovery count whole seconds.
constexpr int kTickMs = 1000;
// A file reported changed is looked at once its writer is likely done.
constexpr int kSettleMs = 300;

qint64 ourProcess()
{
    return QCoreApplication::applicationPid();
}

// Whether pid is a running copy of this program (whose recovery copies are its own business).
bool isRunningCopy(qint64 pid)
{
    if (pid <= 0 || pid == ourProcess())
        return false;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !exe.isEmpty()
        && exe == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString messageOf(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}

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
    m_timer->setObjectName(QStringLiteral("tmrSafety"));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &NotebookGuard::checkTimers);
    m_timer->start();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { QTimer::singleShot(kSettleMs, this, &NotebookGuard::checkFileOnDisk); });
    window.installEventFilter(new ActivationFilter(this, [this] { checkFileOnDisk(); }));

    m_notebook.backupFolder = backupFolder();
    m_notebook.confirmReplace = [this] { return mayReplaceFile(); };
    connect(&m_notebook, &Notebook::saved, this, [this] {
        m_autoSaveFailed = false;
        removeRecoveryCopy();
        watchFile();
        keepBase();
    });
    connect(&m_notebook, &Notebook::saveFailed, this, [this] { m_autoSaveFailed = true; });
    connect(&m_notebook, &Notebook::documentReplaced, this, [this] {
        removeRecoveryCopy();
        watchFile();
        keepBase();
        // A save cut short by a crash leaves its new file beside the notebook.
        if (!m_notebook.FFileName.isEmpty())
            AtomicFile::removeAbandoned(m_notebook.FFileName);
    });
}

NotebookGuard::~NotebookGuard()
{
    waitForRecoveryCopy();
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
// Autosave and recovery copies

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
        if (m_autoSaveMs > 0 && !m_notebook.FFileName.isEmpty() && !m_autoSaveFailed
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

void NotebookGuard::writeRecoveryCopy()
{
    if (m_recoveryWrite.valid()) {
        if (m_recoveryWrite.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return; // the last one is still being written
        try {
            m_recoveryWrite.get();
        } catch (const std::exception &error) {
            emit statusMessage(
                QStringLiteral("The recovery copy could not be written: %1").arg(messageOf(error)));
        }
    }
    Notebook &nb = m_notebook;
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    const QString path = NotebookRecovery::fileFor(recoveryFolder(), nb.FFileName, ourProcess());
    if (!m_recoveryFile.isEmpty() && m_recoveryFile != path)
        QFile::remove(m_recoveryFile);
    m_recoveryFile = path;
    NotebookXml copy = NotebookRecovery::build(nb.FDocument, nb.FFileName, ourProcess(),
                                               nb.FNextNodeId, nb.FCurrentNodeId, nb.treeEntries());
    QDir().mkpath(recoveryFolder());
    m_recoveryWrite = std::async(
        std::launch::async, [copy = std::move(copy), path] { NotebookFile::save(path, copy); });
}

void NotebookGuard::waitForRecoveryCopy()
{
    if (!m_recoveryWrite.valid())
        return;
    try {
        m_recoveryWrite.get();
    } catch (const std::exception &) {
        // Nothing to keep: the copy is given up or replaced by the caller.
    }
}

void NotebookGuard::removeRecoveryCopy()
{
    waitForRecoveryCopy();
    if (!m_recoveryFile.isEmpty())
        QFile::remove(m_recoveryFile);
    m_recoveryFile.clear();
}

bool NotebookGuard::offerRecovery()
{
    // Copies whose writing a crash cut short left their new files behind.
    for (const QString &part :
         QDir(recoveryFolder())
             .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)) {
        const QString target = part.mid(1).section(u'.', 0, -3);
        AtomicFile::removeAbandoned(QDir(recoveryFolder()).filePath(target));
    }
    bool opened = false;
    for (const NotebookRecovery::Copy &copy : NotebookRecovery::list(recoveryFolder())) {
        if (isRunningCopy(copy.processId) || copy.path == m_recoveryFile)
            continue;
        const bool named = !copy.notebookFile.isEmpty();
        const FileStamp saved = FileStamp::peek(copy.notebookFile);
        if (named && saved.exists() && saved.modified > copy.written) {
            QFile::remove(copy.path); // saved since: the copy holds nothing new
            continue;
        }
        if (opened)
            continue; // one notebook at a time; the others are offered at the next start
        const QString name = named ? QFileInfo(copy.notebookFile).fileName()
                                   : QStringLiteral("an untitled notebook");
        const QString question
            = QStringLiteral("Mindquill closed without saving %1 at %2. Restore the unsaved "
                             "changes?")
                  .arg(name, QLocale().toString(copy.written.toLocalTime(), QLocale::ShortFormat));
        QStringList answers {QStringLiteral("Restore")};
        if (saved.exists())
            answers << QStringLiteral("Open the saved file");
        answers << QStringLiteral("Discard");
        const int choice = m_dialogs.askChoice(&m_window, question, answers);
        const QString answer = choice >= 0 && choice < answers.size() ? answers[choice] : QString();
        if (answer == QLatin1String("Restore")) {
            restore(copy.path, copy.notebookFile);
            opened = true;
        } else if (answer == QLatin1String("Open the saved file")) {
            m_notebook.OpenDocument(copy.notebookFile);
            opened = true;
        } else if (answer == QLatin1String("Discard")) {
            QFile::remove(copy.path);
        }
    }
    return opened;
}

// The notebook as saved, with the changes of the copy on top, unsaved: the user decides whether
// to keep them.
void NotebookGuard::restore(const QString &recoveryPath, const QString &notebookFile)
{
    const NotebookXml copy = NotebookFile::load(recoveryPath);
    if (!notebookFile.isEmpty() && QFileInfo::exists(notebookFile))
        m_notebook.OpenDocument(notebookFile);
    else
        m_notebook.NewDocument();
    const int noteOnShow = NotebookRecovery::apply(copy, m_notebook.FDocument);
    m_notebook.showDocumentTree(noteOnShow);
    if (!notebookFile.isEmpty())
        m_notebook.adoptFileName(notebookFile);
    m_notebook.FChanged = true;
    m_recoveryFile = recoveryPath; // replaced by the next copy, removed by a save or a close
}

// ---------------------------------------------------------------------------------------------
// Changes made by other programs

void NotebookGuard::watchFile()
{
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_notebook.FFileName.isEmpty() && QFileInfo::exists(m_notebook.FFileName))
        m_watcher->addPath(m_notebook.FFileName);
}

// The file as this window last read or wrote it: the common base of a merge. A hard link costs
// nothing and survives a sync tool's rename over the file; where links fail it is a copy.
void NotebookGuard::keepBase()
{
    forgetBase();
    if (m_notebook.FFileName.isEmpty() || !m_notebook.fileStamp().exists())
        return;
    QDir().mkpath(recoveryFolder());
    m_baseFile = NotebookRecovery::fileFor(recoveryFolder(), m_notebook.FFileName, ourProcess())
        + QStringLiteral(".base");
    QFile::remove(m_baseFile);
    if (::link(QFile::encodeName(m_notebook.FFileName).constData(),
               QFile::encodeName(m_baseFile).constData())
            != 0
        && !QFile::copy(m_notebook.FFileName, m_baseFile))
        m_baseFile.clear(); // a merge then counts every note as new on both sides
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
    if (m_notebook.FFileName.isEmpty() || !idleEnoughToAct())
        return;
    const QString file = m_notebook.FFileName;
    const FileStamp known = m_notebook.fileStamp();
    watchFile(); // a file replaced by rename is no longer watched
    if (!known.exists())
        return;
    FileStamp now = FileStamp::peek(file);
    if (!now.exists() || now.sameSizeAndTime(known))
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
    FileStamp now = FileStamp::peek(file);
    if (!now.exists() || now.sameSizeAndTime(known))
        return true;
    now = FileStamp::read(file);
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
        const QFileInfo file(m_notebook.FFileName);
        const QString folder = QDir(backupFolder()).filePath(file.completeBaseName());
        QDir().mkpath(folder);
        const QString copy = QDir(folder).filePath(
            QStringLiteral("%1 %2 unsaved.mqdPrime")
                .arg(file.completeBaseName(),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))));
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
    const QString file = nb.FFileName;
    FileStamp theirStamp;
    NotebookXml theirs = NotebookFile::load(file, theirStamp);
    const NotebookXml base = !m_baseFile.isEmpty() && QFileInfo::exists(m_baseFile)
        ? NotebookFile::load(m_baseFile)
        : NotebookXml();
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    const bool changed = nb.FChanged;
    nb.SaveTree();
    nb.FChanged = changed;
    const int shown = nb.FCurrentNodeId;
    NotebookMerge::Result merged = NotebookMerge::merge(base, nb.FDocument, theirs);
    nb.FDocument = std::move(merged.notebook);
    nb.FCurrentNodeId = -1;
    nb.showDocumentTree(shown);
    nb.setFileStamp(theirStamp);
    nb.FChanged = true;
    keepBase();
    m_dialogs.showMessage(&m_window, merged.summary);
}
