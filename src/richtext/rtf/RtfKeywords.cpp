/*
 * Maps the names of RTF control words to the Kw codes the reader acts on, and gives Kw::Unknown
 * for any other word. The table is built once, on first use, and every lookup shares it. Many
 * names share one code: every underline variant maps to Underline, sect to Par, all the metafile
 * kinds to Metafile, and the destinations that are never shown to SkipDestination. This way the
 * parser needs only one case for each group of names. Matching is exact and case-sensitive, so "B"
 * or "Par" come back as Unknown.
 */
#include "RtfKeywords.h"

#include <string>
#include <unordered_map>

namespace rtf {

namespace {

using KeywordMap = std::unordered_map<std::string_view, Kw>;

// The table is a function-local static, so it is built on the first call and C++ guarantees that
// this happens only once, even with several threads. Its keys are views of string literals, which
// live as long as the program, so no key can dangle.
const KeywordMap &keywords()
{
    // A name listed twice would keep only its first entry, because initialiser-list construction
    // of an unordered_map keeps the first of equal keys. Here each name appears once. Several
    // names can still share a code: levelnfcn and levelnfc, highlight, chcbpat and cb, lin and li,
    // rin and ri. The reader marks pictures with emfblip, macpict, pmmetafile and wbitmap as
    // Unsupported through Kw::Metafile. fldinst is listed among the skipped destinations but has
    // its own code, so the reader can read field instructions.
    static const KeywordMap map = {
        {"rtf", Kw::Rtf}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
        {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff}, {"fonttbl", Kw::FontTable},
        {"colortbl", Kw::ColorTable}, {"f", Kw::Font}, {"fcharset", Kw::FontCharset},
        {"cpg", Kw::CodePage}, {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"listtable", Kw::ListTable}, {"listoverridetable", Kw::ListOverrideTable},
        {"list", Kw::List}, {"listlevel", Kw::ListLevel}, {"levelnfc", Kw::LevelNfc},
        {"levelnfcn", Kw::LevelNfc}, {"listid", Kw::ListId}, {"pn", Kw::ParaNumbering},
        {"pnlvlblt", Kw::PnBullet}, {"pnlvlbody", Kw::PnBody}, {"pnlvlcont", Kw::PnContinue},
        {"pnlvl", Kw::PnLevel}, {"pndec", Kw::PnDecimal}, {"pnucltr", Kw::PnUpperLetter},
        {"pnlcltr", Kw::PnLowerLetter}, {"pnucrm", Kw::PnUpperRoman},
        {"pnlcrm", Kw::PnLowerRoman}, {"field", Kw::Field}, {"fldrslt", Kw::FieldResult},
        {"shppict", Kw::ShapePicture}, {"object", Kw::Object}, {"result", Kw::Result},
        {"pict", Kw::Picture}, {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip},
        {"dibitmap", Kw::DibBitmap}, {"wmetafile", Kw::Metafile}, {"emfblip", Kw::Metafile},
        {"macpict", Kw::Metafile}, {"pmmetafile", Kw::Metafile}, {"wbitmap", Kw::Metafile},
        {"picwgoal", Kw::PicWidthGoal}, {"pichgoal", Kw::PicHeightGoal},
        {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY}, {"bin", Kw::Bin},
        {"nesttableprops", Kw::NestTableProps},
        // destinations whose content is never shown
        {"stylesheet", Kw::SkipDestination}, {"info", Kw::SkipDestination},
        {"header", Kw::SkipDestination}, {"headerl", Kw::SkipDestination},
        {"headerr", Kw::SkipDestination}, {"headerf", Kw::SkipDestination},
        {"footer", Kw::SkipDestination}, {"footerl", Kw::SkipDestination},
        {"footerr", Kw::SkipDestination}, {"footerf", Kw::SkipDestination},
        {"footnote", Kw::SkipDestination}, {"annotation", Kw::SkipDestination},
        {"pntext", Kw::SkipDestination}, {"listtext", Kw::SkipDestination},
        {"fldinst", Kw::FieldInstruction}, {"nonshppict", Kw::SkipDestination},
        {"nonesttables", Kw::SkipDestination}, {"xe", Kw::SkipDestination},
        {"tc", Kw::SkipDestination}, {"txe", Kw::SkipDestination}, {"rxe", Kw::SkipDestination},
        {"template", Kw::SkipDestination}, {"generator", Kw::SkipDestination},
        {"themedata", Kw::SkipDestination}, {"colorschememapping", Kw::SkipDestination},
        {"latentstyles", Kw::SkipDestination}, {"datastore", Kw::SkipDestination},
        {"revtbl", Kw::SkipDestination}, {"rsidtbl", Kw::SkipDestination},
        {"xmlnstbl", Kw::SkipDestination}, {"filetbl", Kw::SkipDestination},
        {"pgdsctbl", Kw::SkipDestination}, {"listpicture", Kw::SkipDestination},
        {"mmathPr", Kw::SkipDestination}, {"docvar", Kw::SkipDestination},
        {"userprops", Kw::SkipDestination}, {"bkmkstart", Kw::SkipDestination},
        {"bkmkend", Kw::SkipDestination}, {"objdata", Kw::SkipDestination},
        {"shpinst", Kw::SkipDestination}, {"do", Kw::SkipDestination},
        {"pnseclvl", Kw::SkipDestination}, {"pntxta", Kw::SkipDestination},
        {"pntxtb", Kw::SkipDestination}, {"leveltext", Kw::SkipDestination},
        {"levelnumbers", Kw::SkipDestination}, {"listname", Kw::SkipDestination},
        {"falt", Kw::SkipDestination}, {"panose", Kw::SkipDestination},
        {"fname", Kw::SkipDestination}, {"comment", Kw::SkipDestination},
        // characters
        {"plain", Kw::Plain}, {"fs", Kw::FontSize}, {"b", Kw::Bold}, {"i", Kw::Italic},
        {"ul", Kw::Underline}, {"uld", Kw::Underline}, {"uldash", Kw::Underline},
        {"uldashd", Kw::Underline}, {"uldashdd", Kw::Underline}, {"uldb", Kw::Underline},
        {"ulhwave", Kw::Underline}, {"ulth", Kw::Underline}, {"ulw", Kw::Underline},
        {"ulwave", Kw::Underline}, {"ulldash", Kw::Underline}, {"ulthd", Kw::Underline},
        {"ulthdash", Kw::Underline}, {"ulnone", Kw::UnderlineNone}, {"strike", Kw::Strike},
        {"striked", Kw::StrikeDouble}, {"cf", Kw::ForeColor}, {"cb", Kw::BackColor},
        {"highlight", Kw::BackColor}, {"chcbpat", Kw::BackColor}, {"super", Kw::Super},
        {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Down},
        {"v", Kw::Hidden}, {"caps", Kw::Caps}, {"scaps", Kw::SmallCaps},
        {"uc", Kw::UnicodeSkip}, {"u", Kw::Unicode},
        // special characters
        {"par", Kw::Par}, {"sect", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab},
        {"page", Kw::Page}, {"lquote", Kw::LeftQuote}, {"rquote", Kw::RightQuote},
        {"ldblquote", Kw::LeftDoubleQuote}, {"rdblquote", Kw::RightDoubleQuote},
        {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet},
        {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace},
        {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark},
        {"rtlmark", Kw::RtlMark},
        // paragraphs and tables
        {"pard", Kw::Pard}, {"ql", Kw::AlignLeft}, {"qr", Kw::AlignRight},
        {"qc", Kw::AlignCenter}, {"qj", Kw::AlignJustify}, {"fi", Kw::FirstIndent},
        {"li", Kw::LeftIndent}, {"lin", Kw::LeftIndent}, {"ri", Kw::RightIndent},
        {"rin", Kw::RightIndent}, {"sb", Kw::SpaceBefore}, {"sa", Kw::SpaceAfter},
        {"intbl", Kw::InTable}, {"itap", Kw::TableDepth}, {"ls", Kw::ListOverride},
        {"ilvl", Kw::ListLevelNumber}, {"cell", Kw::Cell}, {"row", Kw::Row},
        {"nestcell", Kw::NestCell}, {"nestrow", Kw::NestRow},
    };
    return map;
}

} // namespace

// Returns Kw::Unknown for a word that is not in the table, including the empty word.
Kw lookupKeyword(std::string_view word)
{
    const KeywordMap &map = keywords();
    // find takes the lexer's view directly, and a view is not an owning copy of the input. The
    // view has to be valid only while the lookup runs.
    const auto it = map.find(word);
    return it == map.end() ? Kw::Unknown : it->second;
}

} // namespace rtf
