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

} // namespace Base64
