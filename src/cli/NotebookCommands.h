#pragma once

#include <QStringList>

// mqnote's notebook commands. Each returns the process exit code; output goes to
// standard output, errors are thrown as AppError.
namespace NotebookCommands {

int tree(const QString &file);
int cat(const QString &file, int nodeId, bool rawRtf);
int tasks(const QString &file, int nodeId);
int picture(const QString &file, int nodeId, const QString &out);
int info(const QString &file);
// Reads IN and writes it to OUT exactly as the program opens and saves notebooks: the same checks
// and limits, and an atomic write that leaves OUT as it was when anything fails.
int repack(const QString &in, const QString &out);

} // namespace NotebookCommands
