#pragma once

#include "RichTextControl.h"

// The sheet's side of the formatting handlers shared by the rich text and the sheet pages: while
// the sheet is on show, FormattingCommands hands each of these commands to it.
class SheetFormatting
{
public:
    virtual ~SheetFormatting() = default;
    // Bold, italic or underline: the selected cells get exactly that one style.
    virtual void setOneStyle(RichTextControl::FontStyle style) = 0;
    // Left, centre or right by the alignment button's tag (101, 102, 103).
    virtual void alignByTag(int tag) = 0;
    virtual void cboFontChange() = 0;
    virtual void seFontSizeChange() = 0;
    virtual void btnFontClick() = 0;
};
