#pragma once

#include <QString>

// mqnote's spreadsheet commands. Each returns the exit code; errors are thrown as AppError.
namespace SheetCommands {

// Every non-empty cell of the first sheet, one line each (see SheetDump).
int dump(const QString &path);
// The sheet of a note of a notebook, dumped as above; exit code 3 when the note has none.
int noteSheet(const QString &file, int nodeId);
// Reads in with the sheet's importer and writes out in the format of its extension. out is never
// in, and an existing out of another format is written over only with force.
int convert(const QString &in, const QString &out, bool force);

} // namespace SheetCommands
