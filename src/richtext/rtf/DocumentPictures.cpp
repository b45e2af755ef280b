#include "DocumentPictures.h"

#include "RtfDocumentBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

namespace DocumentPictures {

namespace {

QList<QString> namesIn(const QTextDocument &document)
{
    QList<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() && !names.contains(format.toImageFormat().name()))
                names.append(format.toImageFormat().name());
        }
    }
    return names;
}

// The bytes a data: address or a local file holds; empty for other addresses.
QByteArray bytesAt(const QString &name)
{
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = name.indexOf(u',');
        if (comma < 0)
            return {};
        const QByteArray data = name.mid(comma + 1).toLatin1();
        return name.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
            ? QByteArray::fromBase64(data)
            : QByteArray::fromPercentEncoding(data);
    }
    const QUrl url(name);
    const QString path = url.isLocalFile() ? url.toLocalFile() : name;
    if ((!url.isLocalFile() && !url.scheme().isEmpty()) || !QFileInfo(path).isAbsolute())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void change(QTextDocument &document, const std::function<bool(QTextImageFormat &)> &change)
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

Picture picture(const QTextDocument &document, const QString &name)
{
    Picture found;
    found.bytes = document
                      .resource(QTextDocument::UserResource,
                                rtf::RtfDocumentBuilder::originalBytesUrl(name))
                      .toByteArray();
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.userType() == QMetaType::QImage)
        found.image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        found.image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray && found.bytes.isEmpty())
        found.bytes = resource.toByteArray();
    if (found.image.isNull() && found.bytes.isEmpty())
        found.bytes = bytesAt(name);
    if (found.image.isNull())
        found.image = QImage::fromData(found.bytes);
    return found;
}

void add(QTextDocument &document, const QString &name, const Picture &picture)
{
    document.addResource(QTextDocument::ImageResource, QUrl(name), picture.image);
    if (!picture.bytes.isEmpty())
        document.addResource(QTextDocument::UserResource,
                             rtf::RtfDocumentBuilder::originalBytesUrl(name), picture.bytes);
}

void moveInto(QTextDocument &from, QTextDocument &target)
{
    QHash<QString, QString> renamed;
    for (const QString &name : namesIn(from)) {
        const Picture found = picture(from, name);
        if (found.image.isNull())
            continue;
        const QString fresh
            = QStringLiteral("pasted://%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        add(target, fresh, found);
        renamed.insert(name, fresh);
    }
    change(from, [&](QTextImageFormat &format) {
        if (!renamed.contains(format.name()))
            return false; // a picture on the web, say: left as it came
        format.setName(renamed.value(format.name()));
        return true;
    });
}

void copyFrom(const QTextDocument &source, QTextDocument &target)
{
    for (const QString &name : namesIn(target))
        add(target, name, picture(source, name));
}

} // namespace DocumentPictures
