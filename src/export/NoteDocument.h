#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QTextDocument;

// A note's rich text as the exports read it: the RTF in a document with the editor's default
// font, and the pictures the text holds.
namespace NoteDocument {

void load(const QByteArray &rtf, QTextDocument &document);

struct EmbeddedImage
{
    QString name; // the resource name the document refers to the picture by
    QImage image;
};
// Every picture in the text, each name once, in the order of the text.
QList<EmbeddedImage> images(const QTextDocument &document);
// Gives the pictures of the text new names made with prefix and adds them, under those names,
// to target's resources, so that the text can be copied into target.
void movePicturesTo(QTextDocument &document, const QString &prefix, QTextDocument &target);

} // namespace NoteDocument
