#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Adds an outline (the bookmarks a PDF viewer shows beside the pages) to a finished PDF as an
// incremental update: new outline objects, the catalog again with the outline, a new
// cross-reference section. The file as it was stays untouched in front.
namespace PdfOutline {

struct Entry
{
    QString title;
    int depth = 0; // 0 for the top; each entry is at most one deeper than the one before
    int page = 0; // from 0
};

// Throws AppError when the PDF is not one it can read (a classic cross-reference table and a
// single page tree, as Qt's PDF writer makes them).
QByteArray add(const QByteArray &pdf, const QList<Entry> &entries);

} // namespace PdfOutline
