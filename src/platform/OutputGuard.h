#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a program that writes a file named by the user may write over. An input is never written
// over, whatever name it goes by (a link, "./a" for "a"): writing the result over the file it is
// made from loses both. An existing file that holds something else than the output (a notebook
// where a PDF is to go) is written over only when the user says so.
namespace OutputGuard {

// The kinds of output, each told by its first bytes.
enum class Kind {
    Notebook, // one zlib stream
    Pdf,
    Jpeg,
    Html,
    Text, // Markdown, CSV: no NUL byte, valid UTF-8
    Zip, // xlsx, ods
    Ole, // xls
};

// The kind a sheet file of that name is written as, by its extension.
Kind sheetKind(const QString &path);

// Whether the bytes at the start of a file are those of kind.
bool holds(Kind kind, const QByteArray &head);

// Whether a and b name the same existing file (the same device and inode).
bool sameFile(const QString &a, const QString &b);

// Throws AppError when path is one of inputs, or, unless replaceOtherKinds, an existing file that
// does not hold kind.
void check(const QString &path, const QStringList &inputs, Kind kind, bool replaceOtherKinds);

} // namespace OutputGuard
