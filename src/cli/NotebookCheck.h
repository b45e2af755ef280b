#pragma once

#include <QStringList>

class NotebookXml;

// Checks every note of an opened notebook the way showing it in the window would read it: the
// rich text (Base64 and RTF), the picture (Base64 and JPEG), the page settings and the tasks.
// Records that belong to no note of the tree are reported as well: the next save drops them.
namespace NotebookCheck {

// One line per problem: the note id, a tab, the note's title, a tab, what is wrong. Problems of
// the notebook as a whole have "-" for the id and an empty title. Empty when all is well.
QStringList problems(const NotebookXml &xml);

} // namespace NotebookCheck
