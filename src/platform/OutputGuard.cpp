#include "OutputGuard.h"

#include "AppError.h"
#include "FileIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace OutputGuard {

namespace {

// Enough of a file to tell its kind, and for text to find a NUL byte in a binary file.
constexpr qint64 kHeadBytes = 4096;

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Notebook:
        return QStringLiteral("a notebook");
    case Kind::Pdf:
        return QStringLiteral("a PDF file");
    case Kind::Jpeg:
        return QStringLiteral("a JPEG picture");
    case Kind::Html:
        return QStringLiteral("an HTML page");
    case Kind::Text:
        return QStringLiteral("a text file");
    case Kind::Zip:
        return QStringLiteral("a zip container");
    case Kind::Ole:
        return QStringLiteral("an Excel 97 workbook");
    }
    return {};
}

bool isUtf8Text(const QByteArray &head)
{
    if (head.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A head cut inside a character is no fault of the file's: drop an incomplete last one.
    QByteArray whole = head;
    for (int i = 0; i < 3 && !whole.isEmpty() && (uchar(whole.back()) & 0x80); ++i)
        whole.chop(1);
    (void)decoder.decode(whole);
    return !decoder.hasError();
}

} // namespace

Kind sheetKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"ods")
        return Kind::Zip;
    if (suffix == u"xls")
        return Kind::Ole;
    return Kind::Text;
}

bool holds(Kind kind, const QByteArray &head)
{
    switch (kind) {
    case Kind::Notebook:
        // The zlib header: deflate with a 32 KB window, and a check value that divides by 31.
        return head.size() >= 2 && uchar(head[0]) == 0x78
            && ((uchar(head[0]) << 8) | uchar(head[1])) % 31 == 0;
    case Kind::Pdf:
        return head.startsWith("%PDF-");
    case Kind::Jpeg:
        return head.startsWith("\xFF\xD8\xFF");
    case Kind::Html: {
        QByteArray start = head.left(512).trimmed().toLower();
        if (start.startsWith("\xEF\xBB\xBF"))
            start = start.mid(3).trimmed();
        return start.startsWith("<!doctype html") || start.startsWith("<html");
    }
    case Kind::Text:
        return isUtf8Text(head);
    case Kind::Zip:
        return head.startsWith("PK\x03\x04");
    case Kind::Ole:
        return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    }
    return false;
}

bool sameFile(const QString &a, const QString &b)
{
    const std::optional<FileIdentity> first = FileIdentity::of(a);
    return first && first == FileIdentity::of(b);
}

void check(const QString &path, const QStringList &inputs, Kind kind, bool replaceOtherKinds)
{
    for (const QString &input : inputs) {
        if (sameFile(path, input))
            throw AppError(
                QStringLiteral("\"%1\" is the file read: the output would replace it").arg(path));
    }
    const QFileInfo info(path);
    // A folder is refused by the write itself, in its own words; an empty file holds nothing.
    if (!info.exists() || info.isDir() || info.size() == 0 || replaceOtherKinds)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("\"%1\" exists and cannot be read: %2").arg(path, file.errorString()));
    if (!holds(kind, file.read(kHeadBytes)))
        throw AppError(QStringLiteral("\"%1\" exists and is not %2: give --force to replace it")
                           .arg(path, kindName(kind)));
}

} // namespace OutputGuard
