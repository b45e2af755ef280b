// The recovery copies of a notebook window: written now and then, offered and restored after a
// crash, merged when the file changed since or another window of the notebook died too.
#include "NotebookGuard.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookMerge.h"
#include "NotebookRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

void NotebookGuard::writeRecoveryCopy()
{
    if (m_recoveryWrite.valid()) {
        if (m_recoveryWrite.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return; // the last one is still being written
        try {
            m_recoveryWrite.get();
            m_recoveryFailures = 0;
        } catch (const std::exception &error) {
            recoveryCopyFailed(messageOf(error));
        }
    }
    Notebook &nb = m_notebook;
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    const QString path = NotebookRecovery::fileFor(recoveryFolder(), nb.FFileName, m_owner);
    if (!m_recoveryFile.isEmpty() && m_recoveryFile != path)
        QFile::remove(m_recoveryFile);
    m_recoveryFile = path;
    NotebookXml copy
        = NotebookRecovery::build(nb.FDocument, nb.FFileName, ourProcess(), nb.fileStamp().hash,
                                  nb.FNextNodeId, nb.FCurrentNodeId, nb.treeEntries());
    QDir().mkpath(recoveryFolder());
    QStringList replaced; // a restored copy, whose changes this one now holds
    if (!m_adoptedCopy.isEmpty() && m_adoptedCopy != path)
        replaced << m_adoptedCopy << m_adoptedBase;
    m_adoptedCopy.clear();
    m_adoptedBase.clear();
    m_recoveryWrite = std::async(std::launch::async, [copy = std::move(copy), path, replaced] {
        NotebookFile::save(path, copy);
        for (const QString &file : replaced)
            QFile::remove(file);
    });
}

// A recovery copy that cannot be written (a full or read-only data folder) is told once, in a
// message, and then in the status bar as long as it goes on failing.
void NotebookGuard::recoveryCopyFailed(const QString &reason)
{
    const QString text = QStringLiteral("The recovery copy could not be written: %1").arg(reason);
    if (m_recoveryFailures++ == 0)
        m_dialogs.showError(&m_window,
                            text
                                + QStringLiteral("\n\nUntil it can, a crash loses what is "
                                                 "unsaved: save often."));
    emit statusMessage(text);
}

void NotebookGuard::waitForRecoveryCopy()
{
    if (!m_recoveryWrite.valid())
        return;
    try {
        m_recoveryWrite.get();
        m_recoveryFailures = 0;
    } catch (const std::exception &error) {
        recoveryCopyFailed(messageOf(error));
    }
}

void NotebookGuard::removeRecoveryCopy()
{
    waitForRecoveryCopy();
    if (!m_recoveryFile.isEmpty())
        QFile::remove(m_recoveryFile);
    m_recoveryFile.clear();
    for (const QString &file : {m_adoptedCopy, m_adoptedBase})
        if (!file.isEmpty())
            QFile::remove(file);
    m_adoptedCopy.clear();
    m_adoptedBase.clear();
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
    removeOrphanedBases();
    bool opened = false;
    QStringList later;
    for (const NotebookRecovery::Copy &copy : NotebookRecovery::list(recoveryFolder())) {
        if (isRunningCopy(copy.processId) || copy.path == m_recoveryFile)
            continue;
        const bool named = !copy.notebookFile.isEmpty();
        const bool sameNotebook = opened && named && copy.notebookFile == m_notebook.FFileName;
        if (opened && !sameNotebook) {
            later << copy.path; // one notebook at a time; the others at the next start
            continue;
        }
        if (sameNotebook) {
            // A second window of the notebook on show died too: its changes join the first's.
            mergeRecoveryCopy(copy);
            continue;
        }
        const FileStamp saved = named ? FileStamp::peek(copy.notebookFile) : FileStamp();
        if (saved.exists() && holdsNothingNew(copy)) {
            discardRecoveryCopy(copy); // everything it holds is in the file already
            continue;
        }
        const QString name = named ? QFileInfo(copy.notebookFile).fileName()
                                   : QStringLiteral("an untitled notebook");
        QString question
            = QStringLiteral("Mindquill closed without saving %1 at %2. Restore the unsaved "
                             "changes?")
                  .arg(name, QLocale().toString(copy.written.toLocalTime(), QLocale::ShortFormat));
        if (saved.exists() && !fileHolds(copy.notebookFile, copy.baseHash))
            question += QStringLiteral("\n\nThe file was changed since: Restore merges your "
                                       "changes into it, note by note.");
        QStringList answers {QStringLiteral("Restore")};
        if (saved.exists())
            answers << QStringLiteral("Open the saved file");
        answers << QStringLiteral("Discard");
        const int choice = m_dialogs.askChoice(&m_window, question, answers);
        const QString answer = choice >= 0 && choice < answers.size() ? answers[choice] : QString();
        if (answer == QLatin1String("Restore")) {
            restore(copy);
            opened = true;
        } else if (answer == QLatin1String("Open the saved file")) {
            m_notebook.OpenDocument(copy.notebookFile);
            opened = true;
        } else if (answer == QLatin1String("Discard")) {
            discardRecoveryCopy(copy);
        }
    }
    if (!later.isEmpty())
        emit statusMessage(QStringLiteral("%1 more recovery copies are offered at the next start")
                               .arg(later.size()));
    return opened;
}

bool NotebookGuard::fileHolds(const QString &file, quint64 hash) const
{
    try {
        return hash != 0 && FileStamp::read(file).hash == hash;
    } catch (const std::exception &) {
        return false;
    }
}

// The notebook the copy's changes were made on, as its window last read or wrote it; empty when
// that is not known (a copy of an untitled notebook, or a base that was not kept).
NotebookXml NotebookGuard::baseOf(const NotebookRecovery::Copy &copy) const
{
    if (copy.baseHash == 0 || !fileHolds(copy.baseFile(), copy.baseHash))
        return {};
    return NotebookFile::load(copy.baseFile());
}

// The notebook as the copy's window had it: its base with the copy's changes on top. Without a
// base, the file as it is now stands in: notes the copy did not change are then those of the
// file, and a merge keeps the file's version of a note the copy changed beside the copy's.
NotebookXml NotebookGuard::recoveredNotebook(const NotebookRecovery::Copy &copy,
                                             const NotebookXml &recovery, bool &hasBase) const
{
    NotebookXml notebook = baseOf(copy);
    hasBase = !notebook.root().first_child().empty();
    if (!hasBase && !copy.notebookFile.isEmpty() && QFileInfo::exists(copy.notebookFile))
        notebook = NotebookFile::load(copy.notebookFile);
    NotebookRecovery::apply(recovery, notebook);
    return notebook;
}

bool NotebookGuard::holdsNothingNew(const NotebookRecovery::Copy &copy) const
{
    try {
        return NotebookRecovery::holdsNothingNew(NotebookFile::load(copy.path),
                                                 NotebookFile::load(copy.notebookFile));
    } catch (const std::exception &) {
        return false; // what cannot be compared is offered
    }
}

void NotebookGuard::discardRecoveryCopy(const NotebookRecovery::Copy &copy)
{
    QFile::remove(copy.path);
    QFile::remove(copy.baseFile());
}

// Bases whose window is gone and left no recovery copy: that window saved or gave up its changes.
void NotebookGuard::removeOrphanedBases()
{
    const QDir folder(recoveryFolder());
    for (const QString &base : folder.entryList({QStringLiteral("*.base")}, QDir::Files)) {
        const QString copy = folder.filePath(base.chopped(5));
        const qint64 pid = NotebookRecovery::processOfFile(copy);
        // Another window of this process is alive: its base is its own business.
        if (!QFileInfo::exists(copy) && !isRunningCopy(pid) && pid != ourProcess())
            QFile::remove(folder.filePath(base));
    }
}

// The notebook with the changes of the copy on top, unsaved: the user decides whether to keep
// them. When the file was changed since the copy's changes were made on it, the two are merged
// note by note, as a merge of a version saved elsewhere is.
void NotebookGuard::restore(const NotebookRecovery::Copy &copy)
{
    const QString &notebookFile = copy.notebookFile;
    const NotebookXml recovery = NotebookFile::load(copy.path);
    const bool fileThere = !notebookFile.isEmpty() && QFileInfo::exists(notebookFile);
    if (fileThere)
        m_notebook.OpenDocument(notebookFile);
    else
        m_notebook.NewDocument();
    int noteOnShow = -1;
    if (!fileThere || fileHolds(notebookFile, copy.baseHash)) {
        noteOnShow = NotebookRecovery::apply(recovery, m_notebook.FDocument);
    } else {
        bool hasBase = false;
        const NotebookXml ours = recoveredNotebook(copy, recovery, hasBase);
        NotebookMerge::Result merged = NotebookMerge::merge(hasBase ? baseOf(copy) : NotebookXml(),
                                                            ours, m_notebook.FDocument);
        merged.notebook.markChangedFrom(m_notebook.FDocument);
        m_notebook.FDocument = std::move(merged.notebook);
        noteOnShow = NotebookRecovery::lastPage(recovery);
        emit statusMessage(merged.summary);
    }
    m_notebook.showDocumentTree(noteOnShow);
    if (!notebookFile.isEmpty())
        m_notebook.adoptFileName(notebookFile);
    m_notebook.FChanged = true;
    // The copy stays until the restored changes are saved or given up; this window's next copy
    // replaces it.
    adoptRecoveryCopy(copy);
}

// A second copy of the notebook on show: merged into it like a version saved elsewhere.
void NotebookGuard::mergeRecoveryCopy(const NotebookRecovery::Copy &copy)
{
    try {
        const NotebookXml recovery = NotebookFile::load(copy.path);
        bool hasBase = false;
        const NotebookXml theirs = recoveredNotebook(copy, recovery, hasBase);
        const NotebookMerge::Result merged
            = mergeIntoWindow(hasBase ? baseOf(copy) : NotebookXml(), theirs);
        m_dialogs.showMessage(&m_window,
                              QStringLiteral("The unsaved changes of another window of %1 were "
                                             "restored too. %2")
                                  .arg(QFileInfo(copy.notebookFile).fileName(), merged.summary));
        writeRecoveryCopy();
        waitForRecoveryCopy();
        discardRecoveryCopy(copy);
    } catch (const std::exception &error) {
        m_dialogs.showError(&m_window, messageOf(error));
    }
}

// The restored copy is this window's until it writes its own: a crash before then leaves it to
// be offered again.
void NotebookGuard::adoptRecoveryCopy(const NotebookRecovery::Copy &copy)
{
    m_adoptedCopy = copy.path;
    m_adoptedBase = copy.baseFile();
}
