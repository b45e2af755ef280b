#pragma once

#include "NotebookXml.h"
#include "TreeRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

// Recovery copies: what a notebook window changed since its last save, written now and then so
// that a crash loses little. A copy is a small notebook file whose "Recovery" element says whose
// changes it holds; beside it are the "Tree" element and the changed top-level elements, and the
// names of the elements the window removed.
namespace NotebookRecovery {

struct Copy
{
    QString path; // the recovery file
    QString notebookFile; // the notebook it belongs to; empty for an untitled one
    QDateTime written;
    qint64 processId = 0; // the program that wrote it
    quint64 baseHash = 0; // the content hash of the notebook file the changes were made on
    QString baseFile() const; // that file as the window last read or wrote it, if kept
};

// The recovery file of a notebook window: named after the notebook, a hash of its full path and
// the window's owner key (its process id, and "_n" for the n-th window of a process that has
// more), so that neither two notebooks of the same name nor two windows of one notebook share
// one. An untitled notebook's is named after the owner alone.
QString fileFor(const QString &recoveryFolder, const QString &notebookFile, const QString &owner);
// The process id in a recovery or base file's name.
qint64 processOfFile(const QString &path);
// Beside a window's recovery file: the notebook file as that window last read or wrote it, the
// common base of a merge with a version saved elsewhere.
QString baseFileFor(const QString &recoveryFile);

// The copy of what `document` holds beyond its last save: the given tree and every changed
// element (NotebookXml::changedElements). baseHash names the file content those changes were
// made on.
NotebookXml build(const NotebookXml &document, const QString &notebookFile, qint64 processId,
                  quint64 baseHash, int nextNodeId, int lastPage, const QList<TreeEntry> &tree);

// The copies in the folder, oldest first; files that cannot be read are left out.
QList<Copy> list(const QString &recoveryFolder);

// Puts the copy's elements into the notebook: every element it holds replaces the notebook's of
// the same name, and the elements it names as removed are removed. Returns the note on show.
int apply(const NotebookXml &copy, NotebookXml &document);
// The note that was on show when the copy was written; -1 when it does not say.
int lastPage(const NotebookXml &copy);
// True when applying the copy would change nothing in the notebook: its changes are all there.
bool holdsNothingNew(const NotebookXml &copy, const NotebookXml &document);

} // namespace NotebookRecovery
