#pragma once

#include <QStringList>

// mqnote export: the notebook, a note or a branch as HTML, Markdown or PDF.
namespace ExportCommands {

// words: FILE --format html|md|pdf [--split] [--note ID | --branch ID] [--force] OUT. OUT is a
// file for html and pdf ("-" for standard output) and a folder for md and html --split. The
// notebook is never written over; other files only as --force allows. Returns the exit code;
// throws UsageError for a wrong command line and AppError on bad input.
int exportNotebook(const QStringList &words);

} // namespace ExportCommands
