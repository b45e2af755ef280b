#pragma once

#include "NotebookContainer.h"

#include <QString>

#include <stop_token>

class NotebookXml;

// A notebook on disk: one zlib stream of the XML text.
namespace NotebookFile {

// Reads, unpacks and parses the file; throws AppError naming the file and what is wrong. Only a
// regular file is read, its header is checked before the rest is read, and a file too large to
// hold `limit` bytes of XML is refused unread. Throws Cancelled once `stop` is requested.
NotebookXml load(const QString &path, std::stop_token stop = {},
                 qsizetype limit = NotebookContainer::kMaxInflatedBytes);
// Serialises, packs and writes the notebook atomically: on failure the old file stays as it was.
// XML of more than `limit` bytes, which reading would refuse, is not written at all.
void save(const QString &path, const NotebookXml &xml,
          qsizetype limit = NotebookContainer::kMaxInflatedBytes);

} // namespace NotebookFile
