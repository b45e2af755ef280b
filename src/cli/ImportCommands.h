#pragma once

#include <QString>

// mqnote import: a folder added to a notebook as a new top-level branch.
namespace ImportCommands {

// Reads the folder as the program's Import Folder does, adds it after the last top-level note
// with new ids and saves the notebook in place. Prints the number of notes added.
int importFolder(const QString &file, const QString &folder);

} // namespace ImportCommands
