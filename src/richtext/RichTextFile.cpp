#include "RichTextFile.h"

#include "FileIO.h"
#include "RtfCodePage.h"
#include "RtfPlainText.h"
#include "RtfReader.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace RichTextFile {

namespace {

void replaceWith(QTextDocument &document, const QString &text)
{
    document.clear();
    QTextCursor(&document).insertText(text);
}

} // namespace

bool isRtfFile(const QString &path, const QByteArray &bytes)
{
    return QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0
           && bytes.startsWith("{\\rtf");
}

void load(const QString &path, QTextDocument &document)
{
    loadFileBytes(path, FileIO::readAll(path), document);
}

void loadFileBytes(const QString &path, const QByteArray &bytes, QTextDocument &document)
{
    if (isRtfFile(path, bytes)) {
        loadBytes(bytes, document);
        return;
    }
    QString text = rtf::decodePlainText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    replaceWith(document, text);
}

void loadBytes(const QByteArray &bytes, QTextDocument &document)
{
    document.clear();
    if (rtf::RtfReader::looksLikeRtf(bytes))
        rtf::RtfReader::read(bytes, document);
    else
        QTextCursor(&document).insertText(rtf::decodePlainText(bytes));
}

QString plainText(const QTextDocument &document)
{
    return rtf::plainText(document);
}

} // namespace RichTextFile
