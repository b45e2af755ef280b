#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Base64 of RFC 4648 (standard alphabet, "=" padding) for the large records of a notebook.
namespace Base64 {

// Encodes bytes on one line, padded with "=" to a multiple of four characters.
QByteArray encode(QByteArrayView bytes);

// Decodes the characters of the alphabet and skips every other one (line breaks, spaces, "=",
// anything else). A final group of 2 or 3 characters gives 1 or 2 bytes; a single leftover
// character is dropped. Never fails, like QByteArray::fromBase64, only faster.
QByteArray decode(QByteArrayView text);

// Where text stops being strict Base64, or -1 when it is: characters of the alphabet in groups of
// four, "=" only to pad the last group, line breaks and spaces anywhere. A text that ends inside
// a group gives its length.
qsizetype firstInvalid(QByteArrayView text);

} // namespace Base64
