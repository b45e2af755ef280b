#pragma once

#include "FileStamp.h"
#include "NotebookContainer.h"

#include <QString>

#include <functional>
#include <stop_token>

class NotebookSnapshot;
class NotebookXml;

// A notebook on disk: one zlib stream of the XML text.
namespace NotebookFile {

// Reads, unpacks and parses the file; throws AppError naming the file and what is wrong. Only a
// regular file is read, its header is checked before the rest is read, and a file too large to
// hold `limit` bytes of XML is refused unread. Throws Cancelled once `stop` is requested.
NotebookXml load(const QString &path, std::stop_token stop = {},
                 qsizetype limit = NotebookContainer::kMaxInflatedBytes);
// The same, giving the size, time and hash of the bytes read in stamp.
NotebookXml load(const QString &path, FileStamp &stamp, std::stop_token stop = {});
// Serialises, packs and writes the notebook atomically: on failure the old file stays as it was.
// XML of more than `limit` bytes, which reading would refuse, is not written at all.
void save(const QString &path, const NotebookXml &xml,
          qsizetype limit = NotebookContainer::kMaxInflatedBytes);
// The same from a snapshot, on any thread, packing the text as it is serialised. beforeReplace
// runs once the new content is packed and before the old file is replaced (to keep a backup of
// it). Returns the stamp of the new file.
FileStamp save(const QString &path, const NotebookSnapshot &snapshot,
               const std::function<void()> &beforeReplace = {},
               qsizetype limit = NotebookContainer::kMaxInflatedBytes);

} // namespace NotebookFile
