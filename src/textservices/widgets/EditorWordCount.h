#pragma once

class RichTextControl;

// The number of words in the rich text editor: its RTF, rewritten for the count, is rendered by
// the hidden scratch editor, whose whole text is then split into words. The scratch editor keeps
// the text, without a length limit, until the next use.
int CountEditorWords(const RichTextControl &reEdit, RichTextControl &reEditor);
