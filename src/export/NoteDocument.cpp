#include "NoteDocument.h"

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
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
            QImage image = resource.value<QImage>();
            if (image.isNull())
                image = QImage::fromData(resource.toByteArray());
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
    changePictures(document, [&](QTextImageFormat &format) {
        if (!renamed.contains(format.name()))
            return false;
        format.setName(renamed.value(format.name()));
        return true;
    });
}

void changePictures(QTextDocument &document, const std::function<bool(QTextImageFormat &)> &change)
{
    // Found first and changed after, since a change of format rearranges the fragments.
    struct Change
    {
        int position, length;
        QTextImageFormat format;
    };
    QList<Change> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (change(format))
                changes.append({fragment.position(), fragment.length(), format});
        }
    }
    for (const Change &c : changes) {
        QTextCursor cursor(&document);
        cursor.setPosition(c.position);
        cursor.setPosition(c.position + c.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
}

} // namespace NoteDocument
