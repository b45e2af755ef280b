#include "NoteDocument.h"

#include "DocumentPictures.h"
#include "RtfReader.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace NoteDocument {

void load(const QByteArray &rtf, QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    if (!rtf.isEmpty())
        rtf::RtfReader::read(rtf, document);
}

QList<EmbeddedImage> images(const QTextDocument &document)
{
    QList<EmbeddedImage> found;
    QSet<QString> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            const QImage image = DocumentPictures::picture(document, name).image;
            if (!image.isNull())
                found.append({name, image});
        }
    }
    return found;
}

void movePicturesTo(QTextDocument &document, const QString &prefix, QTextDocument &target)
{
    QHash<QString, QString> renamed;
    for (const EmbeddedImage &image : images(document)) {
        const QString name = prefix + QString::number(renamed.size() + 1);
        renamed.insert(image.name, name);
        target.addResource(QTextDocument::ImageResource, QUrl(name), image.image);
    }
    DocumentPictures::change(document, [&](QTextImageFormat &format) {
        if (!renamed.contains(format.name()))
            return false;
        format.setName(renamed.value(format.name()));
        return true;
    });
}

} // namespace NoteDocument
