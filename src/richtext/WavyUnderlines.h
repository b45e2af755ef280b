#pragma once

#include <QColor>
#include <QList>
#include <QTextCursor>

class QPainter;
class QRectF;
class QTextDocument;

// Ranges of a document drawn with a wavy line under them, the way unknown words are marked.
// Painted over the text after Qt has drawn it: handing them to Qt as extra selections makes it
// draw each marked line a second time, which cost a third of the time of a key press in a
// long note.
class WavyUnderlines
{
public:
    explicit WavyUnderlines(QColor color = Qt::red) : m_color(color) { }

    // Each cursor's selection is one range; the cursors follow edits of the document.
    void setRanges(QList<QTextCursor> ranges) { m_ranges = std::move(ranges); }
    const QList<QTextCursor> &ranges() const { return m_ranges; }

    // Draws the lines of the ranges that meet visible, both in document coordinates.
    void paint(QPainter &painter, const QTextDocument &document, const QRectF &visible) const;

private:
    QList<QTextCursor> m_ranges;
    QColor m_color;
};
