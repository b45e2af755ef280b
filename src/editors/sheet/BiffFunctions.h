#pragma once

#include <QStringView>

// The functions of the classic Excel format. Built-in ones have a number that the tokens name
// them by; the Analysis ToolPak's are called as add-ins by name, newer ones through a hidden
// name "_xlfn." + name. Each knows what kind of operand it takes and gives (the token class):
// 'V' a value, 'R' a reference, 'A' an array.
struct BiffFunction
{
    enum : int { AddIn = -1, Newer = -2 };
    int index; // the built-in number, or AddIn or Newer
    const char *name;
    int minArgs, maxArgs;
    char returns;
    // The class of each argument; a trailing '+' repeats the last one, a trailing '*' the last
    // two.
    const char *arguments;

    bool isBuiltIn() const { return index >= 0; }
    // Called with a fixed number of arguments (the shorter function token).
    bool isFixed() const { return minArgs == maxArgs; }
    char argumentClass(int argument) const;
};

namespace BiffFunctions {

const BiffFunction *byIndex(int index);
// By name, either case; nullptr for a function the format does not know.
const BiffFunction *byName(QStringView name);

} // namespace BiffFunctions
