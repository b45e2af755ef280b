#include "SoundCode.h"

namespace {

char16_t asciiUpper(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
}

// The digit of an upper-case letter, or 0 for a character that has none.
char16_t digitOf(char16_t ch)
{
    static constexpr char kDigits[] = "01230120022455012623010202"; // A to Z
    if (ch < u'A' || ch > u'Z')
        return 0;
    const char digit = kDigits[ch - u'A'];
    return digit == '0' ? 0 : static_cast<char16_t>(digit);
}

} // namespace

QString SoundCode(QStringView word)
{
    if (word.isEmpty())
        return {};
    // The first character as it stands, a surrogate pair kept whole.
    const qsizetype first
        = (word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate()) ? 2 : 1;
    QString raw;
    raw.reserve(word.size());
    for (qsizetype i = 0; i < first; ++i)
        raw.append(QChar(asciiUpper(word[i].unicode())));
    for (qsizetype i = first; i < word.size(); ++i) {
        if (const char16_t digit = digitOf(asciiUpper(word[i].unicode())))
            raw.append(QChar(digit));
    }
    QString code = raw.first(first);
    for (qsizetype i = first; i < raw.size(); ++i) {
        if (raw[i] != raw[i - 1])
            code.append(raw[i]);
    }
    return code;
}
