#pragma once

#include <QString>

// Where the program and its per-user files live, and handing files and addresses to the desktop.
// Folders end with a slash.
namespace AppPaths {

// The full path of the running program.
QString programFile();
// The folder of the running program.
QString programFolder();
// The per-user data folder: $MQ_DATA_HOME (for tests) or else the XDG data home ($XDG_DATA_HOME
// when it is an absolute path, otherwise ~/.local/share), followed by "MindquillPrime/".
QString dataFolder();
// The user's settings file: the program's file name with the extension ".settings", in the data
// folder.
QString settingsFile();
// The settings file shipped with the program (see shippedFile), named like the user's.
QString defaultSettingsFile();

// The data folder of an installed program: the program lives in PREFIX/bin/ and its data in
// PREFIX/share/mindquill-prime/.
QString installedDataFolder(const QString &programFolder);
// Where a file or folder shipped with the program (the word list, the help page, "Boilerplates/",
// "Templates/") is found: beside the program when it is there, as in a build folder or a
// copied program folder, else in the installed data folder when it is there, else beside the
// program. relative may end with a slash; the result keeps it.
QString shippedFile(const QString &relative);
QString shippedFile(const QString &relative, const QString &programFolder);

// Creates the data folder when missing (its parent must exist); returns whether it exists.
bool ensureDataFolder();
// Gives a new user the shipped settings: copies the default settings file to the user's when the
// user has none. Failures are ignored; the program then starts from built-in defaults.
void copyDefaultSettingsIfMissing();

// Opens a file, with the program the desktop associates with it, or an address such as
// "https://..." or "mailto:...". Returns false when that fails; never throws.
bool openWithDesktop(const QString &fileOrUrl);

} // namespace AppPaths
