#pragma once

#include <QString>

class NotebookXml;

// A notebook on disk: one zlib stream of the XML text.
namespace NotebookFile {

// Reads, unpacks and parses the file; throws AppError naming the file and what is wrong.
NotebookXml load(const QString &path);
// Serialises, packs and writes the notebook atomically: on failure the old file stays as it was.
void save(const QString &path, const NotebookXml &xml);

} // namespace NotebookFile
