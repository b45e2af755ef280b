/*
 * Declares Kw, the fixed set of control words that the reader tells apart, and lookupKeyword,
 * which turns a word into its Kw.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

// The control words the reader acts on. Every other word is ignored.
enum class Kw : uint8_t {
    // Unknown is the first enumerator, so it has the value 0 and a value-initialised Kw is
    // Unknown.
    Unknown,
    // header and destinations
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, FontTable, ColorTable, Font, FontCharset, CodePage,
    Red, Green, Blue, SkipDestination, ListTable, ListOverrideTable, List, ListLevel, LevelNfc,
    ListId, ParaNumbering, PnBullet, PnBody, PnContinue, PnLevel, PnDecimal, PnUpperLetter,
    PnLowerLetter, PnUpperRoman, PnLowerRoman, Field, FieldResult, FieldInstruction, ShapePicture, Object, Result,
    Picture, PngBlip, JpegBlip, DibBitmap, Metafile, PicWidthGoal, PicHeightGoal, PicScaleX,
    PicScaleY, Bin, NestTableProps,
    // characters
    Plain, FontSize, Bold, Italic, Underline, UnderlineNone, Strike, StrikeDouble, ForeColor,
    BackColor, Super, Sub, NoSuperSub, Up, Down, Hidden, Caps, SmallCaps, UnicodeSkip, Unicode,
    // special characters
    Par, Line, Tab, Page, LeftQuote, RightQuote, LeftDoubleQuote, RightDoubleQuote, EmDash, EnDash,
    Bullet, EmSpace, EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark,
    // paragraphs and tables
    Pard, AlignLeft, AlignRight, AlignCenter, AlignJustify, FirstIndent, LeftIndent, RightIndent,
    SpaceBefore, SpaceAfter, InTable, TableDepth, ListOverride, ListLevelNumber, Cell, Row,
    NestCell, NestRow,
};

// An exact, case-sensitive match. Every word that is not in the table gives Kw::Unknown.
Kw lookupKeyword(std::string_view word);

} // namespace rtf
