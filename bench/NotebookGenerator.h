#pragma once

#include "BenchSupport.h"
#include "TreeRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace bench {

struct GeneratedNotebook
{
    QByteArray file;
    qsizetype xmlSize = 0;
    int notes = 0;
    int pictures = 0;
    qsizetype rtfBytes = 0;
    qsizetype jpegBytes = 0;
    int sourceId = 0; // a short note without a picture, next to the big one
    int bigId = 0; // the note with 1 MB of RTF and a 4-megapixel picture
    QByteArray bigRtf;
    QByteArray bigJpeg;
};

// A notebook of noteCount notes written by the program's own record writers: about 100 MB for
// 2,400 notes.
GeneratedNotebook generateNotebook(int noteCount);
// A sentence of random words from a fixed list, with a capital and a full stop.
QString sentence(Random &random, int words);
// Levels in display order: each node is at most one level below the one before it.
std::vector<int> treeLevels(Random &random, int count, int maxLevel);
// Tree entries with these levels, ids taken from ids in display order.
QList<TreeEntry> treeEntries(Random &random, const std::vector<int> &levels,
                             const std::vector<int> &ids);

} // namespace bench
