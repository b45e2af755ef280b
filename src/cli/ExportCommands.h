#pragma once

#include <QStringList>

// mqnote export: the notebook, a note or a branch as HTML, Markdown or PDF.
namespace ExportCommands {

// args: FILE --format html|md|pdf [--note ID | --branch ID] OUT. OUT is a file for html and
// pdf and a folder for md. Returns the exit code; throws AppError on bad input.
int exportNotebook(const QStringList &args);

} // namespace ExportCommands
