/*
 * Reads RTF into a QTextDocument. RtfParser takes the lexer's tokens one at a time and sends them
 * to a destination, which decides whether bytes become shown text, font or colour table entries,
 * list definitions, picture data or field instructions. Each group pushes a copy of its parent's
 * GroupState and pops it when it closes, so formatting set inside a group ends with it. The tables
 * read from the header (fonts, colours, lists, overrides) are used later whenever character, block
 * and list formats are built. Text gathers in m_pending until the character state changes, and is
 * then handed to RtfDocumentBuilder in one format. RtfReader::read runs the parser again with
 * shallower tables when the nesting found is too deep to lay out.
 */
#include "RtfReader.h"

#include "RtfCodePage.h"
#include "RtfDocumentBuilder.h"
#include "RtfFormatState.h"
#include "RtfKeywords.h"
#include "RtfLexer.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace rtf {

namespace {

// A child group inherits its parent's destination, so a destination lasts through nested groups
// until a word changes it or the group closes.
enum class Dest : uint8_t {
    Text,           // shown content
    Skip,           // read for nesting only
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    ParaNumbering,  // {\*\pn ...}: numbering of the enclosing paragraph
    Object,         // an embedded object: only its \result is shown
    Picture,
    NestTableProps, // row properties of a nested table, ending with \nestrow
    FieldInstruction, // {\*\fldinst ...}: what a field does, such as HYPERLINK "address"
};

struct GroupState
{
    Dest dest = Dest::Text;
    int unicodeSkip = 1;
    RtfCharState ch;
    RtfParaState para;
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's code page
};

// levelFormats is indexed by \ilvl, and at most 16 levels are kept for each list.
struct ListDefinition
{
    int id = 0;
    std::vector<int> levelFormats; // \levelnfc of each level
};

// highNibble holds the first hex digit of a byte whose second digit may arrive in a later text
// token, because the lexer splits text at line breaks. The goals are in twips and the scales are
// percentages.
struct PictureState
{
    enum Kind : uint8_t { None, Png, Jpeg, Dib, Unsupported } kind = None;
    QByteArray data;
    int highNibble = -1;
    int widthGoal = 0;
    int heightGoal = 0;
    int scaleX = 100;
    int scaleY = 100;
};

// These caps bound the memory that the header tables can use for any input.
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;
constexpr int kMaxLists = 4096;

// nfc 255, meaning no number or bullet, is handled by listRequest before this is reached. Any code
// not listed here is read as decimal.
QTextListFormat::Style styleForLevelFormat(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
    }
}

// One parser reads the whole input once into the document through m_builder. RtfReader::read
// creates a new one for each pass.
class RtfParser
{
public:
    // The lexer views rtf's bytes without copying them, so rtf must stay alive while the parser
    // runs.
    RtfParser(const QByteArray &rtf, QTextDocument &document, int maxTableDepth)
        : m_lexer(std::string_view(rtf.constData(), static_cast<size_t>(rtf.size()))),
          m_builder(document, maxTableDepth), m_defaultFamily(document.defaultFont().family())
    {
    }

    void run();
    // The builder's count of characters at each table depth, which read uses to decide whether to
    // read the input again.
    const TableNesting::CharactersByDepth &charactersByDepth() const
    {
        return m_builder.charactersByDepth();
    }

private:
    // The stack always keeps its bottom element: closeGroup is called only when it holds more than
    // one, or while overflowed groups are being counted down.
    GroupState &state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(const RtfToken &token);
    void controlSymbol(char symbol);
    void text(std::string_view bytes);
    void hexByte(uint8_t byte);
    void charactersIn(Kw keyword, const RtfToken &token);
    void paragraphIn(Kw keyword, const RtfToken &token);
    void destinationWord(Kw keyword, const RtfToken &token);
    void pictureWord(Kw keyword, const RtfToken &token);
    void appendChar(char16_t ch);
    void appendDecodedByte(uint8_t byte);
    void flushText();
    void endParagraph(bool startNew, int tableDepth);
    void appendAscii(std::string_view ascii);
    void commitFont();
    int fontCodePage() const;
    void decodeFontNameBytes();
    void commitColor();
    void finishPicture();
    const RtfCodePage &currentCodePage();
    QTextCharFormat charFormat(const RtfCharState &ch);
    void finishFieldInstruction(GroupState &field);
    QTextBlockFormat blockFormat(const RtfParaState &para) const;
    RtfListRequest listRequest(const RtfParaState &para) const;
    bool skipFallback();

    RtfLexer m_lexer;
    RtfDocumentBuilder m_builder;
    QString m_defaultFamily;
    std::vector<GroupState> m_stack;
    // Groups opened beyond RtfReader::kMaxGroupDepth are only counted, not pushed, and run ignores
    // everything inside them except the data of \bin.
    int m_overflowDepth = 0;
    bool m_nextIsIgnorable = false; // after \*
    int m_skipRemaining = 0;        // \u fallback characters still to drop
    // The document's code page, used by fonts that have none of their own. It stays 1252 until
    // \ansi, \mac, \pc, \pca or \ansicpg changes it.
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    // -1 when no lead byte is waiting. Any known control word, and any group close that changes
    // the character state, drops a waiting lead byte.
    int m_pendingLead = -1;         // first byte of a double-byte character

    // Text waiting to be inserted, all in one character format.
    QString m_pending;
    RtfCharState m_pendingState;

    // Formats of recent character states: documents switch between a few states again and again.
    struct CachedFormat
    {
        RtfCharState state;
        QTextCharFormat format;
    };
    // Up to kFormatCacheSize entries. Once full, m_nextFormatSlot picks the entry to replace, in
    // turn. The cache is cleared when a font or colour is added, because the formats depend on
    // those tables.
    std::vector<CachedFormat> m_formats;
    size_t m_nextFormatSlot = 0;
    static constexpr size_t kFormatCacheSize = 16;

    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = 0;
    int m_fontCharset = -1;
    QByteArray m_fontName;     // bytes of the font name not decoded yet
    QString m_fontNameText;    // the font name decoded so far
    // The font number whose code page m_codePage holds. It is set back to -2 after \ansicpg or a
    // new font so that the next lookup is done again.
    int m_codePageFont = -2;
    const RtfCodePage *m_codePage = nullptr;

    // Indexed by \cf and \cb. Entry 0 is the table's first entry, which charFormat never applies.
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasComponent = false;

    std::vector<ListDefinition> m_lists;
    QHash<int, int> m_overrides; // \ls number -> \listid
    // The last \listid read in the override table. It is paired with the \ls that follows it.
    int m_overrideListId = 0;

    PictureState m_picture;

    QByteArray m_fieldInstruction; // the instruction of the field being read
    QStringList m_links;           // link targets, indexed by RtfCharState::link
    // At most 65536 link targets are kept. Further HYPERLINK fields make no link.
    static constexpr int kMaxLinks = 1 << 16;
};

void RtfParser::run()
{
    // Reserving only spares reallocations while groups nest up to 64 deep.
    m_stack.reserve(64);
    m_stack.push_back(GroupState{});
    // The bottom state reads nothing, so bytes before the first brace are ignored.
    state().dest = Dest::Skip; // nothing counts before the first group opens
    bool started = false;
    bool groupJustOpened = false;
    for (;;) {
        const RtfToken token = m_lexer.next();
        if (token.type == RtfToken::End)
            break;
        // firstInGroup is true only for the token directly after a brace that opens a group.
        const bool firstInGroup = std::exchange(groupJustOpened, false);
        if (token.type == RtfToken::GroupOpen) {
            groupJustOpened = true;
            // The first brace opens the document's own group. That group reuses the bottom state
            // instead of pushing one, so a stack of size 1 means the document level.
            if (!started) {
                started = true;
                state().dest = Dest::Text;
                continue;
            }
            openGroup();
            continue;
        }
        // The lookahead runs on a copy of the lexer, so the real position does not move.
        if (firstInGroup && token.type == RtfToken::Text && token.text == "*"
            && RtfLexer(m_lexer).next().type == RtfToken::ControlWord) {
            // Some converters drop the backslash of \* ("{*\cs10 ...}"): read the group as the
            // ignorable destination it was meant to be rather than show its content as text.
            controlSymbol('*');
            continue;
        }
        if (token.type == RtfToken::GroupClose) {
            // A closing brace at document level before any opening brace is a stray and is
            // skipped.
            if (m_overflowDepth == 0 && m_stack.size() == 1) {
                if (started)
                    break; // the document's own group is closed: text after it is not read
                continue;
            }
            closeGroup();
            continue;
        }
        // Inside groups beyond the depth limit, only the data of \bin is consumed, so that its raw
        // bytes are not read as tokens.
        if (m_overflowDepth > 0) {
            if (token.type == RtfToken::ControlWord && token.word == "bin" && token.param > 0)
                m_lexer.takeBinary(token.param);
            continue;
        }
        switch (token.type) {
        case RtfToken::ControlWord: controlWord(token); break;
        case RtfToken::ControlSymbol: controlSymbol(token.symbol); break;
        case RtfToken::HexByte: hexByte(token.byte); break;
        case RtfToken::Text: text(token.text); break;
        default: break;
        }
    }
    // Groups left open at the end are closed, so that pending fonts, pictures and field
    // instructions are finished.
    while (m_stack.size() > 1)
        closeGroup();
    flushText();
    // The last paragraph gets its formats here unless a paragraph mark already ended it.
    if (!m_builder.paragraphPending())
        endParagraph(false, state().para.tableDepth);
}

void RtfParser::openGroup()
{
    m_skipRemaining = 0;
    if (m_overflowDepth > 0 || static_cast<int>(m_stack.size()) >= RtfReader::kMaxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    // The new group starts with a copy of its parent's state.
    m_stack.push_back(state());
    // \* applies only to the word right after it inside the same group, so it does not carry
    // across a brace.
    m_nextIsIgnorable = false;
}

void RtfParser::closeGroup()
{
    m_skipRemaining = 0;
    m_nextIsIgnorable = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // A copy is taken because pop_back destroys the element that the reference points to.
    const GroupState closing = state();
    // Commits an entry that ended without a semicolon. For a nested entry group such as {\f0
    // Arial;}, the semicolon has already committed it, and commitFont skips the empty name that is
    // left.
    if (closing.dest == Dest::FontTable)
        commitFont();
    // A picture is finished only when its outermost \pict group closes. Groups nested inside it
    // keep adding to the same data.
    if (closing.dest == Dest::Picture && (m_stack.end() - 2)->dest != Dest::Picture)
        finishPicture();
    m_stack.pop_back();
    GroupState &parent = state();
    // Applied to the field's own group after the pop, so that a {\fldrslt} group opened next
    // inherits the link. For example, in {\field{\*\fldinst HYPERLINK "x"}{\fldrslt text}}, "text"
    // becomes the link.
    if (closing.dest == Dest::FieldInstruction && parent.dest != Dest::FieldInstruction)
        finishFieldInstruction(parent);
    // The numbering read inside {\*\pn} would be lost with the group, so it is copied into the
    // enclosing paragraph state.
    if (closing.dest == Dest::ParaNumbering && parent.dest != Dest::ParaNumbering) {
        parent.para.pnKind = closing.para.pnKind;
        parent.para.pnStyle = closing.para.pnStyle;
    }
    // A different character state may use another font and so another code page, so half of a
    // double-byte character is dropped.
    if (parent.ch != closing.ch)
        m_pendingLead = -1;
}

bool RtfParser::skipFallback()
{
    if (m_skipRemaining > 0) {
        --m_skipRemaining;
        return true;
    }
    return false;
}

void RtfParser::controlWord(const RtfToken &token)
{
    const Kw keyword = lookupKeyword(token.word);
    // Reads and clears the \* flag, so it affects this word only.
    const bool ignorable = m_nextIsIgnorable;
    m_nextIsIgnorable = false;
    // \bin is handled even in skipped destinations, so its raw bytes never reach the lexer.
    // Without a parameter, no bytes are taken.
    if (keyword == Kw::Bin) {
        std::string_view data = m_lexer.takeBinary(token.hasParam ? token.param : 0);
        if (state().dest == Dest::Picture)
            m_picture.data.append(data.data(), static_cast<qsizetype>(data.size()));
        m_skipRemaining = 0;
        return;
    }
    if (skipFallback())
        return;
    const Dest dest = state().dest;
    if (dest == Dest::Skip)
        return;
    // Only one-letter words go into the instruction, and without their parameters. Longer words
    // are handled like words outside the instruction.
    if (dest == Dest::FieldInstruction && token.word.size() == 1) {
        // A switch of the field, such as \l "name", is a control word to the RTF reader.
        m_fieldInstruction.append('\\').append(token.word.data(), 1).append(' ');
        return;
    }
    // With \*, the whole unknown group is skipped. Without it, only the word itself is ignored.
    if (keyword == Kw::Unknown) {
        if (ignorable)
            state().dest = Dest::Skip; // an optional destination we do not know
        return;
    }
    m_pendingLead = -1;
    switch (dest) {
    case Dest::Picture: pictureWord(keyword, token); return;
    case Dest::FontTable:
        // \f starts a new entry and commits the one before it, so entries need not end with a
        // semicolon.
        if (keyword == Kw::Font) {
            commitFont();
            m_fontNumber = token.param;
        } else if (keyword == Kw::FontCharset) {
            m_fontCharset = token.param;
        } else if (keyword == Kw::CodePage) {
            // \cpgN is kept as -1000 - N so that fontCodePage can tell it apart from a \fcharset
            // value. For example, \cpg936 is stored as -1936 and read back as 936.
            m_fontCharset = -1000 - token.param;
        } else if (keyword == Kw::SkipDestination) {
            state().dest = Dest::Skip;
        } else if (keyword == Kw::Unicode) {
            decodeFontNameBytes();
            m_fontNameText += QChar(static_cast<char16_t>(token.param & 0xFFFF));
            m_skipRemaining = state().unicodeSkip;
        } else if (keyword == Kw::UnicodeSkip) {
            state().unicodeSkip = std::clamp(token.param, 0, 16);
        }
        return;
    case Dest::ColorTable:
        if (keyword == Kw::Red || keyword == Kw::Green || keyword == Kw::Blue) {
            // Each component is clamped to 0..255. The colour is stored when commitColor sees the
            // semicolon.
            const int value = std::clamp(token.param, 0, 255);
            (keyword == Kw::Red ? m_red : keyword == Kw::Green ? m_green : m_blue) = value;
            m_colorHasComponent = true;
        }
        return;
    case Dest::ListTable:
        // \list opens a definition, each \listlevel adds a level, and \levelnfc and \listid apply
        // to the latest list or level. A \levelnfc before any \listlevel is ignored.
        if (keyword == Kw::List && m_lists.size() < kMaxLists) {
            m_lists.push_back(ListDefinition{});
        } else if (keyword == Kw::ListLevel && !m_lists.empty()
                   && m_lists.back().levelFormats.size() < 16) {
            m_lists.back().levelFormats.push_back(0);
        } else if (keyword == Kw::LevelNfc && !m_lists.empty()
                   && !m_lists.back().levelFormats.empty()) {
            m_lists.back().levelFormats.back() = token.param;
        } else if (keyword == Kw::ListId && !m_lists.empty()) {
            m_lists.back().id = token.param;
        } else if (keyword == Kw::SkipDestination) {
            state().dest = Dest::Skip;
        }
        return;
    case Dest::ListOverrideTable:
        // For example, {\listoverride\listid7\ls1} maps override 1 to list 7. An \ls repeated
        // later replaces the earlier mapping.
        if (keyword == Kw::ListId)
            m_overrideListId = token.param;
        else if (keyword == Kw::ListOverride && m_overrides.size() < kMaxLists)
            m_overrides.insert(token.param, m_overrideListId);
        return;
    case Dest::ParaNumbering:
        switch (keyword) {
        case Kw::PnBullet: state().para.pnKind = RtfListKind::Bullet; break;
        // \pnlvlbody and \pnlvlN make a numbered paragraph, decimal unless a style word has set
        // pnStyle. \pn resets pnStyle to 0, so the style word counts whether it comes before or
        // after this word.
        case Kw::PnBody:
        case Kw::PnLevel:
            state().para.pnKind = RtfListKind::Number;
            if (state().para.pnStyle == 0)
                state().para.pnStyle = QTextListFormat::ListDecimal;
            break;
        case Kw::PnContinue: state().para.pnKind = RtfListKind::None; break;
        case Kw::PnDecimal: state().para.pnStyle = QTextListFormat::ListDecimal; break;
        case Kw::PnUpperLetter: state().para.pnStyle = QTextListFormat::ListUpperAlpha; break;
        case Kw::PnLowerLetter: state().para.pnStyle = QTextListFormat::ListLowerAlpha; break;
        case Kw::PnUpperRoman: state().para.pnStyle = QTextListFormat::ListUpperRoman; break;
        case Kw::PnLowerRoman: state().para.pnStyle = QTextListFormat::ListLowerRoman; break;
        case Kw::SkipDestination: state().dest = Dest::Skip; break;
        default: break;
        }
        return;
    // In an embedded object only \result is shown. Every other word is ignored unless it starts a
    // skipped destination.
    case Dest::Object:
        if (keyword == Kw::Result)
            state().dest = Dest::Text;
        else if (keyword == Kw::SkipDestination)
            state().dest = Dest::Skip;
        return;
    case Dest::NestTableProps:
        // \nestrow ends a row of a nested table, always at depth 2 or deeper.
        if (keyword == Kw::NestRow) {
            flushText();
            m_builder.endRow(std::max(2, state().para.tableDepth));
        }
        return;
    case Dest::Text:
    case Dest::FieldInstruction:
    case Dest::Skip: break;
    }
    destinationWord(keyword, token);
}

void RtfParser::destinationWord(Kw keyword, const RtfToken &token)
{
    GroupState &s = state();
    switch (keyword) {
    case Kw::Ansi: m_documentCodePage = 1252; break;
    case Kw::Mac: m_documentCodePage = 10000; break;
    case Kw::Pc: m_documentCodePage = 437; break;
    case Kw::Pca: m_documentCodePage = 850; break;
    // \ansicpg0 keeps the current page. Resetting m_codePageFont makes the next text look up its
    // code page again.
    case Kw::AnsiCpg:
        if (token.param > 0)
            m_documentCodePage = token.param;
        m_codePageFont = -2;
        break;
    case Kw::Deff: m_defaultFont = token.param; break;
    // Entering the font table resets the entry being built.
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_fontNumber = 0;
        m_fontCharset = -1;
        m_fontName.clear();
        m_fontNameText.clear();
        break;
    // A second colour table replaces the first one.
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorHasComponent = false;
        break;
    case Kw::ListTable: s.dest = Dest::ListTable; break;
    case Kw::ListOverrideTable: s.dest = Dest::ListOverrideTable; break;
    case Kw::ParaNumbering:
        s.dest = Dest::ParaNumbering;
        s.para.pnStyle = 0;
        break;
    case Kw::SkipDestination: s.dest = Dest::Skip; break;
    case Kw::Object: s.dest = Dest::Object; break;
    case Kw::NestTableProps: s.dest = Dest::NestTableProps; break;
    case Kw::FieldInstruction:
        s.dest = Dest::FieldInstruction;
        m_fieldInstruction.clear();
        break;
    case Kw::Field: s.ch.link = -1; break; // a field inside a link is no longer that link
    case Kw::FieldResult:
    case Kw::ShapePicture:
    case Kw::Result: break; // their content is shown like any other text
    // Resets the picture state, so data from an earlier picture cannot mix with this one.
    case Kw::Picture:
        s.dest = Dest::Picture;
        m_picture = PictureState{};
        break;
    case Kw::UnicodeSkip: s.unicodeSkip = std::clamp(token.param, 0, 16); break;
    // RTF writes units above 32767 as negative numbers, for example -3 for 65533. Only the low 16
    // bits are kept.
    case Kw::Unicode: {
        int value = token.param;
        if (value < 0)
            value += 65536;
        appendChar(static_cast<char16_t>(value & 0xFFFF));
        m_skipRemaining = s.unicodeSkip;
        break;
    }
    case Kw::Par:
    // \sect maps to Par as well, so sections, pages and paragraphs all end the paragraph and start
    // a new one.
    case Kw::Page: endParagraph(true, s.para.tableDepth); break;
    case Kw::Line: appendChar(0x2028); break;
    case Kw::Tab: appendChar(u'\t'); break;
    case Kw::LeftQuote: appendChar(0x2018); break;
    case Kw::RightQuote: appendChar(0x2019); break;
    case Kw::LeftDoubleQuote: appendChar(0x201C); break;
    case Kw::RightDoubleQuote: appendChar(0x201D); break;
    case Kw::EmDash: appendChar(0x2014); break;
    case Kw::EnDash: appendChar(0x2013); break;
    case Kw::Bullet: appendChar(0x2022); break;
    case Kw::EmSpace: appendChar(0x2003); break;
    case Kw::EnSpace: appendChar(0x2002); break;
    case Kw::QmSpace: appendChar(0x2005); break;
    case Kw::Zwj: appendChar(0x200D); break;
    case Kw::Zwnj: appendChar(0x200C); break;
    case Kw::LtrMark: appendChar(0x200E); break;
    case Kw::RtlMark: appendChar(0x200F); break;
    // \cell always belongs to the outermost table. \nestcell uses the paragraph's depth, at least
    // 2. The paragraph is ended without starting a new one before the cell is closed.
    case Kw::Cell:
    case Kw::NestCell: {
        const int depth = keyword == Kw::Cell ? 1 : std::max(2, s.para.tableDepth);
        endParagraph(false, depth);
        m_builder.endCell(depth);
        break;
    }
    case Kw::Row:
    case Kw::NestRow:
        flushText();
        m_builder.endRow(keyword == Kw::Row ? 1 : std::max(2, s.para.tableDepth));
        break;
    // Each of the two handlers ignores the keywords that are not its own, so both can be given
    // every word.
    default: paragraphIn(keyword, token); charactersIn(keyword, token); break;
    }
}

void RtfParser::charactersIn(Kw keyword, const RtfToken &token)
{
    RtfCharState &ch = state().ch;
    // \b and \b1 turn a toggle on, and \b0 turns it off.
    const bool on = !token.hasParam || token.param != 0;
    switch (keyword) {
    case Kw::Plain: {
        // Resets every character property, including the font, which goes back to the default, and
        // the link, which is cleared.
        ch = RtfCharState{};
        break;
    }
    case Kw::Font: ch.font = token.param; break;
    case Kw::FontSize:
        // Zero and negative sizes are ignored. The cap of 3276 half-points is 1638 points.
        if (token.hasParam && token.param > 0)
            ch.sizeHalfPoints = std::min(token.param, 3276);
        break;
    case Kw::Bold: ch.bold = on; break;
    case Kw::Italic: ch.italic = on; break;
    case Kw::Underline: ch.underline = on; break;
    case Kw::UnderlineNone: ch.underline = false; break;
    case Kw::Strike:
    case Kw::StrikeDouble: ch.strike = on; break;
    // Negative indices become 0, the automatic colour.
    case Kw::ForeColor: ch.foreground = std::max(0, token.param); break;
    case Kw::BackColor: ch.background = std::max(0, token.param); break;
    case Kw::Super: ch.vertical = 1; break;
    case Kw::Sub: ch.vertical = 2; break;
    case Kw::NoSuperSub: ch.vertical = 0; break;
    case Kw::Up: ch.vertical = (!token.hasParam || token.param > 0) ? 1 : 0; break;
    case Kw::Down: ch.vertical = (!token.hasParam || token.param > 0) ? 2 : 0; break;
    case Kw::Hidden: ch.hidden = on; break;
    case Kw::Caps: ch.caps = on ? 1 : 0; break;
    case Kw::SmallCaps: ch.caps = on ? 2 : 0; break;
    default: break;
    }
}

void RtfParser::paragraphIn(Kw keyword, const RtfToken &token)
{
    RtfParaState &para = state().para;
    // Clamped to ±31680 twips, which is 22 inches. Space before and after is also kept
    // non-negative.
    const int twips = std::clamp(token.param, -31680, 31680);
    switch (keyword) {
    // \pard clears list membership and table depth too, so a table paragraph must set \intbl or
    // \itap again after it.
    case Kw::Pard: para = RtfParaState{}; break;
    case Kw::AlignLeft: para.align = 0; break;
    case Kw::AlignRight: para.align = 1; break;
    case Kw::AlignCenter: para.align = 2; break;
    case Kw::AlignJustify: para.align = 3; break;
    case Kw::FirstIndent: para.firstTwips = twips; break;
    case Kw::LeftIndent: para.leftTwips = twips; break;
    case Kw::RightIndent: para.rightTwips = twips; break;
    case Kw::SpaceBefore: para.spaceBeforeTwips = std::max(0, twips); break;
    case Kw::SpaceAfter: para.spaceAfterTwips = std::max(0, twips); break;
    // \intbl only raises the depth to at least 1, while \itap sets the depth exactly.
    case Kw::InTable: para.tableDepth = std::max(para.tableDepth, 1); break;
    case Kw::TableDepth:
        para.tableDepth = std::clamp(token.param, 0, RtfDocumentBuilder::kMaxTableDepth);
        break;
    case Kw::ListOverride: para.listOverride = token.param; break;
    // Level 0..15, matching the 16 levels that a list definition keeps.
    case Kw::ListLevelNumber: para.listLevel = std::clamp(token.param, 0, 15); break;
    default: break;
    }
}

void RtfParser::pictureWord(Kw keyword, const RtfToken &token)
{
    switch (keyword) {
    case Kw::PngBlip: m_picture.kind = PictureState::Png; break;
    case Kw::JpegBlip: m_picture.kind = PictureState::Jpeg; break;
    case Kw::DibBitmap: m_picture.kind = PictureState::Dib; break;
    // The hex data of unsupported pictures is ignored by text().
    case Kw::Metafile: m_picture.kind = PictureState::Unsupported; break;
    case Kw::PicWidthGoal: m_picture.widthGoal = std::max(0, token.param); break;
    case Kw::PicHeightGoal: m_picture.heightGoal = std::max(0, token.param); break;
    case Kw::PicScaleX: m_picture.scaleX = std::clamp(token.param, 1, 10000); break;
    case Kw::PicScaleY: m_picture.scaleY = std::clamp(token.param, 1, 10000); break;
    case Kw::SkipDestination: state().dest = Dest::Skip; break;
    default: break;
    }
}

void RtfParser::controlSymbol(char symbol)
{
    if (symbol == '*') {
        m_nextIsIgnorable = true;
        return;
    }
    m_nextIsIgnorable = false;
    if (skipFallback())
        return;
    switch (symbol) {
    case '\\':
    case '{':
    // Escaped braces and backslashes go through text(), so font names and field instructions get
    // them as literal bytes.
    case '}': text(std::string_view(&symbol, 1)); break;
    case '~': appendChar(0x00A0); break;
    case '-': appendChar(0x00AD); break;
    case '_': appendChar(0x2011); break;
    case '\t': appendChar(u'\t'); break;
    default: break; // \: \| and the like mark index and formula entries
    }
}

void RtfParser::hexByte(uint8_t byte)
{
    m_nextIsIgnorable = false;
    if (skipFallback())
        return;
    switch (state().dest) {
    case Dest::Text: appendDecodedByte(byte); break;
    // Font name bytes are kept raw and decoded later in the font's own code page.
    case Dest::FontTable: m_fontName.append(static_cast<char>(byte)); break;
    case Dest::FieldInstruction: m_fieldInstruction.append(static_cast<char>(byte)); break;
    default: break;
    }
}

void RtfParser::text(std::string_view bytes)
{
    m_nextIsIgnorable = false;
    if (m_skipRemaining > 0) {
        const size_t drop = std::min(bytes.size(), static_cast<size_t>(m_skipRemaining));
        m_skipRemaining -= static_cast<int>(drop);
        bytes.remove_prefix(drop);
    }
    if (bytes.empty())
        return;
    GroupState &s = state();
    switch (s.dest) {
    case Dest::Text:
        if (s.ch.hidden)
            return;
        for (size_t i = 0; i < bytes.size();) {
            size_t j = i;
            // Pure ASCII is appended in one run unless a lead byte is waiting, because the byte
            // after a lead byte is its trail byte even when it is below 0x80.
            if (m_pendingLead < 0) {
                while (j < bytes.size() && static_cast<uint8_t>(bytes[j]) < 0x80)
                    ++j;
            }
            if (j > i) {
                appendAscii(bytes.substr(i, j - i));
                i = j;
            } else {
                appendDecodedByte(static_cast<uint8_t>(bytes[i++]));
            }
        }
        return;
    case Dest::FontTable:
        for (const char c : bytes) {
            if (c == ';')
                commitFont();
            else
                m_fontName.append(c);
        }
        return;
    case Dest::ColorTable:
        // Only semicolons matter here. An entry with no component words, such as the usual leading
        // one, becomes an invalid colour, which charFormat treats as automatic.
        for (const char c : bytes) {
            if (c == ';')
                commitColor();
        }
        return;
    case Dest::FieldInstruction:
        // The instruction text is capped at about 64 KiB.
        if (m_fieldInstruction.size() < 65536)
            m_fieldInstruction.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Dest::Picture:
        // Picture data stops growing beyond 1 << 28 bytes, which is 256 MiB.
        if (m_picture.kind == PictureState::Unsupported || m_picture.data.size() > (1 << 28))
            return;
        for (const char c : bytes) {
            // Characters that are not hex digits, such as spaces, are skipped, and a digit pair
            // may span two text tokens.
            const int v = hexDigitValue(c);
            if (v < 0)
                continue;
            if (m_picture.highNibble < 0) {
                m_picture.highNibble = v;
            } else {
                m_picture.data.append(static_cast<char>(m_picture.highNibble * 16 + v));
                m_picture.highNibble = -1;
            }
        }
        return;
    default: return;
    }
}

const RtfCodePage &RtfParser::currentCodePage()
{
    const int font = state().ch.font;
    // Looked up again only when the font changes or no page is cached yet. A font of -1 uses
    // \deff, and a font without a code page of its own uses the document's.
    if (font != m_codePageFont || !m_codePage) {
        m_codePageFont = font;
        const auto it = m_fonts.constFind(font < 0 ? m_defaultFont : font);
        const int codePage = (it != m_fonts.constEnd() && it->codePage) ? it->codePage
                                                                         : m_documentCodePage;
        m_codePage = &RtfCodePage::get(codePage);
    }
    return *m_codePage;
}

void RtfParser::appendDecodedByte(uint8_t byte)
{
    if (state().dest != Dest::Text || state().ch.hidden)
        return;
    // ASCII goes straight in unless a lead byte is waiting for its trail.
    if (byte < 0x80 && m_pendingLead < 0) {
        appendChar(byte);
        return;
    }
    const RtfCodePage &page = currentCodePage();
    if (m_pendingLead >= 0) {
        const QString decoded = page.pair(static_cast<uint8_t>(m_pendingLead), byte);
        m_pendingLead = -1;
        for (const QChar c : decoded)
            appendChar(c.unicode());
        return;
    }
    // A lead byte waits for the next byte. Every other byte is decoded on its own.
    if (page.isDoubleByte() && page.isLeadByte(byte)) {
        m_pendingLead = byte;
        return;
    }
    appendChar(page.single(byte));
}

void RtfParser::appendChar(char16_t ch)
{
    GroupState &s = state();
    if (s.dest != Dest::Text || s.ch.hidden)
        return;
    // A change of character state ends the current run, so each run reaches the builder in one
    // format.
    if (!m_pending.isEmpty() && !(m_pendingState == s.ch))
        flushText();
    if (m_pending.isEmpty()) {
        m_pendingState = s.ch;
        // The table depth is taken when a run starts, so the whole run goes in at that depth.
        m_builder.setTableDepth(s.para.tableDepth);
    }
    m_pending.append(QChar(ch));
}

// The caller text() has already checked the destination and hidden state. The bytes are ASCII, so
// reading them as Latin-1 gives the same characters.
void RtfParser::appendAscii(std::string_view ascii)
{
    const GroupState &s = state();
    if (!m_pending.isEmpty() && !(m_pendingState == s.ch))
        flushText();
    if (m_pending.isEmpty()) {
        m_pendingState = s.ch;
        m_builder.setTableDepth(s.para.tableDepth);
    }
    m_pending.append(QLatin1StringView(ascii.data(), static_cast<qsizetype>(ascii.size())));
}

void RtfParser::flushText()
{
    if (m_pending.isEmpty())
        return;
    m_builder.insertText(m_pending, charFormat(m_pendingState));
    // resize(0) empties the string without freeing its buffer.
    m_pending.resize(0); // keeps the buffer for the next run
}

void RtfParser::endParagraph(bool startNew, int tableDepth)
{
    flushText();
    const GroupState &s = state();
    m_builder.setTableDepth(tableDepth);
    // The paragraph mark takes the current character format, and the block and list formats come
    // from the current paragraph state. startNew is false for the last paragraph and for the
    // paragraph before a cell ends.
    m_builder.endParagraph(blockFormat(s.para), charFormat(s.ch), listRequest(s.para), startNew);
}

int RtfParser::fontCodePage() const
{
    // Gives 0 when neither \fcharset nor \cpg was seen, so the font uses the document's code page.
    if (m_fontCharset <= -1000)
        return -1000 - m_fontCharset;
    if (m_fontCharset >= 0)
        return RtfCodePage::forCharset(m_fontCharset);
    return 0;
}

// Moves the font name's bytes so far into its text, decoded in the font's code page.
void RtfParser::decodeFontNameBytes()
{
    const int codePage = fontCodePage();
    const RtfCodePage &page = RtfCodePage::get(codePage ? codePage : m_documentCodePage);
    for (qsizetype i = 0; i < m_fontName.size(); ++i) {
        const auto byte = static_cast<uint8_t>(m_fontName[i]);
        // A lead byte at the very end of the bytes has no trail, so it is decoded as a single
        // byte.
        if (page.isDoubleByte() && page.isLeadByte(byte) && i + 1 < m_fontName.size())
            m_fontNameText += page.pair(byte, static_cast<uint8_t>(m_fontName[++i]));
        else
            m_fontNameText += QChar(page.single(byte));
    }
    m_fontName.clear();
}

void RtfParser::commitFont()
{
    decodeFontNameBytes();
    const int codePage = fontCodePage();
    const QString name = m_fontNameText.trimmed();
    m_fontNameText.clear();
    m_fontCharset = -1;
    // Empty names, such as after an entry that a semicolon has already committed, add nothing.
    if (name.isEmpty())
        return;
    // New font numbers are added only below kMaxFonts. An existing number can always be replaced.
    if (m_fonts.size() < kMaxFonts || m_fonts.contains(m_fontNumber))
        m_fonts.insert(m_fontNumber, FontEntry{name, codePage});
    // Both caches depend on the font table, so they are made stale here.
    m_codePageFont = -2;
    m_formats.clear();
}

void RtfParser::commitColor()
{
    if (m_colors.size() < kMaxColors)
        m_colors.push_back(m_colorHasComponent ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorHasComponent = false;
    m_formats.clear();
}

void RtfParser::finishPicture()
{
    // The state is reset before any check, so a picture that is rejected leaves nothing behind.
    PictureState picture = std::move(m_picture);
    m_picture = PictureState{};
    // Inserted only when the group around the picture shows text, so a \pict in an object outside
    // its \result is dropped.
    if (picture.kind == PictureState::None || picture.kind == PictureState::Unsupported
        || picture.data.isEmpty() || (m_stack.end() - 2)->dest != Dest::Text)
        return;
    if (picture.kind == PictureState::Dib) {
        // A packed device-independent bitmap: give it the file header of a .bmp file.
        if (picture.data.size() < 40)
            return;
        QByteArray header("BM", 2);
        const quint32 fileSize = static_cast<quint32>(14 + picture.data.size());
        // Reads the low byte of the header size at offset 0, the bit count at 14 and the low 16
        // bits of the colours used at 32.
        const auto headerSize = static_cast<quint32>(static_cast<uint8_t>(picture.data[0]));
        const auto bitCount = static_cast<quint32>(static_cast<uint8_t>(picture.data[14]));
        quint32 colorsUsed = static_cast<uint8_t>(picture.data[32])
                             | (static_cast<uint8_t>(picture.data[33]) << 8);
        if (colorsUsed == 0 && bitCount <= 8)
            colorsUsed = 1u << bitCount;
        // The pixels start after the 14-byte file header, the info header and 4 bytes for each
        // palette entry. For example, a 40-byte header at 8 bits with colours used 0 gives 256
        // colours and an offset of 14 + 40 + 1024 = 1078.
        const quint32 offset = 14 + headerSize + colorsUsed * 4;
        // Writes the file size, a reserved zero and the pixel offset, each as 4 little-endian
        // bytes.
        for (quint32 v : {fileSize, 0u, offset})
            for (int i = 0; i < 4; ++i)
                header.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        picture.data.prepend(header);
    }
    // Converts twips to points and applies the scale. For example, \picwgoal2880 with \picscalex50
    // gives 144 × 0.5 = 72 points.
    const double width = picture.widthGoal / 20.0 * picture.scaleX / 100.0;
    const double height = picture.heightGoal / 20.0 * picture.scaleY / 100.0;
    flushText();
    m_builder.setTableDepth(state().para.tableDepth);
    m_builder.insertPicture(picture.data, width, height, charFormat(state().ch));
}

QTextCharFormat RtfParser::charFormat(const RtfCharState &ch)
{
    // A linear search over at most kFormatCacheSize entries.
    for (const CachedFormat &cached : m_formats) {
        if (cached.state == ch)
            return cached.format;
    }
    QTextCharFormat format;
    const auto font = m_fonts.constFind(ch.font < 0 ? m_defaultFont : ch.font);
    const auto fallback = m_fonts.constFind(m_defaultFont);
    // Uses the state's own font, then the \deff font. If neither is in the table, no family is
    // set.
    if (font != m_fonts.constEnd())
        format.setFontFamilies({font->name});
    else if (fallback != m_fonts.constEnd())
        format.setFontFamilies({fallback->name});
    format.setFontPointSize(ch.sizeHalfPoints / 2.0);
    if (ch.bold)
        format.setFontWeight(QFont::Bold);
    if (ch.italic)
        format.setFontItalic(true);
    if (ch.underline)
        format.setFontUnderline(true);
    if (ch.strike)
        format.setFontStrikeOut(true);
    if (ch.caps == 1)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (ch.caps == 2)
        format.setFontCapitalization(QFont::SmallCaps);
    if (ch.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (ch.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0 and entries without components keep Qt's default colour.
    if (ch.foreground > 0 && ch.foreground < static_cast<int>(m_colors.size())
        && m_colors[ch.foreground].isValid())
        format.setForeground(m_colors[ch.foreground]);
    if (ch.background > 0 && ch.background < static_cast<int>(m_colors.size())
        && m_colors[ch.background].isValid())
        format.setBackground(m_colors[ch.background]);
    // A linked run is an anchor with the target as its address and its tooltip.
    if (ch.link >= 0 && ch.link < m_links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(m_links[ch.link]);
        format.setToolTip(m_links[ch.link]);
    }
    // Fills the cache first, then replaces its entries in turn.
    if (m_formats.size() < kFormatCacheSize) {
        m_formats.push_back({ch, format});
    } else {
        m_formats[m_nextFormatSlot] = {ch, format};
        m_nextFormatSlot = (m_nextFormatSlot + 1) % kFormatCacheSize;
    }
    return format;
}

// A HYPERLINK field makes the text of its result a link: the address is the first argument,
// quoted or not; "\l name" alone points into the document.
void RtfParser::finishFieldInstruction(GroupState &field)
{
    // The bytes are read as Latin-1, and simplified collapses runs of whitespace, so the pattern
    // sees single spaces.
    const QString instruction = QString::fromLatin1(m_fieldInstruction).simplified();
    m_fieldInstruction.clear();
    // \b requires a word boundary, so "HYPERLINKX" is not matched. The match ignores case.
    static const QRegularExpression hyperlink(
        QStringLiteral(R"(^HYPERLINK\b(.*)$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = hyperlink.match(instruction);
    if (!match.hasMatch() || m_links.size() >= kMaxLinks)
        return;
    // Each part is a switch such as \l, a quoted argument, or a bare word.
    static const QRegularExpression argument(QStringLiteral(R"re(\\(\w)|"([^"]*)"|(\S+))re"));
    QString target;
    bool local = false;
    QChar pendingSwitch;
    for (auto it = argument.globalMatch(match.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch part = it.next();
        if (part.capturedLength(1) > 0) {
            pendingSwitch = part.captured(1).front();
            continue;
        }
        // An empty pair of quotes gives an empty value instead of falling through to the bare-word
        // group.
        const QString value = part.capturedLength(2) > 0 || part.captured(0).startsWith(u'"')
                                  ? part.captured(2)
                                  : part.captured(3);
        // The argument of \l becomes "#name" unless an address came first. After \l, a bare
        // argument is no longer taken as the address. For example, HYPERLINK \l "sec" gives
        // "#sec".
        if (pendingSwitch == u'l') {
            local = true;
            if (target.isEmpty())
                target = u'#' + value;
        } else if (pendingSwitch.isNull() && !local && target.isEmpty()) {
            target = value;
        }
        pendingSwitch = {};
    }
    if (target.isEmpty())
        return;
    // RTF writes a backslash in the address doubled.
    target.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    m_links.append(target);
    // The link is set on the field's group, which any result group opened later inherits.
    field.ch.link = int(m_links.size() - 1);
}

QTextBlockFormat RtfParser::blockFormat(const RtfParaState &para) const
{
    QTextBlockFormat format;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    // Left alignment is Qt's default, so it is not set. Twips divided by 20 give points, for
    // example \li720 gives 36 points.
    if (para.align != 0)
        format.setAlignment(kAlign[para.align]);
    if (para.leftTwips)
        format.setLeftMargin(para.leftTwips / 20.0);
    if (para.rightTwips)
        format.setRightMargin(para.rightTwips / 20.0);
    if (para.firstTwips)
        format.setTextIndent(para.firstTwips / 20.0);
    if (para.spaceBeforeTwips)
        format.setTopMargin(para.spaceBeforeTwips / 20.0);
    if (para.spaceAfterTwips)
        format.setBottomMargin(para.spaceAfterTwips / 20.0);
    return format;
}

RtfListRequest RtfParser::listRequest(const RtfParaState &para) const
{
    RtfListRequest request;
    // \ls takes precedence over \pn. An override with no table entry, or a level without a format,
    // gives nfc 0, which is decimal.
    if (para.listOverride > 0) {
        const auto overrideIt = m_overrides.constFind(para.listOverride);
        int nfc = 0;
        if (overrideIt != m_overrides.constEnd()) {
            for (const ListDefinition &list : m_lists) {
                if (list.id == *overrideIt) {
                    if (para.listLevel < static_cast<int>(list.levelFormats.size()))
                        nfc = list.levelFormats[para.listLevel];
                    break;
                }
            }
        }
        if (nfc == 255)
            return request; // a level without a number or bullet
        // Bit 40 keeps these keys apart from the \pn keys below, and the level fits in the low 4
        // bits because it is at most 15. For example, \ls2\ilvl1 gives 2^40 + 32 + 1.
        request.key = (static_cast<quint64>(1) << 40)
                      | (static_cast<quint64>(static_cast<quint32>(para.listOverride)) << 4)
                      | static_cast<quint64>(para.listLevel);
        request.style = styleForLevelFormat(nfc);
        return request;
    }
    if (para.pnKind == RtfListKind::Bullet) {
        request.key = 1;
        request.style = QTextListFormat::ListDisc;
        request.restartsEachRun = true;
    } else if (para.pnKind == RtfListKind::Number) {
        request.style = static_cast<QTextListFormat::Style>(
                para.pnStyle ? para.pnStyle : static_cast<int>(QTextListFormat::ListDecimal));
        // Qt's list styles are negative, so each numbered style gets its own small key above the
        // bullet key 1. ListDecimal, which is -4, gives key 6.
        request.key = 2 + static_cast<quint64>(-static_cast<int>(request.style));
        request.restartsEachRun = true;
    }
    return request;
}

} // namespace

void RtfReader::read(const QByteArray &rtf, QTextDocument &document)
{
    // Loading is one change: no undo steps for every run, and the layout runs once at the end.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor batch(&document);
    batch.beginEditBlock();
    // The end of the existing text, before the final paragraph separator, is where each pass
    // appends.
    const int start = document.characterCount() - 1;
    // Text nested in tables too deeply to lay out in reasonable time is read again with the
    // deeper tables merged into a shallower level: all the text stays, only the frames go.
    for (int depth = TableNesting::kMaxDepth;;) {
        RtfParser parser(rtf, document, depth);
        parser.run();
        const int affordable = TableNesting::affordableDepth(parser.charactersByDepth());
        if (affordable >= depth)
            break;
        // Removes everything this pass added before reading again with a shallower depth.
        QTextCursor added(&document);
        added.setPosition(start);
        added.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        added.removeSelectedText();
        depth = affordable;
    }
    batch.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

bool RtfReader::looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    // Leading spaces, tabs and line breaks are allowed. After them the bytes must start with
    // "{\rtf" exactly, in lower case. Empty input gives false.
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r'
                                || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace rtf
