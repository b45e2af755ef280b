#pragma once

#include "NotebookMerge.h"
#include "NotebookRecovery.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <algorithm>
#include <future>

class Dialogs;
class Notebook;
class QFileSystemWatcher;
class QTimer;
class QWidget;

// Keeps the open notebook's work safe: saves it now and then (autosave), writes recovery copies
// of unsaved changes, offers them after a crash, and notices when another program changed the
// file. The notebook's own commands stay in Notebook; this watches it from outside.
class NotebookGuard : public QObject
{
    Q_OBJECT
public:
    // dataFolder holds the "recovery/" and "backups/" folders.
    NotebookGuard(Notebook &notebook, Dialogs &dialogs, QWidget &window, const QString &dataFolder);
    ~NotebookGuard() override;

    // A named notebook with changes unsaved this long is saved; 0 turns autosave off.
    void setAutoSaveSeconds(int seconds) { m_autoSaveMs = qint64(std::max(0, seconds)) * 1000; }
    // The wait before a failed autosave is tried again, doubled at each failure in a row (tests
    // shorten it).
    void setAutoSaveRetryMs(qint64 ms) { m_autoSaveRetryMs = std::max<qint64>(ms, 1); }
    // How long changes stay unsaved before a recovery copy is written (tests shorten it).
    void setRecoveryIntervalMs(qint64 ms) { m_recoveryMs = ms; }
    QString recoveryFolder() const;
    QString backupFolder() const;

    // At start: offers, one by one, the recovery copies that no running program owns and that
    // are newer than their notebook. True when a notebook was opened by it.
    bool offerRecovery();
    // Writes the recovery copy of the changes now (the timer does it on its own).
    void writeRecoveryCopy();
    // Removes this window's recovery copy: its changes were saved or given up.
    void removeRecoveryCopy();
    QString recoveryFile() const { return m_recoveryFile; }
    // Removes the copy of the file as last read or written, kept for merging (at close).
    void forgetBase();
    // File > Open Backup...: opens a kept version as an untitled notebook.
    void openBackup();
    // Compares the file on disk with what this window last read or wrote, and acts on a change.
    void checkFileOnDisk();
    // Offers the conflict copies sync tools left beside the notebook for merging in.
    void offerConflictCopies();
    // Asks about a changed file before a save would replace it; true when the save may go on.
    bool mayReplaceFile();
    // Runs the timers' work once: autosave, then the recovery copy, when they are due.
    void checkTimers();
    // Waits for a recovery copy being written.
    void waitForRecoveryCopy();

signals:
    void statusMessage(const QString &text);

private:
    enum class ChangeAnswer { Merge, Reload, KeepBoth, Overwrite, None };
    ChangeAnswer askAboutChange();
    void handleChange(ChangeAnswer answer);
    void checkNotebookFile();
    void reloadQuietly();
    void keepBoth();
    void merge();
    void mergeConflictCopy(const QString &copy);
    NotebookXml keptBase() const;
    NotebookMerge::Result mergeIntoWindow(const NotebookXml &base, const NotebookXml &theirs,
                                          NotebookMerge::Theirs age
                                          = NotebookMerge::Theirs::FromBase);
    void restore(const NotebookRecovery::Copy &copy);
    void mergeRecoveryCopy(const NotebookRecovery::Copy &copy);
    void adoptRecoveryCopy(const NotebookRecovery::Copy &copy);
    void discardRecoveryCopy(const NotebookRecovery::Copy &copy);
    void removeOrphanedBases();
    bool holdsNothingNew(const NotebookRecovery::Copy &copy) const;
    bool fileHolds(const QString &file, quint64 hash) const;
    NotebookXml baseOf(const NotebookRecovery::Copy &copy) const;
    NotebookXml recoveredNotebook(const NotebookRecovery::Copy &copy, const NotebookXml &recovery,
                                  bool &hasBase) const;
    void watchFile();
    void keepBase();
    bool idleEnoughToAct() const;
    static qint64 ourProcess();
    static bool isRunningCopy(qint64 pid);
    static QString messageOf(const std::exception &error);
    qint64 autoSaveRetryMs() const;
    void recoveryCopyFailed(const QString &reason);
    void autoSaveFailed(const QString &file, const QString &message, bool automatic);

    Notebook &m_notebook;
    Dialogs &m_dialogs;
    QWidget &m_window;
    QString m_dataFolder;
    QTimer *m_timer;
    QFileSystemWatcher *m_watcher;
    qint64 m_autoSaveMs = 60000;
    qint64 m_recoveryMs = 15000;
    QElapsedTimer m_changedFor;
    QElapsedTimer m_sinceRecovery;
    int m_autoSaveFailures = 0; // in a row
    int m_recoveryFailures = 0; // in a row
    QElapsedTimer m_sinceAutoSaveFailed;
    qint64 m_autoSaveRetryMs = 30000;
    bool m_checking = false;
    QString m_recoveryFile;
    QString m_owner; // names this window's recovery copy and merge base
    QString m_baseFile;
    QString m_adoptedCopy; // a restored copy, until this window writes its own
    QString m_adoptedBase;
    QSet<QString> m_conflictsOffered;
    std::future<void> m_recoveryWrite;
};
