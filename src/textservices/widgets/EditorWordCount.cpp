#include "EditorWordCount.h"

#include "RichTextControl.h"
#include "WordCount.h"

#include <QBuffer>

int CountEditorWords(const RichTextControl &reEdit, RichTextControl &reEditor)
{
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    reEdit.saveToStream(saved);
    QBuffer rewritten;
    rewritten.setData(WordCount::rewriteRtf(saved.data()));
    rewritten.open(QIODevice::ReadOnly);
    reEditor.setMaxLength(0);
    reEditor.loadFromStream(rewritten);
    reEditor.SelectAll();
    return WordCount::countRenderedText(reEditor.textCursor().selectedText());
}
