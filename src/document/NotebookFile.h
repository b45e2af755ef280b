#pragma once

#include "FileStamp.h"

#include <QString>

#include <functional>

class NotebookSnapshot;
class NotebookXml;

// A notebook on disk: one zlib stream of the XML text.
namespace NotebookFile {

// Reads, unpacks and parses the file; throws AppError naming the file and what is wrong. When
// stamp is given it receives the size, time and hash of the bytes read.
NotebookXml load(const QString &path, FileStamp *stamp = nullptr);
// Serialises, packs and writes the notebook atomically: on failure the old file stays as it was.
void save(const QString &path, const NotebookXml &xml);
// The same from a snapshot, on any thread. beforeReplace runs once the new content is packed and
// before the old file is replaced (to keep a backup of it). Returns the stamp of the new file.
FileStamp save(const QString &path, const NotebookSnapshot &snapshot,
               const std::function<void()> &beforeReplace = {});

} // namespace NotebookFile
