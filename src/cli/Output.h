#pragma once

#include <QByteArray>
#include <QString>

// Standard output of mqnote. A failed write (a full disk, a closed pipe) is remembered and
// reported by finishOutput, so that a script never takes a cut output for a whole one.
void writeOut(const QByteArray &bytes);
void writeLine(const QString &line);
// Writes bytes to the file out, atomically, or to standard output for "-".
void writeResult(const QString &out, const QByteArray &bytes);
// Flushes standard output; throws AppError naming the reason when anything written was lost.
void finishOutput();
