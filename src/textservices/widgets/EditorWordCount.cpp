#include "EditorWordCount.h"

#include "RichTextControl.h"
#include "WordCount.h"

#include <QBuffer>
#include <QTextDocument>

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
    // All of the text as selecting all would give it, taken from the document at once: selecting
    // in the widget lays out the whole text to show the selection's end, and a cursor copies it
    // fragment by fragment, both far slower for a long note.
    return WordCount::countRenderedText(reEditor.document()->toRawText());
}
