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
// The settings file shipped beside the program, named like the user's.
QString defaultSettingsFile();

// Creates the data folder when missing (its parent must exist); returns whether it exists.
bool ensureDataFolder();
// Gives a new user the shipped settings: copies the default settings file to the user's when the
// user has none. Failures are ignored; the program then starts from built-in defaults.
void copyDefaultSettingsIfMissing();

// Opens a file, with the program the desktop associates with it, or an address such as
// "https://..." or "mailto:...". Returns false when that fails; never throws.
bool openWithDesktop(const QString &fileOrUrl);

} // namespace AppPaths
