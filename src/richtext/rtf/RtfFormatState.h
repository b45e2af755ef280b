#pragma once

#include <cstdint>

namespace rtf {

// Character properties while reading, as RTF control words set them.
struct RtfCharState
{
    int font = -1; // font number of \f; -1 means the default font (\deff)
    int sizeHalfPoints = 24;
    int foreground = 0; // colour table index; 0 is the automatic colour
    int background = 0; // colour table index; 0 is none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    uint8_t caps = 0;     // 0 none, 1 all capitals, 2 small capitals
    uint8_t vertical = 0; // 0 baseline, 1 superscript, 2 subscript
    int link = -1;        // index of the link target the text belongs to; -1 for none

    bool operator==(const RtfCharState &) const = default;
};

enum class RtfListKind : uint8_t { None, Bullet, Number };

// Paragraph properties while reading.
struct RtfParaState
{
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;
    int tableDepth = 0;
    // Old-style numbering (\pn) or a list override (\ls) with its level (\ilvl).
    RtfListKind pnKind = RtfListKind::None;
    int pnStyle = 0; // QTextListFormat::Style value for numbered \pn paragraphs
    int listOverride = -1;
    int listLevel = 0;

    bool operator==(const RtfParaState &) const = default;
};

} // namespace rtf
