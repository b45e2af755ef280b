#pragma once

#include <QStringList>

// mqnote search: the notebook search of the program, from the command line.
namespace SearchCommands {

// words: FILE, then the words and the options --case, --accents (accents must match),
// --whole-words and --all-words in any order.
// Prints a line per matching note: id, title, number of matches, the first match in context
// (TAB-separated); exit code 0 when something matched, 3 when nothing did.
int search(const QStringList &words);

} // namespace SearchCommands
