#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

// Finds one term in UTF-8 text, the form the search index keeps its text in. Without match case
// letters compare by their simple case folding (so "É" finds "é"); with whole words a match must
// not have a letter, digit, mark or underscore right before or after it.
class TextMatcher
{
public:
    TextMatcher(const QString &term, bool matchCase, bool wholeWords);

    struct Match
    {
        qsizetype begin = -1; // byte offsets into the text
        qsizetype end = -1;
        bool found() const { return begin >= 0; }
    };
    // The first match starting at or after byte from.
    Match find(QByteArrayView text, qsizetype from = 0) const;
    // The number of matches, each starting after the end of the one before.
    int count(QByteArrayView text) const;
    // The same, counting on from a first match already found.
    int countFrom(QByteArrayView text, Match first) const;

    static bool isWordCharacter(char32_t ch);

private:
    qsizetype matchAt(QByteArrayView text, qsizetype at) const; // the end, or -1
    // The first byte at or after from where a match may start, or size.
    qsizetype nextCandidate(const unsigned char *bytes, qsizetype from, qsizetype size) const;
    bool isWholeWord(QByteArrayView text, qsizetype begin, qsizetype end) const;
    void chooseExactCheck();
    void chooseAsciiCheck();
    void chooseSecondByte(char32_t first);

    QByteArray m_needle; // UTF-8, for match case
    std::vector<char32_t> m_folded; // the folded code points, without match case
    std::array<bool, 256> m_firstBytes {}; // bytes a match can start with
    // When a match can start with at most two bytes (the common case): those bytes, and one byte
    // at a fixed distance from them that every match has in one of two forms, for a scan of 16
    // bytes at a time. A distance of 0 means only the first byte is checked ahead.
    std::array<unsigned char, 2> m_lead {};
    std::array<unsigned char, 2> m_check {};
    qsizetype m_checkOffset = 0;
    bool m_fastScan = false;
    bool m_matchCase;
    bool m_wholeWords;
};
