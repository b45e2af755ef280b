#pragma once

// The large notebook the benchmarks share, generated the same way on every run: a tree of a few
// levels, RichEdit-style RTF notes, photo-like JPEGs (gradients, waves and noise) on a share of
// the notes, task rows.
#include "BenchSupport.h"
#include "TreeRecords.h"

#include <QByteArray>
#include <QList>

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

// A notebook of `noteCount` notes written by the program's own record writers; 2400 notes make
// about 100 MB of file and 190 MB of XML.
GeneratedNotebook generateNotebook(int noteCount);

// Levels in display order and tree entries for them, as the generator makes them.
std::vector<int> treeLevels(Random &random, int count, int maxLevel);
QList<TreeEntry> treeEntries(Random &random, const std::vector<int> &levels,
                             const std::vector<int> &ids);

} // namespace bench
