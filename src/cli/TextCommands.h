#pragma once

#include <QStringList>

// mqnote's text service commands. Each returns the process exit code; output goes to standard
// output, errors are thrown as AppError.
namespace TextCommands {

// The number of words the editor's word count gives for a note holding the file's text.
int wordcount(const QString &file);
// One sound code per word, one a line.
int soundcode(const QStringList &words);
// The spell panel's suggestions for the word from the word list file, one a line; nothing when
// the word is in the list.
int suggest(const QString &dictionaryFile, const QString &word);

} // namespace TextCommands
