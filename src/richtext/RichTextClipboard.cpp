#include "RichTextClipboard.h"

#include "BrushColor.h"
#include "DocumentPictures.h"
#include "HtmlNesting.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace RichTextClipboard {

namespace {

const QString kHtml = QStringLiteral("text/html");

QByteArray rtfOf(const QMimeData &source)
{
    for (const QString &type : rtfTypes()) {
        if (source.hasFormat(type))
            return source.data(type);
    }
    return {};
}

} // namespace

QStringList rtfTypes()
{
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("text/richtext")};
}

QMimeData *mimeDataFor(const QTextDocumentFragment &fragment, const QTextDocument &source)
{
    auto *data = new QMimeData;
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(fragment);
    DocumentPictures::copyFrom(source, copy);
    const QByteArray rtf = rtf::RtfWriter::write(copy);
    data->setData(rtfTypes().constFirst(), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    return data;
}

bool canPaste(const QMimeData &source)
{
    return !rtfOf(source).isEmpty() || source.hasHtml() || source.hasText();
}

std::optional<QTextDocumentFragment> formattedContent(const QMimeData &source,
                                                      QTextDocument *target)
{
    const QByteArray rtf = rtfOf(source);
    if (rtf::RtfReader::looksLikeRtf(rtf)) {
        QTextDocument document;
        rtf::RtfReader::read(rtf, document);
        if (target)
            DocumentPictures::moveInto(document, *target);
        // RTF ends its last paragraph with \par, which the reader turns into an empty last
        // paragraph: a copied word is pasted as the word, without a line break after it.
        QTextCursor all(&document);
        all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        const QTextBlock last = document.lastBlock();
        if (document.blockCount() > 1 && last.length() == 1)
            all.setPosition(last.position() - 1, QTextCursor::KeepAnchor);
        return all.selection();
    }
    if (source.hasHtml() && HtmlNesting::isLayable(source.html())) {
        QTextDocument document;
        QTextCursor(&document).insertFragment(QTextDocumentFragment::fromHtml(source.html()));
        BrushColor::dropUnpainted(document);
        if (target)
            DocumentPictures::moveInto(document, *target);
        return QTextDocumentFragment(&document);
    }
    return std::nullopt;
}

QString plainText(const QMimeData &source)
{
    if (source.hasText())
        return source.text();
    if (const std::optional<QTextDocumentFragment> content = formattedContent(source))
        return content->toPlainText();
    if (source.hasHtml()) // too deep for Qt's reader
        return HtmlNesting::plainText(source.html());
    return {};
}

} // namespace RichTextClipboard
