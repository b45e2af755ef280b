#pragma once

#include "ExportNote.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QPagedPaintDevice;

// The notes as a PDF made by Qt's PDF writer: a title page with the contents, then every note
// from a new page with its text, picture and tasks; page numbers at the foot of each page and the
// tree as the outline beside the pages.
namespace PdfExport {

QByteArray pdf(const QList<ExportNote> &notes, const QString &title,
               const ExportProgress &progress = {});

// Lays the notes out on the pages of device (a PDF writer, a printer) and paints them; the page
// each note starts on comes back, in the order of the notes. The device's page size, margins and
// resolution are used as they are set.
QList<int> paint(const QList<ExportNote> &notes, const QString &title, QPagedPaintDevice &device,
                 const ExportProgress &progress = {});

} // namespace PdfExport
