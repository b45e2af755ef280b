#include "RichTextFile.h"

#include "FileIO.h"
#include "RtfReader.h"

#include <QFileInfo>
#include <QStringDecoder>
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

QString decodePlainText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
                                       0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
                                       0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
                                       0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
                                       0x0153, 0x009D, 0x017E, 0x0178};
    QString windows1252;
    windows1252.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        windows1252.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b));
    }
    return windows1252;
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
    QString text = decodePlainText(bytes);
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
        QTextCursor(&document).insertText(decodePlainText(bytes));
}

QString plainText(const QTextDocument &document)
{
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace RichTextFile
