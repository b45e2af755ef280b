#pragma once

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>

// Appends a numbered list as the editor's Numbering command makes it: a list of indent 0 whose
// paragraphs have a left margin of 10 points, so the numbers stand in those 10 points.
inline void appendEditorNumberedList(QTextCursor &cursor, const QStringList &items)
{
    QTextBlockFormat item;
    item.setLeftMargin(10);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(0);
    QTextList *list = nullptr;
    for (const QString &text : items) {
        cursor.insertBlock(item);
        if (list)
            list->add(cursor.block());
        else
            list = cursor.createList(numbers);
        cursor.insertText(text);
    }
}
