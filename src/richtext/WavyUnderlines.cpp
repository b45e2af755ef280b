#include "WavyUnderlines.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qreal kHalfWave = 2.0; // a wave rises and falls every four pixels
constexpr qreal kAmplitude = 1.0;

void addWave(QPainterPath &path, qreal left, qreal right, qreal y)
{
    path.moveTo(left, y);
    bool up = true;
    for (qreal x = left + kHalfWave; x < right + kHalfWave; x += kHalfWave) {
        path.lineTo(std::min(x, right), y + (up ? -kAmplitude : kAmplitude));
        up = !up;
    }
}

} // namespace

void WavyUnderlines::paint(QPainter &painter, const QTextDocument &document,
                           const QRectF &visible) const
{
    QAbstractTextDocumentLayout &layout = *document.documentLayout();
    QPainterPath path;
    for (const QTextCursor &range : m_ranges) {
        const int start = range.selectionStart();
        const int end = range.selectionEnd();
        if (range.document() != &document || end <= start)
            continue;
        for (QTextBlock block = document.findBlock(start);
             block.isValid() && block.position() < end; block = block.next()) {
            const QRectF box = layout.blockBoundingRect(block);
            if (!box.intersects(visible))
                continue;
            const QTextLayout &lines = *block.layout();
            const QPointF origin = box.topLeft() - lines.boundingRect().topLeft();
            const int from = std::max(start - block.position(), 0);
            const int to = std::min(end - block.position(), block.length() - 1);
            for (int i = 0; i < lines.lineCount(); ++i) {
                const QTextLine line = lines.lineAt(i);
                const int lineStart = std::max(from, line.textStart());
                const int lineEnd = std::min(to, line.textStart() + line.textLength());
                if (lineEnd <= lineStart)
                    continue;
                const qreal left = origin.x() + line.cursorToX(lineStart);
                const qreal right = origin.x() + line.cursorToX(lineEnd);
                const qreal y = origin.y() + line.y() + line.ascent() + kAmplitude + 1;
                addWave(path, std::min(left, right), std::max(left, right), y);
            }
        }
    }
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
