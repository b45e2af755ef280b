#pragma once

#include "ExportFiles.h"
#include "ExportNote.h"

#include <QList>
#include <QString>

// The notes as a folder of Markdown files that mirrors the tree: each note a "N Title.md" (GitHub
// flavoured CommonMark, so tables too; N its place among the notes beside it, so that the tree's
// order is kept), the notes below it in a folder "N Title" beside it, its picture as
// "N Title.jpg" beside it and the pictures inside its text as "N Title-1.png" and so on.
namespace MarkdownExport {

// Writes into folder, which is made when missing. Throws AppError when a file cannot be written
// or is one rule does not let it replace.
void write(const QList<ExportNote> &notes, const QString &folder,
           const ExportProgress &progress = {}, const ExportFiles::Replace &rule = {});

// The Markdown of one note; pictures named with base (without folder) are to be written beside.
struct NoteFiles
{
    QString markdown;
    QList<std::pair<QString, QByteArray>> pictures; // file name, bytes
};
NoteFiles note(const ExportNote &note, const QString &base);

} // namespace MarkdownExport
