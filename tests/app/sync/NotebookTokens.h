#pragma once

#include <QSet>
#include <QString>

class NotebookXml;

// The edit marks a simulation types into notebooks ("tkB17q": machine B's 17th edit), found
// wherever a notebook keeps text: the notes' rich text, the titles, the tasks and the sheets'
// cells.
namespace NotebookTokens {

QString make(char machine, int number);
QSet<QString> in(const NotebookXml &notebook);
// The marks in a notebook file; none when the file cannot be read (a cut-short copy).
QSet<QString> inFile(const QString &path);

} // namespace NotebookTokens
