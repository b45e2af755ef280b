#pragma once

#include <QString>
#include <QStringList>

// Versions of a notebook that sync tools leave beside it when two machines changed it at once,
// each under a name of its own: Syncthing's "notes.sync-conflict-20261214-105300-ABCDEFG.mqdPrime",
// Nextcloud's "notes (conflicted copy 2026-12-14 105300).mqdPrime", ownCloud's
// "notes_conflict-20261214-105300.mqdPrime" and Dropbox's
// "notes (Ann's conflicted copy 2026-12-14).mqdPrime". The program's own "Keep both" copies
// ("notes (conflict 2026-12-14).mqdPrime") are the user's choice, not a sync tool's, and are not
// among them.
namespace SyncConflicts {

// Whether fileName (a name without folder) is a sync tool's conflict copy of the notebook whose
// file name is notebookName.
bool isConflictCopy(const QString &fileName, const QString &notebookName);
// The conflict copies in the notebook's folder, oldest first.
QStringList beside(const QString &notebookFile);

} // namespace SyncConflicts
