#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QTextDocument;
class QTextImageFormat;

// The pictures of a rich text document: their formats, and the resources that hold them (the
// decoded image and, as our RTF reader keeps them, the bytes they came in). A fragment of a
// document carries the formats only; these carry the pictures along.
namespace DocumentPictures {

// Calls change with the format of every picture in the text, and gives each picture the format
// change leaves when it returns true.
void change(QTextDocument &document, const std::function<bool(QTextImageFormat &)> &change);

// The picture a format names in document: its resource, or for a data: address or a local file
// the picture it holds. Bytes are the encoded picture when they are known.
struct Picture
{
    QImage image;
    QByteArray bytes;
};
Picture picture(const QTextDocument &document, const QString &name);

// Adds the picture under name to document, with its bytes for the RTF writer.
void add(QTextDocument &document, const QString &name, const Picture &picture);

// Gives every picture of from that can be read a name of its own and adds it to target's
// resources, so that the text of from can be put into target and saved with it.
void moveInto(QTextDocument &from, QTextDocument &target);

// Adds to target the pictures its text names that source holds (a copy of part of source).
void copyFrom(const QTextDocument &source, QTextDocument &target);

} // namespace DocumentPictures
