#pragma once

#include <QStringList>

class NotebookXml;

// mqnote's notebook commands. Each returns the process exit code; output goes to
// standard output, errors are thrown as AppError.
namespace NotebookCommands {

// Throws AppError "no note with the id N" when the tree has no such note.
void requireNote(const NotebookXml &xml, int nodeId);

int tree(const QString &file);
int cat(const QString &file, int nodeId, bool rawRtf);
int tasks(const QString &file, int nodeId);
// The note's picture into out ("-": standard output). An existing out that is no JPEG is written
// over only with force; the notebook itself never.
int picture(const QString &file, int nodeId, const QString &out, bool force);
int info(const QString &file);
// Prints one line per problem of the notebook's notes; 0 when there is none, 1 otherwise.
int check(const QString &file);
// Reads IN and writes it to OUT exactly as the program opens and saves notebooks: the same checks
// and limits, and an atomic write that leaves OUT as it was when anything fails. OUT is never IN,
// and an existing OUT that is no notebook is written over only with force.
int repack(const QString &in, const QString &out, bool force);

} // namespace NotebookCommands
